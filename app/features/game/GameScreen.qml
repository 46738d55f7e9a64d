import QtQuick
import QtQuick.Controls
import Brevane

// The game route: the lobby, the connection views, the offline setup or the board section, with
// notices and the result dialog. The decisions are GameScreenState's; this page lays them out.
Page {
    id: root
    objectName: "gameScreen"

    // A state made elsewhere (a test's); without one the page makes its own over the app's
    // services.
    property GameScreenState injectedState: null
    // The route this page stands for when the navigator shows it as one.
    property string routeName
    // The navigator that shows this page; none when a test shows it alone.
    property var navigator
    // Given by the navigator: the session whose services the screen's own state takes.
    property AccountSession session
    readonly property GameScreenState screenState: injectedState ? injectedState : ownState
    readonly property bool wide: width >= 1000

    // The realtime service announced a release for `platform` (may be empty); the navigator
    // passes it on to the updater.
    signal releaseAnnounced(string platform)

    background: Rectangle { color: Theme.colors.surface }

    GameScreenState {
        id: ownState
        session: root.injectedState ? null : root.session
    }
    Connections {
        target: root.screenState
        function onNotice(text, milliseconds) { notice.show(text, milliseconds) }
        function onResultReady(result, reason, rating, report) {
            gameOver.present(result, reason, rating, report)
        }
        function onLeaveRequested() { root.leave() }
        function onReleaseAnnounced(platform) { root.releaseAnnounced(platform) }
    }

    // Opens the finished game on the analysis board, above this screen.
    function analyse(pgn) {
        if (root.navigator)
            root.navigator.openAnalysis(pgn)
    }

    // Back to the home route, through the navigator.
    function leave() {
        if (root.navigator)
            root.navigator.backToHome()
    }

    GameConnectionBar {
        id: bar
        visible: root.wide
        anchors.left: parent.left
        anchors.right: parent.right
        title: qsTr("Game")
        connectionLabel: root.screenState.connectionLabel
        tall: root.height >= 820
    }

    AppPageScaffold {
        id: scaffold
        anchors.fill: parent
        visible: !root.wide
        title: qsTr("Game")
        toolbarHeight: 44
    }

    // The body sits under the bar on wide windows, in the page frame below the title otherwise.
    Item {
        id: body
        anchors.fill: parent
        anchors.topMargin: root.wide ? bar.height : 44

        Item {
            id: bodyHolder
            objectName: "game-body"
            anchors.fill: parent
            readonly property string key: root.screenState.bodyKey
            property string shownKey: key

            // A new view fades in and slides up from 2.5 % below over 400 ms.
            onKeyChanged: {
                shownKey = key
                fade.restart()
            }
            ParallelAnimation {
                id: fade
                NumberAnimation { target: bodyHolder; property: "opacity"; from: 0; to: 1; duration: GameMotion.duration(400); easing.type: Easing.OutCubic }
                NumberAnimation { target: slide; property: "y"; from: bodyHolder.height * 0.025; to: 0; duration: GameMotion.duration(400); easing.type: Easing.OutCubic }
            }
            transform: Translate { id: slide }

            Loader {
                id: bodyLoader
                anchors.fill: parent
                sourceComponent: {
                    switch (bodyHolder.shownKey) {
                    case "offline-setup": return setupView
                    case "board": return boardView
                    case "connecting": return connectingView
                    case "failed": return failedView
                    }
                    return lobbyView
                }
            }
        }
    }

    Component {
        id: lobbyView
        GameLobbySection {
            timeControl: root.screenState.timeControl
            searching: root.screenState.searching
            opponent: root.screenState.opponent
            autoSearch: root.screenState.autoSearch
            stats: root.screenState.stats
            botLevel: root.screenState.botLevel
            seekMode: root.screenState.seekMode
            onTimeControlChosen: preset => root.screenState.chooseTimeControl(preset)
            onFindMatch: root.screenState.findMatch()
            onCancelSearch: root.screenState.cancelSearch()
            onOpponentChosen: kind => root.screenState.chooseOpponent(kind)
            onAutoSearchToggled: value => root.screenState.setAutoSearch(value)
            onBotLevelChosen: level => root.screenState.chooseBotLevel(level)
            onSeekModeChosen: mode => root.screenState.chooseSeekMode(mode)
            onBackHome: root.leave()
            onPlayOffline: root.screenState.openOfflineBotSetup()
        }
    }
    Component {
        id: setupView
        OfflineBotSetupView {
            level: root.screenState.offlineSetupLevel
            engineAvailable: root.screenState.engineAvailable
            onLevelChosen: level => root.screenState.chooseOfflineSetupLevel(level)
            onStart: root.screenState.startOfflineBot()
            onBack: root.screenState.closeOfflineBotSetup()
        }
    }
    Component {
        id: connectingView
        GameConnectingView { text: qsTr("Connecting…") }
    }
    Component {
        id: failedView
        GameConnectionFailedView {
            reconnecting: root.screenState.reconnecting
            onRetry: root.screenState.retryConnection()
            onPlayOffline: root.screenState.openOfflineBotSetup()
        }
    }
    Component {
        id: boardView
        GameBoardSection {
            controller: root.screenState.controller
            onMoveMade: (from, to, promotion) => root.screenState.move(from, to, promotion)
            onNewGame: root.screenState.newLocalGame()
            onFlip: root.screenState.flipBoard()
            onResign: root.screenState.controller.resign()
            onOfferDraw: root.screenState.controller.offerDraw()
            onAcceptDraw: root.screenState.controller.acceptDraw()
            onDeclineDraw: root.screenState.controller.declineDraw()
            onPlayAgain: root.screenState.newGameAfterResult()
            onAnalyse: pgn => root.analyse(pgn)
            onBackHome: root.leave()
        }
    }

    GameNotice {
        id: notice
        z: 10
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
    }

    // Centred on the board, so that it covers the finished position and not the side panel.
    GameOverDialog {
        id: gameOver
        parent: bodyLoader.item && bodyLoader.item.boardArea ? bodyLoader.item.boardArea
                                                              : Overlay.overlay
        onReportPlayer: report.ask()
        onBackHome: root.leave()
        onNewGame: root.screenState.newGameAfterResult()
    }

    ReportDialog {
        id: report
        parent: Overlay.overlay
        onSubmitted: reason => root.screenState.reportOpponent(reason)
    }
}
