import QtQuick
import QtQuick.Controls
import Brevane

// The interactive chess board. It shows `boardState` (squares, last move, check, side at the
// bottom), accepts the `moves` offered to it by tap, drag, keyboard or a typed move, and reports
// each move of the player through `moveMade`. It keeps nothing but the selection, the drag, the
// premove and the promotion being chosen.
FocusScope {
    id: board

    // Inputs.
    property alias boardState: logic.state
    property alias moves: logic.moves
    property alias interactive: logic.interactive
    // Slides moves that arrive from outside; off with reduced motion.
    property int animationDuration: GameMotion.duration(220)
    property bool animate: !GameMotion.reduceMotion
    property bool showCoordinates: true
    // The board colour set.
    property color lightSquareColor: Theme.lightSquare
    property color darkSquareColor: Theme.darkSquare
    property color checkColor: Theme.checkSquare
    property color checkmateColor: Theme.checkmateSquare
    property color previousMoveColor: Theme.previousMove
    property color selectedColor: Theme.selectedSquare
    property color premoveColor: Theme.premoveSquare
    // Target marks: the selection colour, nearly opaque so that they read on every square.
    property color markerColor: Qt.rgba(selectedColor.r, selectedColor.g, selectedColor.b, 0.9)
    // The piece set: an image source prefix to which a piece code ("wk" … "bp") is appended.
    property string piecePrefix: Theme.piecePrefix

    // Outputs.
    readonly property int orientation: logic.orientation
    readonly property int selectedSquare: logic.selectedSquare
    readonly property ChessBoardState viewState: logic
    signal moveMade(int from, int to, string promotion)

    readonly property real squareSize: width / 8
    property real slideProgress: 1
    property point dragPoint: Qt.point(0, 0)

    implicitWidth: 480
    implicitHeight: 480
    activeFocusOnTab: true

    Accessible.role: Accessible.Grouping
    Accessible.name: qsTr("Chess board")
    Accessible.description: qsTr("Arrow keys move between squares, Enter or Space picks a piece and plays it, Escape cancels; type a move such as Nf3 to play it.")

    ChessBoardState {
        id: logic
        animate: board.animate && board.animationDuration > 0
        onMoveMade: (from, to, promotion) => board.moveMade(from, to, promotion)
        onSlideStarted: {
            board.slideProgress = 0
            slideAnimation.restart()
        }
    }

    NumberAnimation {
        id: slideAnimation
        target: board
        property: "slideProgress"
        from: 0
        to: 1
        duration: board.animationDuration
        easing.type: Easing.OutCubic
    }

    // Where a square is on the screen, in squares from the left and from the top.
    function column(square) {
        return board.orientation === 0 ? square % 8 : 7 - square % 8
    }
    function row(square) {
        return board.orientation === 0 ? Math.floor(square / 8) : 7 - Math.floor(square / 8)
    }
    function cellX(square) {
        return board.column(square) * board.squareSize
    }
    function cellY(square) {
        return board.row(square) * board.squareSize
    }
    function squareName(square) {
        return "abcdefgh"[square % 8] + (8 - Math.floor(square / 8))
    }
    function pieceName(letter) {
        switch (letter) {
        case "K": return qsTr("white king")
        case "Q": return qsTr("white queen")
        case "R": return qsTr("white rook")
        case "B": return qsTr("white bishop")
        case "N": return qsTr("white knight")
        case "P": return qsTr("white pawn")
        case "k": return qsTr("black king")
        case "q": return qsTr("black queen")
        case "r": return qsTr("black rook")
        case "b": return qsTr("black bishop")
        case "n": return qsTr("black knight")
        case "p": return qsTr("black pawn")
        }
        return qsTr("empty")
    }
    function highlightColor(kind) {
        switch (kind) {
        case BoardSquareModel.LastMove: return board.previousMoveColor
        case BoardSquareModel.Premove: return board.premoveColor
        case BoardSquareModel.Selected: return board.selectedColor
        case BoardSquareModel.Check: return board.checkColor
        case BoardSquareModel.Checkmate: return board.checkmateColor
        }
        return "transparent"
    }

    Repeater {
        id: squares
        model: logic.squares

        Rectangle {
            id: square

            required property int index
            required property string piece
            required property int highlight
            required property int marker
            required property bool selected
            required property bool target
            readonly property bool light: (index % 8 + Math.floor(index / 8)) % 2 === 0
            readonly property color contrast: light
                ? logic.coordinateColor(board.lightSquareColor, board.darkSquareColor)
                : logic.coordinateColor(board.darkSquareColor, board.lightSquareColor)

            x: board.cellX(index)
            y: board.cellY(index)
            width: board.squareSize
            height: board.squareSize
            color: light ? board.lightSquareColor : board.darkSquareColor

            Accessible.role: Accessible.Button
            Accessible.name: board.squareName(index) + ", " + board.pieceName(piece)
            Accessible.description: target ? qsTr("move target") : ""
            Accessible.selected: selected
            Accessible.selectable: true
            Accessible.focusable: true
            Accessible.focused: board.activeFocus && logic.focusSquare === index
            Accessible.onPressAction: logic.tap(index)

            Rectangle {
                anchors.fill: parent
                visible: square.highlight !== BoardSquareModel.NoHighlight
                color: board.highlightColor(square.highlight)
            }
            Text {
                visible: board.showCoordinates && board.row(square.index) === 7
                anchors { right: parent.right; bottom: parent.bottom; margins: board.squareSize * 0.05 }
                text: "abcdefgh"[square.index % 8]
                color: square.contrast
                font.pixelSize: Math.max(8, board.squareSize * 0.2)
                font.weight: Font.DemiBold
                Accessible.ignored: true
            }
            Text {
                visible: board.showCoordinates && board.column(square.index) === 0
                anchors { left: parent.left; top: parent.top; margins: board.squareSize * 0.05 }
                text: 8 - Math.floor(square.index / 8)
                color: square.contrast
                font.pixelSize: Math.max(8, board.squareSize * 0.2)
                font.weight: Font.DemiBold
                Accessible.ignored: true
            }
        }
    }

    // Target marks above the pieces: dots on empty squares, corners on occupied ones.
    Repeater {
        model: logic.squares

        Item {
            required property int index
            required property int marker

            x: board.cellX(index)
            y: board.cellY(index)
            z: 2
            width: board.squareSize
            height: board.squareSize
            visible: marker !== BoardSquareModel.NoMarker
            clip: true

            Rectangle {
                visible: parent.marker === BoardSquareModel.Dot
                anchors.centerIn: parent
                width: board.squareSize * 0.3
                height: width
                radius: width / 2
                color: board.markerColor
            }
            Repeater {
                model: parent.marker === BoardSquareModel.Corners ? 4 : 0
                Rectangle {
                    required property int index
                    width: board.squareSize * 0.36
                    height: width
                    rotation: 45
                    x: (index % 2 === 0 ? 0 : board.squareSize) - width / 2
                    y: (index < 2 ? 0 : board.squareSize) - height / 2
                    color: board.markerColor
                }
            }
        }
    }

    Repeater {
        id: pieces
        model: logic.pieces

        Image {
            required property string code
            required property int square
            required property int fromSquare
            required property bool captured
            readonly property bool held: logic.dragging && square === logic.dragSquare && !captured
            readonly property real progress: fromSquare === square ? 1 : board.slideProgress

            x: held ? board.dragPoint.x - width / 2
                    : board.cellX(fromSquare) + (board.cellX(square) - board.cellX(fromSquare)) * progress
            y: held ? board.dragPoint.y - height / 2
                    : board.cellY(fromSquare) + (board.cellY(square) - board.cellY(fromSquare)) * progress
            z: held ? 4 : (fromSquare !== square ? 3 : 1)
            width: board.squareSize
            height: board.squareSize
            scale: held ? 1.15 : 1
            opacity: captured ? 1 - board.slideProgress : 1
            visible: opacity > 0
            source: board.piecePrefix + code
            sourceSize: Qt.size(Math.ceil(board.squareSize), Math.ceil(board.squareSize))
            smooth: true
            Accessible.ignored: true
        }
    }

    // The square under a dragged piece.
    Rectangle {
        visible: logic.dragging && logic.hoverSquare >= 0
        x: board.cellX(Math.max(0, logic.hoverSquare))
        y: board.cellY(Math.max(0, logic.hoverSquare))
        z: 2
        width: board.squareSize
        height: board.squareSize
        color: "transparent"
        border.width: Math.max(2, board.squareSize * 0.06)
        border.color: Qt.rgba(1, 1, 1, 0.65)
    }

    // The keyboard's square.
    Rectangle {
        visible: board.activeFocus && logic.focusSquare >= 0
        x: board.cellX(Math.max(0, logic.focusSquare))
        y: board.cellY(Math.max(0, logic.focusSquare))
        z: 5
        width: board.squareSize
        height: board.squareSize
        color: "transparent"
        border.width: Math.max(2, board.squareSize * 0.07)
        border.color: Theme.colors.primary
    }

    MouseArea {
        id: pointer
        anchors.fill: parent
        z: 6
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        preventStealing: true
        property point pressPoint

        onPressed: (mouse) => {
            board.forceActiveFocus()
            if (mouse.button === Qt.RightButton) {
                logic.cancel()
                return
            }
            pressPoint = Qt.point(mouse.x, mouse.y)
            board.dragPoint = pressPoint
            logic.press(logic.squareAt(mouse.x, mouse.y, board.width))
        }
        onPositionChanged: (mouse) => {
            if (logic.dragSquare < 0)
                return
            board.dragPoint = Qt.point(mouse.x, mouse.y)
            if (!logic.dragging && Math.abs(mouse.x - pressPoint.x) + Math.abs(mouse.y - pressPoint.y)
                    >= Qt.styleHints.startDragDistance / 2)
                logic.startDrag()
            if (logic.dragging)
                logic.dragOver(logic.squareAt(mouse.x, mouse.y, board.width))
        }
        onReleased: (mouse) => {
            if (mouse.button === Qt.LeftButton)
                logic.release(logic.squareAt(mouse.x, mouse.y, board.width))
        }
        onCanceled: logic.release(-1)
    }

    PromotionChooser {
        anchors.fill: parent
        z: 7
        visible: logic.promotionSquare >= 0
        squareSize: board.squareSize
        column: logic.promotionSquare >= 0 ? board.column(logic.promotionSquare) : 0
        fromTop: logic.promotionSquare >= 0 && board.row(logic.promotionSquare) === 0
        color: logic.promotionColor
        piecePrefix: board.piecePrefix
        onChosen: (letter) => logic.choosePromotion(letter)
        onCanceled: logic.cancelPromotion()
    }

    BoardMoveField {
        id: moveField
        z: 8
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: board.squareSize * 0.25 }
        onSubmitted: (text) => {
            if (logic.typeMove(text)) {
                moveField.clear()
                board.forceActiveFocus()
            } else {
                moveField.refuse()
            }
        }
        onClosed: board.forceActiveFocus()
    }

    Keys.onPressed: (event) => {
        switch (event.key) {
        case Qt.Key_Left: logic.moveFocus(-1, 0); break
        case Qt.Key_Right: logic.moveFocus(1, 0); break
        case Qt.Key_Up: logic.moveFocus(0, -1); break
        case Qt.Key_Down: logic.moveFocus(0, 1); break
        case Qt.Key_Return:
        case Qt.Key_Enter:
        case Qt.Key_Space:
            if (logic.focusSquare < 0)
                logic.moveFocus(0, 0)
            else
                logic.tap(logic.focusSquare)
            break
        case Qt.Key_Escape: logic.cancel(); break
        default:
            if (!/^[a-hKQRBNO0]$/.test(event.text) || !logic.interactive)
                return
            moveField.open(event.text)
        }
        event.accepted = true
    }
}
