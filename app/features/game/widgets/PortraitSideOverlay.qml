import QtQuick
import QtQuick.Controls
import Brevane

// The side panel over a dimmed portrait layout, with a close button at the top right. The panel
// is placed into `panelArea`.
Rectangle {
    id: root

    readonly property alias panelArea: holder
    signal closeRequested()

    color: Qt.rgba(Theme.colors.shadow.r, Theme.colors.shadow.g, Theme.colors.shadow.b, 0.45)

    // Keeps taps on the backdrop from reaching the board below.
    MouseArea { anchors.fill: parent; Accessible.ignored: true }

    Item {
        id: holder
        anchors.fill: parent
        anchors.margins: 8
        anchors.topMargin: 48
    }
    GameIconButton {
        objectName: "game-portrait-side-close"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 6
        text: qsTr("Close")
        iconName: "close"
        onClicked: root.closeRequested()
    }
}
