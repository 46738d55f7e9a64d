import QtQuick
import QtQuick.Controls
import Brevane

// The leaderboard route: the player's own blitz line, the 10/100 choice and the ranked rows.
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

    ResponsiveShell {
        anchors.fill: parent
        maxContentWidth: 440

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

        ResultSection {
            visible: !boardState.loading && boardState.errorText === ""
            width: parent.width
            emptyText: qsTr("No rated games yet. Play a human match to appear here.")
            rows: boardState.entries
        }
    }
}
