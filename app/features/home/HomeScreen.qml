import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// The home route: greeting and rating, play, the tiles, and the account offers.
Page {
    id: home
    objectName: "homeScreen"

    property AccountSession session
    property var navigator
    // What the shell puts in the top bar before the settings button: the inbox's bell, which
    // belongs to another feature.
    property Component topBarAction

    background: null

    HomeScreenState {
        id: homeState
        session: home.session
        onMessage: text => home.navigator.showMessage(text)
    }
    Component.onCompleted: homeState.loadRating()

    // Back from the settings or the game, the screen is refreshed.
    property string awayRoute
    function openRoute(route, reloadAfter) {
        if (navigator.go(route) && reloadAfter)
            awayRoute = route
    }
    Connections {
        target: home.navigator ? home.navigator.observer : null
        function onCurrentRouteChanged() {
            if (home.navigator.observer.currentRoute === "/home" && home.awayRoute !== "") {
                home.awayRoute = ""
                homeState.refresh()
            }
        }
    }
    // Opens the registration or sign-in page, whose file is compiled when first opened rather
    // than with home (most starts never open either).
    function openAccount(file) {
        navigator.openPage(Qt.createComponent(Qt.resolvedUrl("../auth/" + file)),
                           { session: home.session, navigator: home.navigator },
                           function(result) { if (result) homeState.refresh() })
    }

    readonly property bool wide: homeState.wide(width)

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight + 16 + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}
        FocusFollower { flickable: scroller }

        ColumnLayout {
            id: content
            readonly property real side: home.width >= 600 ? 32 : 16
            y: 16
            x: Math.max(side, (scroller.width - width) / 2)
            width: Math.min(scroller.width - 2 * side, 1080)
            spacing: 20

            // Top bar.
            Entrance {
                index: 0
                Layout.fillWidth: true
                implicitHeight: 48
                RowLayout {
                    anchors.fill: parent
                    spacing: 8
                    ChessBrandMark {
                        size: 36
                        visible: homeState.showBrand(home.width)
                    }
                    Label {
                        visible: homeState.showBrand(home.width)
                        textFormat: Text.StyledText
                        text: "Brev<font color=\"" + Theme.colors.primary + "\">ane</font>"
                        font.family: Theme.titleLarge.font.family
                        font.pixelSize: Theme.titleLarge.font.pixelSize
                        font.weight: Font.Bold
                        color: Theme.colors.onSurface
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                        Accessible.name: "Brevane"
                    }
                    Item { Layout.fillWidth: !homeState.showBrand(home.width) }
                    Loader {
                        active: home.topBarAction !== null
                        sourceComponent: home.topBarAction
                    }
                    ToolButton {
                        objectName: "homeSettingsButton"
                        icon.source: AppIcons.source("settings", Theme.colors.onSurface)
                        icon.color: "transparent"
                        text: qsTr("Settings")
                        display: AbstractButton.IconOnly
                        Accessible.name: text // an icon alone gives a screen reader nothing to read
                        ToolTip.visible: hovered
                        ToolTip.text: text
                        onClicked: home.openRoute("/settings", true)
                    }
                }
            }

            // Hero card.
            Entrance {
                index: 1
                Layout.fillWidth: true
                implicitHeight: hero.implicitHeight
                HomeHeroCard {
                    id: hero
                    width: parent.width
                    homeState: homeState
                    wide: home.wide
                    onPlay: home.openRoute("/game", true)
                }
            }

            // Tiles.
            Entrance {
                index: 2
                Layout.fillWidth: true
                implicitHeight: tiles.implicitHeight
                GridLayout {
                    id: tiles
                    width: parent.width
                    columns: home.wide ? (homeState.hasSession ? 2 : 3) : 1
                    columnSpacing: 16
                    rowSpacing: home.wide ? 16 : 8
                    HomeTile {
                        Layout.fillWidth: true
                        iconName: "insights"
                        title: qsTr("Analysis board")
                        subtitle: qsTr("Open a PGN or FEN, let the engine judge it")
                        onTapped: home.openRoute("/analysis", false)
                    }
                    HomeTile {
                        Layout.fillWidth: true
                        iconName: "emoji_events"
                        title: qsTr("Leaderboard")
                        subtitle: qsTr("Top players")
                        onTapped: home.openRoute("/leaderboard", false)
                    }
                    HomeTile {
                        Layout.fillWidth: true
                        visible: homeState.hasSession
                        iconName: "history"
                        title: qsTr("Match history")
                        subtitle: qsTr("Revisit your games")
                        onTapped: home.openRoute("/history", false)
                    }
                    HomeTile {
                        Layout.fillWidth: true
                        iconName: "school"
                        title: qsTr("Learn chess")
                        subtitle: qsTr("Rules, openings, tactics")
                        onTapped: AppRoutes.openSite(AppLocalizations.localeName, true)
                    }
                }
            }

            // Account offers.
            Entrance {
                index: 3
                Layout.fillWidth: true
                visible: homeState.showAccountCard
                implicitHeight: accountCard.implicitHeight
                Frame {
                    id: accountCard
                    objectName: "homeAccountCard"
                    width: parent.width
                    padding: 24
                    background: Rectangle {
                        radius: 16
                        color: Theme.colors.surfaceContainerHighest
                        border.color: Qt.rgba(Theme.colors.outline.r, Theme.colors.outline.g, Theme.colors.outline.b, 0.35)
                    }
                    ColumnLayout {
                        width: parent.width
                        spacing: 8
                        Label {
                            text: qsTr("Keep your rating")
                            font: Theme.titleMedium.font
                            color: Theme.colors.onSurface
                            Accessible.role: Accessible.Heading
                        }
                        Label {
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            text: qsTr("Create an account so your rating and history follow you on every device.")
                            font: Theme.bodyMedium.font
                            color: Theme.colors.onSurfaceVariant
                        }
                        Flow {
                            Layout.fillWidth: true
                            Layout.topMargin: 8
                            spacing: 8
                            AppButton {
                                text: qsTr("Register")
                                iconName: "person_add"
                                onClicked: home.openAccount("RegisterScreen.qml")
                            }
                            AppButton {
                                text: qsTr("Log in")
                                kind: "outlined"
                                iconName: "login"
                                onClicked: home.openAccount("LoginScreen.qml")
                            }
                            AppButton {
                                visible: homeState.showGuestButton
                                text: qsTr("Continue as guest")
                                kind: "text"
                                onClicked: homeState.continueAsGuest()
                            }
                        }
                    }
                }
            }
        }
    }
}
