import QtQuick
import QtQuick.Controls
import Brevane

// The small field a move is typed into (SAN or UCI). It opens when a letter is typed on the
// board and closes on Escape or once its move is played.
TextField {
    id: field

    signal submitted(string text)
    signal closed()

    function open(first) {
        field.text = first
        field.refused = false
        field.visible = true
        field.forceActiveFocus()
    }
    function refuse() {
        field.refused = true
    }

    property bool refused: false

    visible: false
    placeholderText: qsTr("Type a move, e.g. Nf3")
    Accessible.name: qsTr("Move")
    Accessible.description: field.refused ? qsTr("Not a move you can play here") : ""
    color: Theme.colors.onSurface
    background: Rectangle {
        radius: 8
        color: Theme.colors.surfaceContainerHighest
        border.width: 2
        border.color: field.refused ? Theme.colors.error : Theme.colors.primary
    }
    onTextEdited: field.refused = false
    onAccepted: field.submitted(field.text)
    onActiveFocusChanged: if (!activeFocus) field.visible = false
    Keys.onEscapePressed: {
        field.clear()
        field.visible = false
        field.closed()
    }
}
