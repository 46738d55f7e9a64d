import QtQuick
import Brevane

// The brand mark, square, drawn from its vector file at the given size (112 on the splash
// screen, 36 in the navigation rail).
Image {
    id: root

    property real size: 36

    width: size
    height: size
    source: AppIcons.brand("mark")
    sourceSize: Qt.size(Math.ceil(size * Screen.devicePixelRatio), Math.ceil(size * Screen.devicePixelRatio))
    fillMode: Image.PreserveAspectFit
    smooth: true

    Accessible.role: Accessible.Graphic
    Accessible.name: "Brevane"
}
