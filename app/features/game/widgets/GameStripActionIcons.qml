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
