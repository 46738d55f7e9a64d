import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// The lobby form and its actions, or the searching view while a search runs. The form scrolls;
// the actions stay below it.
Item {
    id: root

    property string timeControl
    property bool searching: false
    property string opponent: "any"
    property bool autoSearch: false
    property var stats: null
    property int botLevel: 3
    property string seekMode: "random"

    signal timeControlChosen(string preset)
    signal findMatch()
    signal cancelSearch()
    signal opponentChosen(string kind)
    signal autoSearchToggled(bool value)
    signal botLevelChosen(int level)
    signal seekModeChosen(string mode)
    signal backHome()
    signal playOffline()

    SearchingBody {
        anchors.fill: parent
        visible: root.searching
        opponent: root.opponent
        timeControl: root.timeControl
        stats: root.stats
        onCancelSearch: root.cancelSearch()
        onBackHome: root.backHome()
    }

    ColumnLayout {
        anchors.fill: parent
        visible: !root.searching
        spacing: 16

        ScrollView {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            // Where the form is taller than its room, the bar says there is more below.
            ScrollBar.vertical.policy: contentHeight > availableHeight ? ScrollBar.AlwaysOn
                                                                       : ScrollBar.AsNeeded
            LobbyForm {
                width: scroller.availableWidth
                timeControl: root.timeControl
                opponent: root.opponent
                autoSearch: root.autoSearch
                stats: root.stats
                botLevel: root.botLevel
                seekMode: root.seekMode
                onTimeControlChosen: preset => root.timeControlChosen(preset)
                onOpponentChosen: kind => root.opponentChosen(kind)
                onAutoSearchToggled: value => root.autoSearchToggled(value)
                onBotLevelChosen: level => root.botLevelChosen(level)
                onSeekModeChosen: mode => root.seekModeChosen(mode)
            }
        }
        AppButton {
            Layout.fillWidth: true
            Layout.preferredHeight: 52
            text: qsTr("Find a match")
            iconName: "play_arrow"
            onClicked: root.findMatch()
        }
        // Side by side where they fit, so that a short window leaves the form more room.
        GridLayout {
            Layout.fillWidth: true
            columns: root.width >= 480 ? 2 : 1
            columnSpacing: 16
            rowSpacing: 8
            AppButton {
                Layout.fillWidth: true
                Layout.preferredHeight: 52
                text: qsTr("Back to home")
                kind: "outlined"
                iconName: "arrow_back"
                onClicked: root.backHome()
            }
            AppButton {
                Layout.alignment: Qt.AlignHCenter
                kind: "text"
                text: qsTr("Play offline instead")
                onClicked: root.playOffline()
            }
        }
    }
}
