import QtQuick
import Brevane

// The search animation: the mascot with two rings growing and fading behind it, every 1.8 s.
Item {
    id: root

    property real phase: 0

    implicitWidth: 180
    implicitHeight: 180

    NumberAnimation on phase {
        from: 0
        to: 1
        duration: 1800
        loops: Animation.Infinite
        running: root.visible && !GameMotion.reduceMotion
    }

    Repeater {
        model: [0, 0.5]
        Rectangle {
            required property real modelData
            readonly property real t: (root.phase + modelData) % 1
            anchors.centerIn: parent
            width: 96 + 84 * t
            height: width
            radius: width / 2
            color: "transparent"
            border.width: 2
            border.color: Qt.rgba(Theme.colors.primary.r, Theme.colors.primary.g,
                                  Theme.colors.primary.b, (1 - t) * 0.6)
        }
    }

    Rectangle {
        id: frame
        anchors.centerIn: parent
        width: 96
        height: 96
        radius: 48
        clip: true
        color: Theme.colors.surfaceContainerHigh
        BrandPicture {
            anchors.fill: parent
            name: "mascot"
            size: 96
            Accessible.ignored: true
        }
    }
}
