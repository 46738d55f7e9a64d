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
