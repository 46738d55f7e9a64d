import QtQuick
import QtQuick.Controls
import Brevane

// The three arrangements of the board section. `layout` is "wide" (board area and a 340 px side
// panel), "landscape" (a side panel of 0.34 × width, 200 to 260) or "portrait" (the board over a
// 36 px strip that opens the side panel as an overlay). The section puts its parts into the
// areas: boardArea, sideArea (or the overlay's panel area in portrait), stripArea,
// stripIconsArea and toastArea.
Item {
    id: root

    property string layout: "wide"
    property bool stripIconsShown: false
    property real stripIconsWidth: 0
    property bool sideOverlayOpen: false

    readonly property bool portrait: layout === "portrait"
    readonly property alias boardArea: boardArea
    readonly property Item sideArea: portrait ? overlay.panelArea : sideArea
    readonly property alias stripArea: stripButton
    readonly property alias stripIconsArea: stripIcons
    readonly property alias toastArea: toastArea

    readonly property real margin: layout === "wide" ? (height >= 820 ? 24 : 16)
                                 : layout === "landscape" ? 4 : 0
    readonly property real sideWidth: layout === "wide" ? 340
                                    : layout === "landscape"
                                      ? Math.max(200, Math.min(260, 0.34 * width)) : 0
    readonly property real gap: layout === "wide" ? 24 : 4

    onLayoutChanged: if (!portrait) sideOverlayOpen = false

    Rectangle {
        id: boardArea
        x: root.margin
        y: root.margin
        width: root.width - 2 * root.margin - (root.portrait ? 0 : root.sideWidth + root.gap)
        height: root.height - 2 * root.margin - (root.portrait ? 36 + 4 : 0)
        radius: root.layout === "wide" ? 12 : 8
        color: Theme.colors.surfaceContainerLow
    }
    Item {
        id: sideArea
        visible: !root.portrait
        x: boardArea.x + boardArea.width + root.gap
        y: root.margin
        width: root.sideWidth
        height: root.height - 2 * root.margin
    }
    AbstractButton {
        id: stripButton
        objectName: "game-portrait-side-strip"
        visible: root.portrait
        y: boardArea.y + boardArea.height + 4
        width: root.width - (root.stripIconsShown ? root.stripIconsWidth : 0)
        height: 36
        text: qsTr("Moves")
        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.onPressAction: root.sideOverlayOpen = true
        leftPadding: 12
        rightPadding: 8
        onClicked: root.sideOverlayOpen = true
        background: Rectangle { color: Theme.colors.surfaceContainer }
        contentItem: Item {}
    }
    Item {
        id: stripIcons
        visible: root.portrait && root.stripIconsShown
        anchors.right: parent.right
        y: stripButton.y
        height: 36
        width: root.stripIconsWidth
    }
    Item {
        id: toastArea
        anchors.fill: boardArea
        z: 2
    }
    PortraitSideOverlay {
        id: overlay
        anchors.fill: parent
        z: 3
        visible: root.portrait && root.sideOverlayOpen
        onCloseRequested: root.sideOverlayOpen = false
    }
}
