import QtQuick
import Brevane

// Fades its content in and lifts it 24 px into place, `index` × 70 ms after creation, over
// 420 ms. With reduced motion the content is shown at once.
Item {
    id: root

    property int index: 0
    default property alias content: holder.data
    readonly property int startDelay: index * 70
    readonly property int duration: 420
    // 0 → hidden and lowered, 1 → in place; the eased value.
    property real progress: 0

    implicitWidth: holder.children.length > 0 ? holder.children[0].implicitWidth : 0
    implicitHeight: holder.children.length > 0 ? holder.children[0].implicitHeight : 0

    Item {
        id: holder
        anchors.fill: parent
        opacity: root.progress
        transform: Translate { y: (1 - root.progress) * 24 }
    }

    SequentialAnimation {
        id: entrance
        PauseAnimation { duration: root.startDelay }
        NumberAnimation {
            target: root
            property: "progress"
            from: 0
            to: 1
            duration: root.duration
            easing.type: Easing.BezierSpline
            easing.bezierCurve: [0.16, 1, 0.3, 1, 1, 1]
        }
    }

    function finish() {
        entrance.stop()
        root.progress = 1
    }

    Connections {
        target: GameMotion
        function onReduceMotionChanged() {
            if (GameMotion.reduceMotion)
                root.finish()
        }
    }

    Component.onCompleted: {
        if (GameMotion.reduceMotion)
            root.finish()
        else
            entrance.start()
    }
}
