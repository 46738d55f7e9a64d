import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// The inbox: "Notifications", "Mark all read" while something is unread, and the items newest
// first with an unread dot. A dialog (with a close button) or a sheet from the bottom edge.
Popup {
    id: panel
    objectName: "inboxPanel"

    required property InboxPanelState panelState
    property bool asDialog: true

    parent: Overlay.overlay
    modal: true
    focus: true
    padding: 0
    readonly property real areaWidth: parent ? parent.width : 0
    readonly property real areaHeight: parent ? parent.height : 0
    width: asDialog ? Math.min(440, areaWidth - 32) : areaWidth
    height: asDialog ? Math.min(520, areaHeight - 32) : Math.min(areaHeight * 0.75, 560)
    x: (areaWidth - width) / 2
    y: asDialog ? (areaHeight - height) / 2 : areaHeight - height

    Overlay.modal: Rectangle {
        color: Qt.rgba(Theme.colors.scrim.r, Theme.colors.scrim.g, Theme.colors.scrim.b, 0.5)
    }

    // Some styles draw containers see-through; the panel stands on an opaque surface.
    background: Rectangle {
        color: Theme.colors.surface
        radius: 20
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.colors.surfaceContainerHigh
        }
        Rectangle {
            // A sheet has square corners along the window's bottom edge.
            visible: !panel.asDialog
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: Theme.colors.surfaceContainerHigh
        }
    }

    Connections {
        target: panel.panelState
        function onItemOpened(id) {
            if (panel.opened)
                itemDialog.show(id)
        }
    }

    contentItem: ColumnLayout {
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            Layout.bottomMargin: 8
            spacing: 8
            Label {
                Layout.fillWidth: true
                text: qsTr("Notifications")
                font: Theme.titleLarge.font
                color: Theme.colors.onSurface
                elide: Text.ElideRight
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            AppButton {
                objectName: "markAllRead"
                visible: panel.panelState.unreadCount > 0
                kind: "text"
                text: qsTr("Mark all read")
                onClicked: panel.panelState.markAllRead()
            }
            ToolButton {
                visible: panel.asDialog
                text: qsTr("Close")
                display: AbstractButton.IconOnly
                Accessible.name: text // an icon alone gives a screen reader nothing to read
                icon.source: AppIcons.source("close", Theme.colors.onSurface)
                icon.color: "transparent"
                ToolTip.visible: hovered
                ToolTip.text: text
                onClicked: panel.close()
            }
        }

        Label {
            visible: panel.panelState.rows.length === 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: qsTr("No notifications yet")
            font: Theme.bodyLarge.font
            color: Theme.colors.onSurfaceVariant
        }

        ListView {
            id: list
            objectName: "inboxList"
            visible: panel.panelState.rows.length > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: panel.panelState.rows
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            delegate: ItemDelegate {
                id: row
                required property var modelData
                required property int index
                width: list.width
                text: modelData.title
                Accessible.name: modelData.title
                Accessible.description: modelData.body
                onClicked: panel.panelState.open(modelData.id)
                topPadding: 12
                bottomPadding: 12
                leftPadding: 16
                rightPadding: 16
                background: Rectangle {
                    color: row.hovered || row.down
                           ? Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.06)
                           : "transparent"
                    Rectangle {
                        visible: row.index > 0
                        width: parent.width
                        height: 1
                        color: Qt.rgba(Theme.colors.outline.r, Theme.colors.outline.g, Theme.colors.outline.b, 0.3)
                    }
                }
                contentItem: RowLayout {
                    spacing: 12
                    AppIcon {
                        Layout.alignment: Qt.AlignTop
                        name: row.modelData.icon
                        size: 22
                        color: Theme.colors.primary
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            Layout.fillWidth: true
                            text: row.modelData.title
                            font: Theme.titleSmall.font
                            color: Theme.colors.onSurface
                            elide: Text.ElideRight
                        }
                        Label {
                            Layout.fillWidth: true
                            text: row.modelData.body
                            wrapMode: Text.Wrap
                            maximumLineCount: 3
                            elide: Text.ElideRight
                            font: Theme.bodySmall.font
                            color: Theme.colors.onSurfaceVariant
                        }
                    }
                    Rectangle {
                        objectName: "unreadDot"
                        visible: row.modelData.unread
                        Layout.alignment: Qt.AlignVCenter
                        implicitWidth: 10
                        implicitHeight: 10
                        radius: 5
                        color: Theme.colors.primary
                    }
                }
            }
        }
    }

    InboxItemDialog {
        id: itemDialog
        panelState: panel.panelState
    }
}
