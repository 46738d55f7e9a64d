import QtQuick
import QtQuick.Controls
import Brevane

// The match history route: the player's opponents, then the recent games. Pull down to reload.
AppPageScaffold {
    id: screen
    objectName: "historyScreen"

    property AccountSession session
    property AppSettings settings
    property var navigator

    // Opens a game of the list on the review board.
    function openGame(id) {
        if (!navigator)
            return
        const page = navigator.openPage(Qt.resolvedUrl("GameReviewScreen.qml"),
                                        { session: screen.session, navigator: screen.navigator,
                                          gameId: id, analyseShown: true }, null)
        if (page)
            page.analyse.connect(pgn => screen.navigator.openAnalysis(pgn))
    }

    title: qsTr("Match history")

    HistoryScreenState {
        id: historyState
        objectName: "historyState"
        session: screen.session
        onMessage: text => { if (screen.navigator) screen.navigator.showMessage(text) }
    }
    Component.onCompleted: historyState.load()

    // F5 reloads the screen, as pulling it down does.
    Shortcut {
        sequences: [StandardKey.Refresh]
        enabled: screen.visible
        onActivated: historyState.load()
    }

    ResponsiveShell {
        id: scroller
        anchors.fill: parent
        maxContentWidth: 560
        boundsBehavior: Flickable.DragOverBounds
        onDragEnded: if (contentY < -64) historyState.load()

        BusyIndicator {
            objectName: "historyLoading"
            visible: historyState.loading
            running: visible
            anchors.horizontalCenter: parent.horizontalCenter
        }

        Column {
            visible: !historyState.loading && historyState.errorText !== ""
            width: parent.width
            spacing: 12
            Label {
                objectName: "historyError"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: historyState.errorText
                font: Theme.bodyLarge.font
                color: Theme.colors.onSurface
            }
            AppButton {
                objectName: "historyRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                kind: "outlined"
                text: qsTr("Try again")
                onClicked: historyState.load()
            }
        }

        ResultSection {
            visible: !historyState.loading && historyState.errorText === ""
            width: parent.width
            heading: qsTr("Opponents")
            emptyText: qsTr("No games yet.")
            rows: historyState.opponents
        }
        ResultSection {
            visible: !historyState.loading && historyState.errorText === ""
            width: parent.width
            heading: qsTr("Recent games")
            emptyText: qsTr("No games yet.")
            rows: historyState.games
            onOpened: id => screen.openGame(id)
        }
        AppButton {
            objectName: "historyMore"
            visible: !historyState.loading && historyState.errorText === ""
                     && historyState.hasMoreGames
            enabled: !historyState.loadingMore
            anchors.horizontalCenter: parent.horizontalCenter
            kind: "outlined"
            text: historyState.loadingMore ? qsTr("Loading…") : qsTr("Show more games")
            Accessible.name: qsTr("Show more games")
            onClicked: historyState.loadMore()
        }
    }
}
