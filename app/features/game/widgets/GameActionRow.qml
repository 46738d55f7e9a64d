import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// The game's action tiles: local → New game, Flip board; bot → Resign, and Take back while the
// user has a move to take back; online → Abort until both sides have moved, Resign, Offer draw.
RowLayout {
    id: root

    property bool local: false
    property bool bot: false
    property bool abortShown: false
    property bool takeBackShown: false
    signal newGame()
    signal flip()
    signal resign()
    signal offerDraw()
    signal abort()
    signal takeBack()

    spacing: 8

    readonly property var actions: local
        ? [{ id: "newGame", icon: "refresh", label: qsTr("New game") },
           { id: "flip", icon: "rotate", label: qsTr("Flip board") }]
        : bot ? [{ id: "resign", icon: "flag", label: qsTr("Resign") }].concat(
                    takeBackShown ? [{ id: "takeBack", icon: "undo", label: qsTr("Take back") }] : [])
              : (abortShown ? [{ id: "abort", icon: "close", label: qsTr("Abort") }] : []).concat(
                    [{ id: "resign", icon: "flag", label: qsTr("Resign") },
                     { id: "offerDraw", icon: "handshake", label: qsTr("Offer draw") }])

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
                border.color: Theme.focusColor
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
