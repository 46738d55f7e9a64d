import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// The download's progress while an update is applied, and the failure text after a failed one.
ColumnLayout {
    id: block

    required property UpdatePanelState panelState

    spacing: 8

    ColumnLayout {
        visible: block.panelState.applying
        Layout.fillWidth: true
        spacing: 6
        ProgressBar {
            objectName: "updateProgressBar"
            Layout.fillWidth: true
            value: block.panelState.progress
            Accessible.name: block.panelState.progressText
            background: Rectangle {
                implicitHeight: 6
                radius: 3
                color: Qt.rgba(Theme.colors.primary.r, Theme.colors.primary.g, Theme.colors.primary.b, 0.2)
            }
            contentItem: Item {
                implicitHeight: 6
                Rectangle {
                    width: parent.width * block.panelState.progress
                    height: parent.height
                    radius: 3
                    color: Theme.colors.primary
                }
            }
        }
        Label {
            Layout.fillWidth: true
            text: block.panelState.progressText
            font: Theme.bodySmall.font
            color: Theme.colors.onSurfaceVariant
        }
    }
    Label {
        objectName: "updateFailure"
        visible: text !== ""
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        text: block.panelState.failureText
        font: Theme.bodyMedium.font
        color: Theme.colors.error
    }
}
