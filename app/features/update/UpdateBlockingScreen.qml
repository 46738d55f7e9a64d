import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// The whole program while the service requires a newer build: what and why, the release notes,
// the download's progress, and the update button. It starts the download by itself once.
Page {
    id: screen
    objectName: "updateBlockingScreen"

    required property UpdateController controller

    background: Rectangle { color: Theme.colors.surface }

    UpdatePanelState {
        id: blockingState
        objectName: "updateBlockingState"
        controller: screen.controller
        blocking: true
    }
    Component.onCompleted: Qt.callLater(blockingState.autoStart)

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 64)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            width: Math.min(480, scroller.width - 48)
            x: (scroller.width - width) / 2
            y: Math.max(32, (scroller.height - implicitHeight) / 2)
            spacing: 16

            AppIcon {
                Layout.alignment: Qt.AlignHCenter
                name: "system_update"
                size: 56
                color: Theme.colors.primary
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: blockingState.title
                font: Theme.headlineMedium.font
                color: Theme.colors.onSurface
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: blockingState.body
                font: Theme.bodyLarge.font
                color: Theme.colors.onSurface
            }
            Label {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: blockingState.notesLine
                font: Theme.titleSmall.font
                color: Theme.colors.onSurfaceVariant
            }
            Label {
                visible: text !== ""
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: blockingState.notes
                font: Theme.bodyMedium.font
                color: Theme.colors.onSurface
            }
            UpdateProgress {
                Layout.fillWidth: true
                panelState: blockingState
            }
            AppButton {
                objectName: "updateButton"
                visible: blockingState.canUpdate
                enabled: !blockingState.applying
                Layout.alignment: Qt.AlignHCenter
                text: blockingState.updateText
                iconName: "system_update"
                onClicked: blockingState.update()
            }
        }
    }
}
