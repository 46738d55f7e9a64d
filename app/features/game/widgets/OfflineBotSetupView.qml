import QtQuick
import QtQuick.Controls
import Brevane

// Before an offline bot game: the strength, and "Start game" while the engine is available.
GameCenteredContent {
    id: root

    property int level: 3
    property bool engineAvailable: true
    signal levelChosen(int level)
    signal start()
    signal back()

    Label {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: qsTr("Offline bot")
        font: Theme.headlineMedium.font
        color: Theme.colors.onSurface
        Accessible.role: Accessible.Heading
    }
    Label {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: qsTr("Choose bot strength. You play as White; the bot plays Black.")
        font: Theme.bodyMedium.font
        color: Theme.colors.onSurfaceVariant
        wrapMode: Text.WordWrap
    }
    BotDifficultySelector {
        width: parent.width
        level: root.level
        onLevelChosen: level => root.levelChosen(level)
    }
    Label {
        width: parent.width
        visible: !root.engineAvailable
        horizontalAlignment: Text.AlignHCenter
        text: qsTr("Offline bot is not available on this device.")
        font: Theme.bodyMedium.font
        color: Theme.colors.error
        wrapMode: Text.WordWrap
    }
    AppButton {
        width: parent.width
        height: 52
        text: qsTr("Start game")
        iconName: "play_arrow"
        enabled: root.engineAvailable
        onClicked: root.start()
    }
    AppButton {
        anchors.horizontalCenter: parent.horizontalCenter
        kind: "text"
        iconName: "arrow_back"
        text: qsTr("Back")
        onClicked: root.back()
    }
}
