import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// "Resign this game?": `confirmThen()` opens it; confirming raises `confirmed`, cancelling
// does nothing.
GameDialog {
    id: root

    signal confirmed()

    function confirmThen() { open() }

    width: Math.min(400, (parent ? parent.width : 400) - 32)
    title: qsTr("Resign this game?")

    Label {
        Layout.fillWidth: true
        text: qsTr("You will lose this game. This cannot be undone.")
        wrapMode: Text.WordWrap
        font: Theme.bodyMedium.font
        color: Theme.colors.onSurface
    }

    actions: [
        AppButton {
            objectName: "resign-cancel"
            text: qsTr("Cancel")
            kind: "text"
            onClicked: root.reject()
        },
        AppButton {
            objectName: "resign-confirm"
            text: qsTr("Resign")
            onClicked: root.accept()
        }
    ]
    onAccepted: root.confirmed()
}
