import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Brevane

// The review board of a finished game from the history: the board after any move, the move list
// to step through (mouse, ← → Home End), and the game to copy as PGN, save to a file or open on
// the analysis board, and the shown position to copy as FEN.
AppPageScaffold {
    id: screen
    objectName: "gameReviewScreen"

    property AccountSession session
    property var navigator
    property string gameId
    // Shown when something opens the analysis board for `analyse`.
    property bool analyseShown: false

    // The game as PGN, for the analysis board.
    signal analyse(string pgn)

    title: qsTr("Game review")

    leading: [
        GameIconButton {
            objectName: "reviewBack"
            iconName: "previous"
            text: qsTr("Back")
            onClicked: screen.navigator.closePage(screen, false)
        }
    ]

    GameReviewState {
        id: review
        objectName: "reviewState"
        session: screen.session
        onNotice: text => { if (screen.navigator) screen.navigator.showMessage(text) }
    }
    Component.onCompleted: review.open(screen.gameId)

    // Board and moves side by side unless the page is narrow or clearly taller than wide.
    readonly property bool wide: width >= 600 && width * 1.25 >= height
    // The keys step through the moves as soon as the game is there.
    readonly property bool loaded: review.loaded
    onLoadedChanged: if (loaded) moveList.forceActiveFocus()

    FileDialog {
        id: saveDialog
        title: qsTr("Save PGN")
        fileMode: FileDialog.SaveFile
        defaultSuffix: "pgn"
        nameFilters: [qsTr("PGN files (*.pgn)")]
        onAccepted: review.savePgn(selectedFile)
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: review.loading
        running: visible
    }
    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 480)
        visible: !review.loading && review.errorText !== ""
        spacing: 12
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: review.errorText
            font: Theme.bodyLarge.font
            color: Theme.colors.onSurface
        }
        AppButton {
            anchors.horizontalCenter: parent.horizontalCenter
            kind: "outlined"
            text: qsTr("Try again")
            onClicked: review.open(screen.gameId)
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        visible: review.loaded
        contentWidth: width
        contentHeight: content.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        GridLayout {
            id: content
            x: 16
            y: 16
            width: scroller.width - 32
            columns: screen.wide ? 2 : 1
            columnSpacing: 24
            rowSpacing: 16

            ChessBoard {
                id: board
                objectName: "reviewBoard"
                readonly property real side: screen.wide
                    ? Math.min(scroller.height - 32, content.width * 0.6)
                    : Math.min(content.width, 560)
                Layout.preferredWidth: side
                Layout.preferredHeight: side
                Layout.alignment: Qt.AlignTop | (screen.wide ? Qt.AlignLeft : Qt.AlignHCenter)
                boardState: review.boardState
                moves: []
                interactive: false
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 12

                Label {
                    Layout.fillWidth: true
                    text: review.title
                    font: Theme.titleMedium.font
                    color: Theme.colors.onSurface
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.Heading
                }
                Label {
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: review.subtitle
                    font: Theme.bodyMedium.font
                    color: Theme.colors.onSurfaceVariant
                    wrapMode: Text.Wrap
                }

                MoveList {
                    id: moveList
                    objectName: "reviewMoves"
                    Layout.fillWidth: true
                    Layout.preferredHeight: screen.wide
                        ? Math.max(160, scroller.height - 32 - 240) : implicitHeight
                    focus: true
                    rows: review.moveRows
                    moveCount: review.moveCount
                    scrollable: screen.wide
                    canBack: review.canViewBack
                    canForward: review.canViewForward
                    viewingText: review.viewingText
                    onViewPly: ply => review.viewPly(ply)
                    onBack: review.viewBack()
                    onForward: review.viewForward()
                    onStart: review.viewStart()
                    onLive: review.viewEnd()
                }

                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    AppButton {
                        objectName: "copyPgn"
                        kind: "outlined"
                        text: qsTr("Copy PGN")
                        onClicked: review.copyPgn()
                    }
                    AppButton {
                        objectName: "copyFen"
                        kind: "outlined"
                        text: qsTr("Copy FEN")
                        onClicked: review.copyFen()
                    }
                    AppButton {
                        objectName: "savePgn"
                        kind: "outlined"
                        text: qsTr("Save PGN…")
                        onClicked: {
                            saveDialog.selectedFile = review.suggestedFile
                            saveDialog.open()
                        }
                    }
                    AppButton {
                        objectName: "analyse"
                        visible: screen.analyseShown
                        text: qsTr("Analyse")
                        onClicked: screen.analyse(review.pgn)
                    }
                }
            }
        }
    }
}
