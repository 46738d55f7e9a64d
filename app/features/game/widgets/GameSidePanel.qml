import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// The side panel: status header, title, the tabs (moves, the bot, quick chat), the draw offer
// banner on wide windows, and the action row (after the result: new game, analyse, home), in a
// card as high as the room it gets.
Rectangle {
    id: root

    required property GameBoardState board
    required property GameController controller
    signal newGame()
    signal flip()
    signal resign()
    signal offerDraw()
    signal acceptDraw()
    signal declineDraw()
    signal playAgain()
    signal analyse()
    signal backHome()

    implicitHeight: 560
    radius: 24
    color: Theme.cardColor
    border.color: Qt.rgba(Theme.colors.outline.r, Theme.colors.outline.g, Theme.colors.outline.b, 0.6)

    // A soft shadow under the card.
    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 4
        anchors.leftMargin: 2
        anchors.rightMargin: -2
        anchors.bottomMargin: -6
        z: -1
        radius: parent.radius
        color: Qt.rgba(Theme.colors.shadow.r, Theme.colors.shadow.g, Theme.colors.shadow.b, 0.18)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        GameStatusHeader {
            Layout.fillWidth: true
            visible: root.board.statusHeaderShown
            timeControlText: root.board.timeControlText
            statusText: root.board.statusText
            whiteClock: root.board.whiteClock
            blackClock: root.board.blackClock
            whiteLow: root.board.whiteClockLow
            blackLow: root.board.blackClockLow
            whiteActive: root.board.whiteActive
            blackActive: root.board.blackActive
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            GameIcon { name: root.board.panelIcon; size: 18; color: Theme.colors.primary }
            Label {
                Layout.fillWidth: true
                text: root.board.panelTitle
                font: Theme.titleMedium.font
                color: Theme.colors.onSurface
                elide: Text.ElideRight
                Accessible.role: Accessible.Heading
            }
        }

        TabBar {
            id: tabBar
            Layout.fillWidth: true
            Layout.preferredHeight: 40
            visible: root.board.tabs.length > 1
            background: Rectangle {
                color: "transparent"
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: Theme.colors.outlineVariant
                }
            }
            Repeater {
                model: root.board.tabs
                TabButton {
                    id: tab
                    required property string modelData
                    required property int index
                    readonly property string iconName: modelData === "moves" ? "agenda"
                                                     : modelData === "opponent" ? "robot" : "chat"
                    height: 40
                    text: modelData === "moves" ? qsTr("Moves")
                        : modelData === "opponent" ? qsTr("Opponent") : qsTr("Chat")
                    Accessible.role: Accessible.PageTab
                    Accessible.name: text
                    Accessible.onPressAction: tabBar.currentIndex = index
                    background: Rectangle {
                        color: tab.hovered ? Theme.hoverColor : "transparent"
                        border.width: tab.visualFocus ? 2 : 0
                        border.color: Theme.colors.primary
                        Rectangle {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 2
                            visible: tab.checked
                            color: Theme.colors.primary
                        }
                    }
                    contentItem: Row {
                        spacing: 6
                        Item { width: Math.max(0, (tab.availableWidth - tabIcon.width - tabLabel.implicitWidth - 6) / 2); height: 1 }
                        GameIcon {
                            id: tabIcon
                            anchors.verticalCenter: parent.verticalCenter
                            name: tab.iconName
                            size: 15
                            color: tab.checked ? Theme.colors.primary : Theme.colors.onSurfaceVariant
                        }
                        Label {
                            id: tabLabel
                            anchors.verticalCenter: parent.verticalCenter
                            text: tab.text
                            font: Theme.labelLarge.font
                            color: tab.checked ? Theme.colors.primary : Theme.colors.onSurfaceVariant
                            elide: Text.ElideRight
                        }
                    }
                }
            }
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: Math.min(tabBar.currentIndex, root.board.tabs.length - 1)
            Repeater {
                model: root.board.tabs
                Loader {
                    required property string modelData
                    sourceComponent: modelData === "moves" ? movesPage
                                   : modelData === "opponent" ? botPage : chatPage
                }
            }
        }

        DrawOfferBanner {
            Layout.fillWidth: true
            visible: root.board.sideDrawBanner
            phase: root.board.drawOfferPhase
            onAccept: root.acceptDraw()
            onDecline: root.declineDraw()
        }

        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.colors.outlineVariant }

        GameActionRow {
            Layout.fillWidth: true
            actions: root.board.actions
            onAbort: root.controller.abort()
            onTakeBack: root.controller.takeBack()
            onNewGame: root.newGame()
            onFlip: root.flip()
            onResign: root.resign()
            onOfferDraw: root.offerDraw()
            onPlayAgain: root.playAgain()
            onAnalyse: root.analyse()
            onBackHome: root.backHome()
        }
    }

    Component {
        id: movesPage
        MoveList {
            rows: root.board.moveRows
            moveCount: root.board.moveCount
            scrollable: root.board.wide
            canBack: root.board.canViewBack
            canForward: root.board.canViewForward
            backToGameShown: root.board.backToGameShown
            viewingText: root.board.viewingText
            onViewPly: ply => root.controller.viewPly(ply)
            onBack: root.controller.viewBack()
            onForward: root.controller.viewForward()
            onStart: root.controller.viewStart()
            onLive: root.controller.viewLive()
        }
    }
    Component {
        id: botPage
        ScrollView {
            contentWidth: availableWidth
            BotAvatarPanel {
                width: parent ? parent.width : 0
                lineText: root.board.botLine
                lineKey: root.board.botLineKey
            }
        }
    }
    Component {
        id: chatPage
        ScrollView {
            contentWidth: availableWidth
            QuickChatPanel {
                width: parent ? parent.width : 0
                messages: root.board.chatMessages
                chips: root.board.chatChips
                onSend: code => root.controller.sendQuickChat(code)
            }
        }
    }
}
