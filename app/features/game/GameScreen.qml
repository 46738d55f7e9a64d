import QtQuick
import QtQuick.Controls
import Brevane

// The game route: the lobby, the connection views, the offline setup or the board section, with
// notices and the result dialog. The decisions are GameScreenState's; this page lays them out.
Page {
    id: root
    objectName: "gameScreen"

    readonly property GameScreenState state: screenState
    readonly property bool wide: width >= 1000

    background: Rectangle { color: Theme.colors.surface }

    GameScreenState {
        id: screenState
        app: BrevaneApp
        onNotice: (text, milliseconds) => notice.show(text, milliseconds)
        onResultReady: (result, reason, rating, report) =>
                       gameOver.present(result, reason, rating, report)
        onLeaveRequested: root.leave()
    }

    // Back to the home route: pop until "/home" or the first route.
    function leave() {
        const stack = root.StackView.view
        if (!stack) return
        let target = stack.get(0)
        for (let i = stack.depth - 1; i >= 0; --i) {
            if (stack.get(i).routeName === "/home") {
                target = stack.get(i)
                break
            }
        }
        stack.pop(target)
    }

    GameConnectionBar {
        id: bar
        visible: root.wide
        anchors.left: parent.left
        anchors.right: parent.right
        title: qsTr("Game")
        connectionLabel: screenState.connectionLabel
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
            anchors.fill: parent
            readonly property string key: screenState.bodyKey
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
            timeControl: screenState.timeControl
            searching: screenState.searching
            opponent: screenState.opponent
            autoSearch: screenState.autoSearch
            stats: screenState.stats
            botLevel: screenState.botLevel
            seekMode: screenState.seekMode
            onTimeControlChosen: preset => screenState.chooseTimeControl(preset)
            onFindMatch: screenState.findMatch()
            onCancelSearch: screenState.cancelSearch()
            onOpponentChosen: kind => screenState.chooseOpponent(kind)
            onAutoSearchToggled: value => screenState.setAutoSearch(value)
            onBotLevelChosen: level => screenState.chooseBotLevel(level)
            onSeekModeChosen: mode => screenState.chooseSeekMode(mode)
            onBackHome: root.leave()
            onPlayOffline: screenState.openOfflineBotSetup()
        }
    }
    Component {
        id: setupView
        OfflineBotSetupView {
            level: screenState.offlineSetupLevel
            engineAvailable: screenState.engineAvailable
            onLevelChosen: level => screenState.chooseOfflineSetupLevel(level)
            onStart: screenState.startOfflineBot()
            onBack: screenState.closeOfflineBotSetup()
        }
    }
    Component {
        id: connectingView
        GameConnectingView { text: qsTr("Connecting…") }
    }
    Component {
        id: failedView
        GameConnectionFailedView {
            reconnecting: screenState.reconnecting
            onRetry: screenState.retryConnection()
            onPlayOffline: screenState.openOfflineBotSetup()
        }
    }
    Component {
        id: boardView
        GameBoardSection {
            controller: screenState.controller
            onMoveMade: (from, to, promotion) => screenState.move(from, to, promotion)
            onNewGame: screenState.newLocalGame()
            onFlip: screenState.flipBoard()
            onResign: screenState.controller.resign()
            onOfferDraw: screenState.controller.offerDraw()
            onAcceptDraw: screenState.controller.acceptDraw()
            onDeclineDraw: screenState.controller.declineDraw()
        }
    }

    GameNotice {
        id: notice
        z: 10
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
    }

    GameOverDialog {
        id: gameOver
        parent: Overlay.overlay
        onReportPlayer: report.ask()
        onBackHome: root.leave()
        onNewGame: screenState.newGameAfterResult()
    }

    ReportDialog {
        id: report
        parent: Overlay.overlay
        onSubmitted: reason => screenState.reportOpponent(reason)
    }
}
