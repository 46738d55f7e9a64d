import QtQuick
import Brevane

// The keyboard focus ring: a 2-pixel line in the primary colour 3 pixels outside its parent's
// edge, drawn while `shown`. `baseRadius` is the parent's corner radius.
Rectangle {
    property bool shown: false
    property real baseRadius: 0

    anchors.fill: parent
    anchors.margins: -3
    radius: baseRadius + 3
    visible: shown
    color: "transparent"
    border.width: 2
    border.color: Theme.colors.primary
}
