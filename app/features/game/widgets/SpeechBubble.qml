import QtQuick
import QtQuick.Controls
import Brevane

// The bot's line in a bubble. A new line (`lineKey` changes) fades in from a little below.
Rectangle {
    id: root

    property string text
    property string lineKey

    implicitHeight: label.implicitHeight + 20
    Behavior on implicitHeight { NumberAnimation { duration: GameMotion.duration(150) } }
    radius: 14
    color: Theme.colors.secondaryContainer
    Accessible.role: Accessible.StaticText
    Accessible.name: qsTr("What the bot is saying")
    Accessible.description: text

    // The small corner at the top left, where the bubble points at the avatar.
    Rectangle {
        id: topLeftRadiusHack
        width: 14
        height: 14
        color: parent.color
        radius: 3
    }
    Label {
        id: label
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 10
        text: root.text
        wrapMode: Text.WordWrap
        font: Theme.bodyMedium.font
        color: Theme.colors.onSecondaryContainer
        transform: Translate { id: slide }
        Accessible.ignored: true
    }
    onLineKeyChanged: entrance.restart()
    ParallelAnimation {
        id: entrance
        NumberAnimation { target: label; property: "opacity"; from: 0; to: 1; duration: GameMotion.duration(250) }
        NumberAnimation { target: slide; property: "y"; from: label.height * 0.15; to: 0; duration: GameMotion.duration(250); easing.type: Easing.OutCubic }
    }
}
