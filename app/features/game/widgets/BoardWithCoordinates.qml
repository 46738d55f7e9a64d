import QtQuick
import Brevane

// The board at the largest square that fits (the height keeps 8 pixels free), with its
// coordinates and the castling hints laid over it.
Item {
    id: root

    property alias boardState: chessBoard.boardState
    property alias moves: chessBoard.moves
    property alias interactive: chessBoard.interactive
    property alias animate: chessBoard.animate
    property alias animationDuration: chessBoard.animationDuration
    property alias lightSquareColor: chessBoard.lightSquareColor
    property alias darkSquareColor: chessBoard.darkSquareColor
    property alias checkColor: chessBoard.checkColor
    property alias checkmateColor: chessBoard.checkmateColor
    property alias previousMoveColor: chessBoard.previousMoveColor
    property alias selectedColor: chessBoard.selectedColor
    property alias premoveColor: chessBoard.premoveColor
    property alias piecePrefix: chessBoard.piecePrefix
    // The castling hints for the selected square (see CastlingHintOverlay).
    property alias castlingHints: hintOverlay.hints
    property alias darkTheme: hintOverlay.dark

    readonly property alias board: chessBoard
    readonly property alias selectedSquare: chessBoard.selectedSquare
    signal moveMade(int from, int to, string promotion)

    readonly property real side: Math.max(0, Math.min(width > 0 ? width : 560,
                                                      height > 0 ? height - 8 : (width > 0 ? width : 560)))

    implicitWidth: 560
    implicitHeight: 568

    Item {
        id: surface
        objectName: "board-surface"
        anchors.centerIn: parent
        width: root.side
        height: root.side

        ChessBoard {
            id: chessBoard
            anchors.fill: parent
            focus: true
            onMoveMade: (from, to, promotion) => root.moveMade(from, to, promotion)
        }
        CastlingHintOverlay {
            id: hintOverlay
            anchors.fill: parent
            z: 1
            side: root.side
            orientation: chessBoard.orientation
        }
    }
}
