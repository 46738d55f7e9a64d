import QtQuick
import QtQuick.Controls
import Brevane

// "Resign this game?": `confirmThen()` opens it; confirming raises `confirmed`, cancelling
// does nothing.
Dialog {
    id: root

    signal confirmed()

    function confirmThen() { open() }

    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(400, (parent ? parent.width : 400) - 32)
    title: qsTr("Resign this game?")

    Label {
        width: parent.width
        text: qsTr("You will lose this game. This cannot be undone.")
        wrapMode: Text.WordWrap
        font: Theme.bodyMedium.font
        color: Theme.colors.onSurface
    }

    footer: DialogButtonBox {
        Button {
            text: qsTr("Cancel")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            text: qsTr("Resign")
            highlighted: true
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
    onAccepted: root.confirmed()
}
