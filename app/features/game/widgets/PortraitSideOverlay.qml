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

    MouseArea { anchors.fill: parent }

    Item {
        id: holder
        anchors.fill: parent
        anchors.margins: 8
        anchors.topMargin: 48
    }
    RoundButton {
        objectName: "game-portrait-side-close"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 4
        text: qsTr("Close")
        display: AbstractButton.IconOnly
        contentItem: GameIcon { name: "close"; size: 16; color: Theme.colors.onSurface }
        ToolTip.visible: hovered
        ToolTip.text: text
        onClicked: root.closeRequested()
    }
}
