import QtQuick
import QtQuick.Controls
import Brevane

// The board between the two player cards. Wide: a centred column as wide as
// clamp(H − 2 × (gap + 72), 240, W); narrow: the full width, padded 4 in landscape.
Item {
    id: root

    required property GameBoardState board
    required property GameController controller
    property bool compact: false
    property bool portrait: false
    property bool landscape: false
    signal moveMade(int from, int to, string promotion)

    readonly property real gap: compact || portrait ? 4 : 8
    readonly property real padding: landscape ? 4 : 0
    readonly property real columnWidth: compact || portrait
                                        ? width - 2 * padding
                                        : Math.max(240, Math.min(width, height - 2 * (gap + 72)))

    Column {
        x: (root.width - width) / 2
        y: root.padding
        width: root.columnWidth
        height: root.height - 2 * root.padding
        spacing: root.gap

        PlayerCard {
            id: opponentCard
            objectName: "opponent-card"
            width: parent.width
            name: root.board.opponentName
            clockText: root.board.opponentClock
            clockLow: root.board.opponentClockLow
            active: root.board.opponentActive
            ratingText: root.board.opponentRatingText
            compact: root.compact
            portrait: root.portrait
            offlineIndicator: root.board.offlineIndicator
        }
        Item {
            id: boardArea
            width: parent.width
            height: parent.height - opponentCard.height - userCard.height - 2 * root.gap
            BoardWithCoordinates {
                anchors.centerIn: parent
                side: Math.max(0, Math.min(boardArea.width, boardArea.height - 8))
                controller: root.controller
                onMoveMade: (from, to, promotion) => root.moveMade(from, to, promotion)
            }
        }
        PlayerCard {
            id: userCard
            objectName: "user-card"
            width: parent.width
            name: qsTr("You")
            clockText: root.board.userClock
            clockLow: root.board.userClockLow
            active: root.board.userActive
            ratingText: root.board.userRatingText
            compact: root.compact
            portrait: root.portrait
        }
    }
}
