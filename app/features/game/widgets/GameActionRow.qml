import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// The game's action tiles, as GameBoardState.actions lists them; each raises the signal of its id.
RowLayout {
    id: root

    property var actions: []
    signal newGame()
    signal flip()
    signal resign()
    signal offerDraw()
    signal abort()
    signal takeBack()
    signal playAgain()
    signal analyse()
    signal backHome()

    spacing: 8

    Repeater {
        model: root.actions
        AbstractButton {
            id: tile
            required property var modelData
            objectName: "game-action-" + modelData.id
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            implicitHeight: 56
            text: modelData.label
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: text
            Accessible.onPressAction: root[modelData.id]()
            onClicked: root[modelData.id]()
            background: Rectangle {
                radius: 12
                color: tile.down ? Theme.colors.surfaceContainerHighest
                     : tile.hovered ? Theme.hoverColor : Theme.colors.surfaceContainerHigh
                border.width: tile.visualFocus ? 2 : 0
                border.color: Theme.colors.primary
            }
            contentItem: Column {
                spacing: 2
                topPadding: 6
                GameIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: tile.modelData.icon
                    size: 18
                    color: Theme.colors.onSurface
                }
                Label {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: tile.text
                    font: Theme.labelMedium.font
                    color: Theme.colors.onSurface
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    fontSizeMode: Text.Fit
                    minimumPixelSize: 9
                    height: 30
                    Accessible.ignored: true
                }
            }
        }
    }
}
