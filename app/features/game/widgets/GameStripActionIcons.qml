import QtQuick
import QtQuick.Controls
import Brevane

// Small Resign (and Offer draw) buttons at the end of the portrait strip.
Row {
    id: root

    property bool offerDrawShown: true
    signal resign()
    signal offerDraw()

    spacing: 2

    ToolButton {
        objectName: "game-portrait-strip-resign"
        text: qsTr("Resign")
        display: AbstractButton.IconOnly
        contentItem: GameIcon { name: "flag"; size: 16; color: Theme.colors.onSurface }
        ToolTip.visible: hovered
        ToolTip.text: text
        onClicked: root.resign()
    }
    ToolButton {
        objectName: "game-portrait-strip-draw"
        visible: root.offerDrawShown
        text: qsTr("Offer draw")
        display: AbstractButton.IconOnly
        contentItem: GameIcon { name: "handshake"; size: 16; color: Theme.colors.onSurface }
        ToolTip.visible: hovered
        ToolTip.text: text
        onClicked: root.offerDraw()
    }
}
