import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// "Report player": a reason (up to 500 characters, three lines), "Cancel" or "Submit".
GameDialog {
    id: root

    signal submitted(string reason)

    function ask() {
        reasonField.text = qsTr("Suspected cheating")
        open()
    }

    title: qsTr("Report player")

    Label {
        text: qsTr("Reason")
        font: Theme.labelLarge.font
        color: Theme.colors.onSurfaceVariant
    }
    TextArea {
        id: reasonField
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(implicitHeight, 3 * font.pixelSize * 1.6 + 16)
        wrapMode: TextEdit.Wrap
        font: Theme.bodyMedium.font
        color: Theme.colors.onSurface
        Accessible.name: qsTr("Reason")
        onTextChanged: if (length > 500) remove(500, length)
        background: Rectangle {
            radius: 8
            color: Theme.fieldFill
            border.width: reasonField.activeFocus ? 2 : 1
            border.color: reasonField.activeFocus ? Theme.colors.primary : Theme.colors.outline
        }
    }

    actions: [
        AppButton {
            text: qsTr("Cancel")
            kind: "text"
            onClicked: root.reject()
        },
        AppButton {
            text: qsTr("Submit")
            onClicked: root.accept()
        }
    ]
    onAccepted: root.submitted(reasonField.text.trim())
}
