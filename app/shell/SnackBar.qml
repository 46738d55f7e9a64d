import QtQuick
import QtQuick.Controls
import Brevane

// A transient message floating at the bottom of the window.
Rectangle {
    id: root

    property string text
    function show(message, ms) {
        root.text = message
        hideTimer.interval = ms === undefined ? 4000 : ms
        hideTimer.restart()
        root.visible = true
    }

    visible: false
    z: 100
    radius: 12
    color: Theme.colors.surfaceContainerHighest
    border.color: Qt.rgba(Theme.colors.outline.r, Theme.colors.outline.g, Theme.colors.outline.b, 0.35)
    width: Math.min(parent ? parent.width - 32 : 480, Math.max(280, label.implicitWidth + 40))
    height: label.implicitHeight + 28
    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.bottomMargin: 16

    Accessible.role: Accessible.AlertMessage
    Accessible.name: root.text

    Label {
        id: label
        anchors.fill: parent
        anchors.margins: 14
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        text: root.text
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
        font: Theme.bodyMedium.font
        color: Theme.colors.onSurface
    }

    Timer {
        id: hideTimer
        interval: 4000
        onTriggered: root.visible = false
    }
}
