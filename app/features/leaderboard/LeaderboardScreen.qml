import QtQuick
import QtQuick.Controls
import Brevane

// The leaderboard route: the player's own blitz line, the 10/100 choice and the ranked rows.
// The rows are a list that makes each row as it scrolls into view; what stands above them is
// the list's header, so the whole page scrolls as one.
AppPageScaffold {
    id: screen
    objectName: "leaderboardScreen"

    property AccountSession session
    property AppSettings settings

    title: qsTr("Leaderboard")

    LeaderboardScreenState {
        id: boardState
        objectName: "leaderboardState"
        session: screen.session
    }
    Component.onCompleted: boardState.load()

    // F5 reloads the screen, as pulling it down does.
    Shortcut {
        sequences: [StandardKey.Refresh]
        enabled: screen.visible
        onActivated: boardState.load()
    }

    readonly property bool showsRows: !boardState.loading && boardState.errorText === ""
    readonly property color lineColor: Qt.rgba(Theme.colors.outline.r, Theme.colors.outline.g,
                                               Theme.colors.outline.b, 0.3)

    ListView {
        id: rows
        objectName: "leaderboardRows"
        anchors.fill: parent

        // The card's inner margin above the first row and below the last.
        readonly property real cardInset: 4
        readonly property var padding: AppTokens.screenPadding(width)
        readonly property real columnWidth: Math.min(width - 2 * padding.horizontal, 440)
        readonly property real columnX: (width - columnWidth) / 2

        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        FocusFollower { flickable: rows }
        Accessible.role: Accessible.List
        Accessible.name: screen.title

        model: screen.showsRows ? boardState.entries : []

        header: Column {
            x: rows.columnX
            width: rows.columnWidth
            topPadding: rows.padding.vertical
            bottomPadding: 16 + rows.cardInset
            spacing: 16

            Column {
                visible: boardState.playerLine !== ""
                width: parent.width
                spacing: 2
                Label {
                    objectName: "leaderboardPlayerLine"
                    text: boardState.playerLine
                    font: Theme.headlineMedium.font
                    color: Theme.colors.primary
                }
                Label {
                    visible: boardState.playerProvisional
                    text: qsTr("Provisional")
                    font: Theme.bodyMedium.font
                    color: Theme.colors.onSurfaceVariant
                }
            }

            SegmentedChoice {
                objectName: "leaderboardLimit"
                width: parent.width
                options: [{ value: "10", label: qsTr("Top 10") }, { value: "100", label: qsTr("Top 100") }]
                selected: String(boardState.limit)
                onChosen: value => boardState.setLimit(Number(value))
            }

            BusyIndicator {
                visible: boardState.loading
                running: visible
                anchors.horizontalCenter: parent.horizontalCenter
            }

            Column {
                visible: !boardState.loading && boardState.errorText !== ""
                width: parent.width
                spacing: 12
                Label {
                    objectName: "leaderboardError"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: boardState.errorText
                    font: Theme.bodyLarge.font
                    color: Theme.colors.onSurface
                }
                AppButton {
                    anchors.horizontalCenter: parent.horizontalCenter
                    kind: "outlined"
                    text: qsTr("Try again")
                    onClicked: boardState.load()
                }
            }

            Label {
                visible: screen.showsRows && boardState.entries.length === 0
                width: parent.width
                wrapMode: Text.Wrap
                text: qsTr("No rated games yet. Play a human match to appear here.")
                font: Theme.bodyMedium.font
                color: Theme.colors.onSurfaceVariant
            }
        }

        footer: Item {
            width: rows.width
            height: rows.cardInset + rows.padding.vertical
        }

        // The card behind the rows, from just above the first to just below the last.
        Rectangle {
            parent: rows.contentItem
            z: -1
            visible: rows.count > 0
            x: rows.columnX
            y: -rows.cardInset
            width: rows.columnWidth
            height: rows.contentHeight - (rows.headerItem ? rows.headerItem.height : 0)
                    - (rows.footerItem ? rows.footerItem.height : 0) + 2 * rows.cardInset
            radius: 16
            color: Theme.colors.surfaceContainerHigh
            border.color: Qt.rgba(Theme.colors.outline.r, Theme.colors.outline.g, Theme.colors.outline.b, 0.35)
        }

        delegate: ResultListTile {
            required property var modelData
            required property int index
            objectName: "leaderboardRow" + index
            x: rows.columnX
            width: rows.columnWidth
            leading: modelData.rank
            title: modelData.title
            subtitle: modelData.subtitle
            trailing: modelData.trailing
            strongTrailing: true

            Rectangle {
                visible: index > 0
                x: 16
                width: parent.width - 32
                height: 1
                color: screen.lineColor
            }
        }
    }
}
