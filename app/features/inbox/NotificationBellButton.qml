import QtQuick
import QtQuick.Controls
import Brevane

// The bell of the home screen's top bar: a badge with the unread count; opens the inbox panel,
// as a dialog on wide windows and as a sheet from the bottom on narrow ones.
ToolButton {
    id: bell
    objectName: "notificationBell"

    property NotificationInbox inbox
    readonly property alias panelState: inboxState

    text: qsTr("Notifications")
    display: AbstractButton.IconOnly
    icon.source: AppIcons.source("notifications", Theme.colors.onSurface)
    icon.color: "transparent"
    ToolTip.visible: hovered
    ToolTip.text: text
    Accessible.name: inboxState.unreadCount > 0 ? text + " (" + inboxState.unreadCount + ")" : text

    InboxPanelState {
        id: inboxState
        inbox: bell.inbox
        language: AppLocalizations.localeName
    }

    Rectangle {
        objectName: "notificationBadge"
        visible: inboxState.unreadCount > 0
        // On the bell's upper right shoulder, leaving the bell itself in sight.
        x: bell.width / 2 + 2
        y: 2
        width: Math.max(16, badgeText.implicitWidth + 8)
        height: 16
        radius: 8
        color: Theme.colors.error
        Label {
            id: badgeText
            anchors.centerIn: parent
            text: inboxState.unreadCount > 99 ? "99+" : String(inboxState.unreadCount)
            font: Theme.labelSmall.font
            color: Theme.colors.onError
        }
    }

    onClicked: {
        if (panel.item)
            panel.item.open()
        else
            panel.setSource(Qt.resolvedUrl("InboxPanel.qml"), { panelState: inboxState })
    }

    // Built, and its file compiled, when first opened, not with the home screen.
    Loader {
        id: panel
        onLoaded: {
            item.asDialog = Qt.binding(function() {
                return inboxState.asDialog(Overlay.overlay ? Overlay.overlay.width : 0)
            })
            item.open()
        }
    }
}
