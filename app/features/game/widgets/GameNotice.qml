import QtQuick
import QtQuick.Controls
import Brevane

// The screen's transient message at the bottom, shown for the time it is given.
Rectangle {
    id: root

    property string text

    function show(message, milliseconds) {
        text = message
        timer.interval = milliseconds
        timer.restart()
        visible = true
    }

    visible: false
    width: Math.min(label.implicitWidth + 32, (parent ? parent.width : 480) - 32)
    height: label.implicitHeight + 24
    radius: Theme.snackBarRadius
    color: Theme.colors.inverseSurface
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    Label {
        id: label
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 32)
        text: root.text
        wrapMode: Text.WordWrap
        font: Theme.bodyMedium.font
        color: Theme.colors.onInverseSurface
    }
    Timer {
        id: timer
        onTriggered: root.visible = false
    }
}
