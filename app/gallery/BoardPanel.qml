import QtQuick
import Brevane

// The board view in the current theme: a selection with its targets and castling hints, a check
// with a premove set, a checkmate, and the promotion chooser.
Rectangle {
    id: panel
    width: 4 * 260 + 5 * 16
    height: 260 + 32
    color: Theme.colors.surface

    Row {
        x: 16
        y: 16
        spacing: 16

        BoardWithCoordinates {
            id: selection
            width: 260
            height: 268
            boardState: BoardViewStates.fromMoves(["e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6"], 0)
            moves: boardState.moves
            castlingHints: [{ square: 63, kind: "rookTarget" }, { square: 62, kind: "kingLanding" }]
            Component.onCompleted: board.viewState.tap(60) // the king on e1
        }
        BoardWithCoordinates {
            id: premove
            width: 260
            height: 268
            boardState: BoardViewStates.fromMoves(["e2e4", "f7f6", "d1h5"], 0)
            moves: boardState.moves
            Component.onCompleted: {
                board.viewState.tap(61) // f1
                board.viewState.tap(34) // c4: a premove, Black being in check
            }
        }
        BoardWithCoordinates {
            width: 260
            height: 268
            boardState: BoardViewStates.fromMoves(["e2e4", "e7e5", "f1c4", "b8c6", "d1h5", "g8f6", "h5f7"], 1)
            moves: boardState.moves
        }
        BoardWithCoordinates {
            id: promotion
            width: 260
            height: 268
            boardState: BoardViewStates.fromFen("7k/1P6/8/8/8/8/8/K7 w - - 0 1", 0)
            moves: boardState.moves
            Component.onCompleted: {
                board.viewState.tap(9) // b7
                board.viewState.tap(1) // b8
            }
        }
    }
}
