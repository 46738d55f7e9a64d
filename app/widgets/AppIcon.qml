import QtQuick
import Brevane

// One of the bundled icons (assets/icons), drawn in a single colour.
Image {
    id: root

    property string name
    property color color: Theme.colors.onSurface
    property real size: 24

    width: size
    height: size
    source: name ? AppIcons.source(name, color) : ""
    sourceSize: Qt.size(Math.ceil(size * Screen.devicePixelRatio), Math.ceil(size * Screen.devicePixelRatio))
    fillMode: Image.PreserveAspectFit
    smooth: true
    Accessible.ignored: true
}
