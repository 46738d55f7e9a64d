import QtQuick
import Brevane

// One of the brand's square pictures ("mascot", "bot-avatar"), cropped to fill its box and decoded
// at the size it is shown in device pixels. Without a name it shows nothing.
Image {
    property string name
    // The side it is shown at, in logical pixels.
    property real size: 64

    source: name ? AppIcons.brand(name) : ""
    sourceSize: Qt.size(Math.ceil(size * Screen.devicePixelRatio), Math.ceil(size * Screen.devicePixelRatio))
    fillMode: Image.PreserveAspectCrop
}
