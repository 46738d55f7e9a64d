import QtQuick
import QtQuick.Controls
import Brevane

// Small Abort, Take back, Resign and Offer draw buttons at the end of the portrait strip, each
// while it applies.
Row {
    id: root

    property bool offerDrawShown: true
    property bool abortShown: false
    property bool takeBackShown: false
    signal resign()
    signal offerDraw()
    signal abort()
    signal takeBack()

    spacing: 2

    GameIconButton {
        objectName: "game-portrait-strip-abort"
        visible: root.abortShown
        text: qsTr("Abort")
        iconName: "close"
        onClicked: root.abort()
    }
    GameIconButton {
        objectName: "game-portrait-strip-takeback"
        visible: root.takeBackShown
        text: qsTr("Take back")
        iconName: "undo"
        onClicked: root.takeBack()
    }

    GameIconButton {
        objectName: "game-portrait-strip-resign"
        text: qsTr("Resign")
        iconName: "flag"
        onClicked: root.resign()
    }
    GameIconButton {
        objectName: "game-portrait-strip-draw"
        visible: root.offerDrawShown
        text: qsTr("Offer draw")
        iconName: "handshake"
        onClicked: root.offerDraw()
    }
}
