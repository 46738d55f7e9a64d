import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// A labelled switch showing a setting's current value; toggling emits `toggledTo(value)`.
AppSwitch {
    id: control

    property bool value
    signal toggledTo(bool value)

    checked: value
    // The switches of a card line up at its right edge.
    Layout.fillWidth: true
    Accessible.name: text
    // Return toggles a focused switch as Space does.
    Keys.onReturnPressed: flip()
    Keys.onEnterPressed: flip()

    function flip() {
        toggle()
        toggled()
    }
    font: Theme.bodyMedium.font
    onToggled: {
        const next = checked
        checked = Qt.binding(function() { return control.value })
        control.toggledTo(next)
    }
}
