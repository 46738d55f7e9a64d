import QtQuick
import QtQuick.Controls
import Brevane

// The game's actions as small buttons at the end of the portrait strip, as GameBoardState.actions
// lists them; each raises the signal of its id.
Row {
    id: root

    property var actions: []
    signal resign()
    signal offerDraw()
    signal abort()
    signal takeBack()
    signal playAgain()
    signal analyse()
    signal backHome()

    spacing: 2

    Repeater {
        model: root.actions
        GameIconButton {
            required property var modelData
            objectName: "game-portrait-strip-" + modelData.id
            text: modelData.label
            iconName: modelData.icon
            onClicked: root[modelData.id]()
        }
    }
}
