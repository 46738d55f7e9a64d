import QtQuick
import Brevane

// The program once start-up has finished: the navigation shell over the app's services, with an
// offered update lying over its bottom edge.
UpdateSoftBannerHost {
    controller: BrevaneApp.updates
    bottomInset: shell.useBar ? 64 : 0

    AppShell {
        id: shell
        anchors.fill: parent
        observer: BrevaneApp.routeObserver
        session: BrevaneApp.account
        settings: BrevaneApp.settings
        inbox: BrevaneApp.inbox
        updates: BrevaneApp.updates
    }
}
