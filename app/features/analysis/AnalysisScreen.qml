import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// The analysis board route: the board with the evaluation bar and the engine's best move, and
// beside it (below it on narrow windows) the evaluation, the graph, the move list and where a
// game is loaded. The engine works in the background; leaving the screen stops it.
AppPageScaffold {
    id: screen
    objectName: "analysisScreen"

    property AppSettings settings
    property var navigator
    // A PGN or FEN to open with (from the review board).
    property string initialText

    title: qsTr("Analysis board")

    // Gives the board another game or position; false when the text cannot be read.
    function load(text) { return analysisBoard.load(text) }

    AnalysisBoard {
        id: analysisBoard
        objectName: "analysisBoard"
    }
    Component.onCompleted: {
        analysisBoard.load(initialText !== "" ? initialText
                                         : "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1")
        moveList.forceActiveFocus()
    }
    // Shown by the navigator (also on coming back to it): the keys step through the moves.
    StackView.onActivated: moveList.forceActiveFocus()

    readonly property bool wide: width >= 840
    readonly property real pad: width >= 600 ? 24 : 12
    readonly property real barWidth: 28
    readonly property real panelWidth: Math.min(420, Math.max(320, width * 0.36))
    readonly property real boardSide: wide
        ? Math.max(200, Math.min(page.height - 2 * pad, width - panelWidth - 3 * pad - barWidth - 8))
        : Math.max(160, Math.min(560, width - 2 * pad - barWidth - 8))

    // ←/→ and Home/End step through the moves wherever the focus is, unless the board or the
    // text field uses them.
    Keys.onPressed: (event) => {
        switch (event.key) {
        case Qt.Key_Left: analysisBoard.back(); break
        case Qt.Key_Right: analysisBoard.forward(); break
        case Qt.Key_Home: analysisBoard.first(); break
        case Qt.Key_End: analysisBoard.last(); break
        default: return
        }
        event.accepted = true
    }

    Flickable {
        id: page
        anchors.fill: parent
        contentWidth: width
        contentHeight: screen.wide ? height : panel.y + panel.height + screen.pad
        interactive: !screen.wide
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar { visible: !screen.wide }
        FocusFollower { flickable: page }

        Row {
            id: boardBlock
            x: screen.wide ? screen.pad : (page.width - width) / 2
            y: screen.pad
            spacing: 8

            EvaluationBar {
                height: screen.boardSide
                whiteShare: analysisBoard.whiteShare
                flipped: analysisBoard.flipped
                text: analysisBoard.evaluationText
                spokenText: analysisBoard.spokenEvaluation
            }
            Item {
                width: screen.boardSide
                height: screen.boardSide
                ChessBoard {
                    id: board
                    objectName: "analysisChessBoard"
                    anchors.fill: parent
                    boardState: analysisBoard.boardViewState
                    moves: analysisBoard.boardMoves
                    animate: !GameMotion.reduceMotion
                    animationDuration: GameMotion.duration(160)
                    onMoveMade: (from, to, promotion) => analysisBoard.playMove(from, to, promotion)
                }
                BestMoveArrow {
                    anchors.fill: parent
                    z: 1
                    from: analysisBoard.bestMoveFrom
                    to: analysisBoard.bestMoveTo
                    orientation: analysisBoard.flipped ? 1 : 0
                }
            }
        }

        ColumnLayout {
            id: panel
            x: screen.wide ? boardBlock.x + boardBlock.width + screen.pad : screen.pad
            y: screen.wide ? screen.pad : boardBlock.y + boardBlock.height + 12
            width: screen.wide ? page.width - x - screen.pad : page.width - 2 * screen.pad
            height: screen.wide ? page.height - 2 * screen.pad : implicitHeight
            spacing: 12

            Label {
                Layout.fillWidth: true
                visible: text !== ""
                text: analysisBoard.players
                elide: Text.ElideRight
                font: Theme.titleMedium.font
                color: Theme.colors.onSurface
            }

            // Navigation.
            RowLayout {
                Layout.fillWidth: true
                spacing: 4
                AnalysisIconButton {
                    iconName: "first_page"
                    text: qsTr("First move")
                    enabled: analysisBoard.canBack
                    onClicked: analysisBoard.first()
                }
                AnalysisIconButton {
                    iconName: "chevron_left"
                    text: qsTr("Previous move")
                    enabled: analysisBoard.canBack
                    onClicked: analysisBoard.back()
                }
                AnalysisIconButton {
                    iconName: "chevron_right"
                    text: qsTr("Next move")
                    enabled: analysisBoard.canForward
                    onClicked: analysisBoard.forward()
                }
                AnalysisIconButton {
                    iconName: "last_page"
                    text: qsTr("Last move")
                    enabled: analysisBoard.canForward
                    onClicked: analysisBoard.last()
                }
                AnalysisIconButton {
                    iconName: "swap_vert"
                    text: qsTr("Flip board")
                    onClicked: analysisBoard.flip()
                }
                Item { Layout.fillWidth: true }
            }
            AppButton {
                visible: analysisBoard.offGame
                kind: "outlined"
                iconName: "undo"
                text: qsTr("Back to the game")
                onClicked: analysisBoard.backToGame()
            }

            // The engine's view of the shown position.
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Label {
                    objectName: "analysisEvaluation"
                    text: analysisBoard.evaluated ? analysisBoard.evaluationText : "…"
                    font.family: "DejaVu Sans Mono"
                    font.pixelSize: 22
                    font.weight: Font.Bold
                    color: Theme.colors.onSurface
                    Accessible.role: Accessible.StaticText
                    Accessible.name: qsTr("Evaluation: %1").arg(analysisBoard.spokenEvaluation)
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Label {
                        Layout.fillWidth: true
                        visible: analysisBoard.bestLine !== ""
                        text: qsTr("Best: %1").arg(analysisBoard.bestLine)
                        elide: Text.ElideRight
                        font.family: "DejaVu Sans Mono"
                        font.pixelSize: 13
                        color: Theme.colors.onSurface
                        Accessible.role: Accessible.StaticText
                        Accessible.name: qsTr("Best move: %1").arg(analysisBoard.spokenBestMove)
                    }
                    Label {
                        Layout.fillWidth: true
                        visible: analysisBoard.depth > 0
                        text: qsTr("Depth %1").arg(analysisBoard.depth)
                        font: Theme.bodySmall.font
                        color: Theme.colors.onSurfaceVariant
                    }
                }
            }

            // Progress of the engine, or why it does not run.
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Label {
                    objectName: "analysisProgress"
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: analysisBoard.engineMessage !== "" ? analysisBoard.engineMessage
                        : analysisBoard.analysing ? qsTr("Analysing position %1 of %2…").arg(Math.min(analysisBoard.evaluatedCount + 1, analysisBoard.positionCount)).arg(analysisBoard.positionCount)
                        : qsTr("Positions analysed: %1").arg(analysisBoard.positionCount)
                    font: Theme.bodySmall.font
                    color: analysisBoard.engineMessage !== "" ? Theme.colors.error : Theme.colors.onSurfaceVariant
                }
                ProgressBar {
                    Layout.fillWidth: true
                    visible: analysisBoard.analysing
                    from: 0
                    to: analysisBoard.positionCount
                    value: analysisBoard.evaluatedCount
                    Accessible.name: qsTr("Analysis progress")
                }
            }

            EvaluationGraph {
                Layout.fillWidth: true
                Layout.preferredHeight: screen.wide ? 96 : 72
                points: analysisBoard.graphPoints
                ply: analysisBoard.ply
                onPicked: (ply) => analysisBoard.goTo(ply)
            }

            AnalysisMoveList {
                id: moveList
                Layout.fillWidth: true
                Layout.fillHeight: screen.wide
                Layout.minimumHeight: 80
                analysis: analysisBoard
                scrollable: screen.wide
            }

            AnalysisImportPanel {
                Layout.fillWidth: true
                analysis: analysisBoard
            }
        }
    }
}
