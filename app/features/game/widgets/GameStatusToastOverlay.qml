import QtQuick

// Holds a banner at the top of the board area: 16 from the sides, 8 from the top, at most 480
// wide. `occupiedHeight` is the room it takes from the top, so the board column can start below
// it instead of lying under it. `banner` is the banner's component; none, no toast.
Item {
    id: root

    property Component banner: null
    readonly property Item bannerItem: loader.item
    readonly property real occupiedHeight: loader.item ? loader.y + loader.height + 4 : 0

    Loader {
        id: loader
        anchors.top: parent.top
        anchors.topMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(480, root.width - 32)
        height: item ? item.implicitHeight : 0
        sourceComponent: root.banner

        // The banner takes the taps that land on it (its buttons are the accessible elements).
        MouseArea {
            anchors.fill: parent
            z: -1
            enabled: loader.item !== null
            Accessible.ignored: true
        }
    }
}
