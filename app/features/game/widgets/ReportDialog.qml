import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// "Report player": a reason (up to 500 characters, three lines), "Cancel" or "Submit".
Dialog {
    id: root

    signal submitted(string reason)

    function ask() {
        reasonField.text = qsTr("Suspected cheating")
        open()
    }

    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(440, (parent ? parent.width : 440) - 32)
    title: qsTr("Report player")

    ColumnLayout {
        width: parent.width
        spacing: 6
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
            Accessible.name: qsTr("Reason")
            onTextChanged: if (length > 500) remove(500, length)
        }
    }

    footer: DialogButtonBox {
        Button {
            text: qsTr("Cancel")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            text: qsTr("Submit")
            highlighted: true
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
    onAccepted: root.submitted(reasonField.text.trim())
}
