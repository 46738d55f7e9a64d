import QtQuick
import Brevane

// A board in the current theme with a middlegame position, its highlights and a piece set.
Grid {
    id: board

    property real squareSize: 48
    // "brevane" or "classic"; the theme's set unless given.
    property string pieceSet: Theme.pieceStyle
    readonly property string prefix: "image://pieces/" + pieceSet + "/" + Theme.appThemeStyle
                                     + "/" + (Theme.nightBoard ? "1" : "0") + "/"
    // Rows from the 8th rank down; "." is an empty square.
    property var rows: ["r.bq.rk.", "pp..bppp", "..n.pn..", "..pp....",
                        "..PP....", "..N.PN..", "PP..BPPP", "R.BQ.RK."]
    property var previous: [35, 51]  // d5 and d3: the last move
    property int selected: 45        // f3
    property int premove: 28         // e5
    property int check: -1

    columns: 8
    Repeater {
        model: 64
        Rectangle {
            required property int index
            readonly property int rank: Math.floor(index / 8)
            readonly property int file: index % 8
            readonly property string letter: board.rows[rank].charAt(file)
            width: board.squareSize
            height: board.squareSize
            color: (rank + file) % 2 === 0 ? Theme.lightSquare : Theme.darkSquare

            Rectangle {
                anchors.fill: parent
                color: index === board.check ? Theme.checkSquare
                     : index === board.selected ? Theme.selectedSquare
                     : index === board.premove ? Theme.premoveSquare
                     : board.previous.indexOf(index) >= 0 ? Theme.previousMove : "transparent"
            }
            Image {
                anchors.fill: parent
                visible: parent.letter !== "."
                source: visible ? board.prefix + Theme.pieceCode(parent.letter) : ""
                sourceSize: Qt.size(board.squareSize, board.squareSize)
                smooth: true
            }
        }
    }
}
