import QtQuick

// Holds a banner near the top of the board area: 16 from the sides, 8 from the top, at most
// 480 wide. It takes the taps that land on it. `banner` is the banner's component; none, no toast.
Item {
    id: root

    property Component banner: null
    readonly property Item bannerItem: loader.item

    MouseArea {
        anchors.fill: loader
        enabled: loader.item !== null
    }
    Loader {
        id: loader
        anchors.top: parent.top
        anchors.topMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(480, root.width - 32)
        height: item ? item.implicitHeight : 0
        sourceComponent: root.banner
    }
}
