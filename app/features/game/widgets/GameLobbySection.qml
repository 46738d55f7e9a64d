import QtQuick
import Brevane

// The lobby as the game screen embeds it: the matchmaking panel at the top centre, at most
// 1040 px wide.
Item {
    id: root

    property alias timeControl: panel.timeControl
    property alias searching: panel.searching
    property alias opponent: panel.opponent
    property alias autoSearch: panel.autoSearch
    property alias stats: panel.stats
    property alias botLevel: panel.botLevel
    property alias seekMode: panel.seekMode

    signal timeControlChosen(string preset)
    signal findMatch()
    signal cancelSearch()
    signal opponentChosen(string kind)
    signal autoSearchToggled(bool value)
    signal botLevelChosen(int level)
    signal seekModeChosen(string mode)
    signal backHome()
    signal playOffline()

    MatchmakingPanel {
        id: panel
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.topMargin: 16
        anchors.bottomMargin: 24
        width: Math.min(1040, root.width - 32)
        onTimeControlChosen: preset => root.timeControlChosen(preset)
        onFindMatch: root.findMatch()
        onCancelSearch: root.cancelSearch()
        onOpponentChosen: kind => root.opponentChosen(kind)
        onAutoSearchToggled: value => root.autoSearchToggled(value)
        onBotLevelChosen: level => root.botLevelChosen(level)
        onSeekModeChosen: mode => root.seekModeChosen(mode)
        onBackHome: root.backHome()
        onPlayOffline: root.playOffline()
    }
}
