import QtQuick
import Brevane

// Lays the soft update banner over the bottom edge of its content while an update is offered.
Item {
    id: host

    required property UpdateController controller
    default property alias content: holder.data
    // Room kept free at the bottom (the bottom bar).
    property real bottomInset: 0

    Item {
        id: holder
        anchors.fill: parent
    }

    UpdatePanelState {
        id: bannerState
        objectName: "updateBannerState"
        controller: host.controller
        language: AppLocalizations.localeName
    }

    UpdateSoftBanner {
        visible: bannerState.shown
        panelState: bannerState
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        anchors.bottomMargin: 16 + host.bottomInset
    }
}
