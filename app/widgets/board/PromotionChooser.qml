import QtQuick
import Brevane

// The four pieces a pawn can become, in a column over the board from the promotion square,
// in the mover's colours and the board's piece set. A click beside them cancels.
Item {
    id: chooser

    property real squareSize: 60
    property int column: 0
    // The column runs down from the top edge, or up from the bottom one.
    property bool fromTop: true
    // 0 White, 1 Black.
    property int color: 0
    property string piecePrefix: Theme.piecePrefix
    signal chosen(string letter)
    signal canceled()

    readonly property var letters: ["q", "n", "r", "b"]
    function pieceName(letter) {
        switch (letter) {
        case "q": return qsTr("Queen")
        case "n": return qsTr("Knight")
        case "r": return qsTr("Rook")
        case "b": return qsTr("Bishop")
        }
        return ""
    }

    Accessible.role: Accessible.Dialog
    Accessible.name: qsTr("Promote to")

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.4)
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            onClicked: chooser.canceled()
        }
    }

    Repeater {
        model: chooser.letters

        Rectangle {
            id: choice
            required property string modelData
            required property int index
            readonly property int rowOnBoard: chooser.fromTop ? index : 7 - index

            x: chooser.column * chooser.squareSize
            y: rowOnBoard * chooser.squareSize
            width: chooser.squareSize
            height: chooser.squareSize
            radius: width / 2
            color: hover.hovered ? "#F4F1EA" : "#DCD6CA"
            border.color: Qt.rgba(0, 0, 0, 0.35)
            border.width: 1

            Accessible.role: Accessible.Button
            Accessible.name: chooser.pieceName(modelData)
            Accessible.onPressAction: chooser.chosen(modelData)

            Image {
                anchors.fill: parent
                anchors.margins: chooser.squareSize * 0.06
                source: chooser.piecePrefix + (chooser.color === 0 ? "w" : "b") + choice.modelData
                sourceSize: Qt.size(Math.ceil(width), Math.ceil(height))
                smooth: true
            }
            HoverHandler { id: hover }
            TapHandler { onTapped: chooser.chosen(choice.modelData) }
        }
    }

    Rectangle {
        id: cancelButton
        x: chooser.column * chooser.squareSize + chooser.squareSize * 0.25
        y: (chooser.fromTop ? 4 : 3) * chooser.squareSize + chooser.squareSize * 0.25
        width: chooser.squareSize * 0.5
        height: width
        radius: width / 2
        color: "#F4F1EA"
        border.color: Qt.rgba(0, 0, 0, 0.35)

        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Cancel")
        Accessible.onPressAction: chooser.canceled()

        Text {
            anchors.centerIn: parent
            text: "×"
            color: "#3A3A3A"
            font.pixelSize: parent.height * 0.7
            Accessible.ignored: true
        }
        TapHandler { onTapped: chooser.canceled() }
    }
}
