import QtQuick
import QtQuick.Controls
import Brevane

// The game on screen: the board column, the side panel, the portrait strip and the toast, in the
// layout that suits the area.
Item {
    id: root

    required property GameController controller
    signal moveMade(int from, int to, string promotion)
    signal newGame()
    signal flip()
    signal resign()
    signal offerDraw()
    signal acceptDraw()
    signal declineDraw()
    signal playAgain()
    signal analyse(string pgn)
    signal backHome()

    readonly property GameBoardState board: boardState
    readonly property alias resignDialog: resignDialog
    // Where the board and the player cards stand: the result dialog is centred on it.
    readonly property Item boardArea: layout.boardArea

    GameBoardState {
        id: boardState
        controller: root.controller
        width: root.width
        height: root.height
    }

    GameLayout {
        id: layout
        anchors.fill: parent
        layout: boardState.layout
        stripIconsShown: boardState.stripActionsShown
        stripIconsWidth: stripIcons.implicitWidth
    }

    // The board column starts below the toast, so a banner never hides a player card.
    BoardColumn {
        parent: layout.boardArea
        anchors.fill: parent
        anchors.topMargin: toast.occupiedHeight
        board: boardState
        controller: root.controller
        compact: !boardState.wide
        portrait: boardState.portrait
        landscape: boardState.landscape
        onMoveMade: (from, to, promotion) => root.moveMade(from, to, promotion)
    }

    GameSidePanel {
        parent: layout.sideArea
        anchors.fill: parent
        board: boardState
        controller: root.controller
        onNewGame: root.newGame()
        onFlip: root.flip()
        onResign: resignDialog.confirmThen()
        onOfferDraw: root.offerDraw()
        onAcceptDraw: root.acceptDraw()
        onDeclineDraw: root.declineDraw()
        onPlayAgain: root.playAgain()
        onAnalyse: root.analyse(boardState.finishedGamePgn())
        onBackHome: root.backHome()
    }

    PortraitSideStrip {
        parent: layout.stripArea
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 8
        visible: boardState.portrait
        lastMove: boardState.lastMove
    }

    GameStripActionIcons {
        id: stripIcons
        parent: layout.stripIconsArea
        anchors.verticalCenter: parent.verticalCenter
        visible: boardState.stripActionsShown
        actions: boardState.actions
        onAbort: root.controller.abort()
        onTakeBack: root.controller.takeBack()
        onResign: resignDialog.confirmThen()
        onOfferDraw: root.offerDraw()
        onPlayAgain: root.playAgain()
        onAnalyse: root.analyse(boardState.finishedGamePgn())
        onBackHome: root.backHome()
    }

    GameStatusToastOverlay {
        id: toast
        parent: layout.toastArea
        anchors.fill: parent
        banner: boardState.toast === "draw" ? drawToast
              : boardState.toast === "offline" ? offlineToast
              : boardState.toast === "reconnect" ? reconnectToast : null
    }

    Component {
        id: drawToast
        DrawOfferBanner {
            phase: boardState.drawOfferPhase
            onAccept: root.acceptDraw()
            onDecline: root.declineDraw()
        }
    }
    Component {
        id: offlineToast
        GameOfflineBanner { onDismiss: boardState.offlineBannerDismissed = true }
    }
    Component {
        id: reconnectToast
        GameReconnectBanner { connectionLabel: boardState.connectionLabel }
    }

    ResignConfirmDialog {
        id: resignDialog
        parent: Overlay.overlay
        onConfirmed: root.resign()
    }
}
