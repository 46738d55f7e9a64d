import QtQuick
import QtQuick.Controls
import Brevane

// The navigation shell around every screen but the splash: the side rail from 900 pixels, the
// bottom bar below, both following the observer's current route. Holds the navigator and the
// window's transient message.
Item {
    id: shell

    required property ShellRouteObserver observer
    required property AccountSession session
    required property AppSettings settings
    property string initialRoute: "/"
    // The notification inbox behind the home screen's bell.
    property NotificationInbox inbox
    // The updater, for the screens that tell it of announced releases.
    property UpdateController updates
    readonly property alias navigator: nav

    readonly property string currentRoute: observer.currentRoute
    readonly property bool showShell: currentRoute !== "" && currentRoute !== "/"
    readonly property bool useRail: showShell && AppRoutes.useRail(width)
    readonly property bool useBar: showShell && !useRail

    function labelFor(key) {
        switch (key) {
        case "home": return qsTr("Home")
        case "play": return qsTr("Play")
        case "analysis": return qsTr("Analysis board")
        case "learn": return qsTr("Learn")
        case "leaderboard": return qsTr("Leaderboard")
        case "history": return qsTr("History")
        case "profile": return qsTr("Profile")
        case "settings": return qsTr("Settings")
        case "website": return qsTr("Website")
        }
        return ""
    }

    function openSite(learn) {
        AppRoutes.openSite(AppLocalizations.localeName, learn)
    }

    // Selecting a destination in the rail or the bar.
    function go(key, route) {
        if (key === "learn") {
            openSite(true)
            return
        }
        nav.go(route)
    }

    NavRail {
        id: rail
        objectName: "navRail"
        visible: shell.useRail
        width: AppRoutes.railWidth
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        shell: shell
    }

    AppNavigator {
        id: nav
        objectName: "navigator"
        anchors.left: shell.useRail ? rail.right : parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: shell.useBar ? bar.top : parent.bottom
        observer: shell.observer
        session: shell.session
        settings: shell.settings
        inbox: shell.inbox
        updates: shell.updates
        showMessage: function(text) { snackBar.show(text, 4000) }
        Component.onCompleted: start(shell.initialRoute)
    }

    BottomBar {
        id: bar
        objectName: "bottomBar"
        visible: shell.useBar
        height: visible ? 64 : 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        shell: shell
    }

    SnackBar {
        id: snackBar
        objectName: "snackBar"
        anchors.bottomMargin: shell.useBar ? 64 + 16 : 16
    }

    Connections {
        target: shell.session
        function onNotice(text) { snackBar.show(text, 4000) }
        function onAccountDeleted() { nav.resetToHome() }
    }
}
