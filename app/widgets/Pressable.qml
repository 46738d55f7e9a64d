import QtQuick
import Brevane

// Press and hover feedback around its content: it grows a little under the pointer and
// shrinks while pressed; a tap (press and release inside) emits `tapped`. Sliding off before
// release cancels the press.
Item {
    id: root

    default property alias content: holder.data
    readonly property bool hovered: area.containsMouse
    readonly property bool pressed: area.containsPress
    signal tapped()

    implicitWidth: holder.children.length > 0 ? holder.children[0].implicitWidth : 0
    implicitHeight: holder.children.length > 0 ? holder.children[0].implicitHeight : 0

    Accessible.role: Accessible.Button
    Accessible.onPressAction: root.tapped()

    Item {
        id: holder
        anchors.fill: parent
        transformOrigin: Item.Center
        scale: root.pressed ? 0.97 : root.hovered ? 1.015 : 1

        Behavior on scale {
            enabled: !GameMotion.reduceMotion
            NumberAnimation {
                duration: 140
                easing.type: Easing.BezierSpline
                easing.bezierCurve: [0.16, 1, 0.3, 1, 1, 1]
            }
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tapped()
    }
}
