import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// The lobby's choices: header, opponent, bot strength or matching mode, time control and
// automatic search. From 860 px of width the choices sit in two columns.
GridLayout {
    id: root

    property string timeControl
    property string opponent: "any"
    property bool autoSearch: false
    property var stats: null
    property int botLevel: 3
    property string seekMode: "random"

    signal timeControlChosen(string preset)
    signal opponentChosen(string kind)
    signal autoSearchToggled(bool value)
    signal botLevelChosen(int level)
    signal seekModeChosen(string mode)

    readonly property bool twoColumns: width >= 860
    columns: twoColumns ? 2 : 1
    columnSpacing: 24
    rowSpacing: 24

    ColumnLayout {
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.alignment: Qt.AlignTop
        spacing: 20

        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            BrandPicture {
                Layout.preferredWidth: 64
                Layout.preferredHeight: 64
                name: "bot-avatar"
                size: 64
                Accessible.ignored: true
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                Label {
                    text: qsTr("New game")
                    font: Theme.headlineMedium.font
                    color: Theme.colors.onSurface
                    Accessible.role: Accessible.Heading
                }
                LobbyStatsBar {
                    Layout.fillWidth: true
                    stats: root.stats
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            Label {
                text: qsTr("Opponent")
                font: Theme.titleSmall.font
                color: Theme.titleSmall.color
                Accessible.role: Accessible.Heading
            }
            GameSegments {
                Layout.fillWidth: true
                options: {
                    AppLocalizations.localeName
                    return ["any", "human", "bot"].map(
                        kind => ({ value: kind, label: MatchmakingPanelLabels.opponent(kind) }))
                }
                current: root.opponent
                onChosen: value => root.opponentChosen(value)
            }
            Label {
                Layout.fillWidth: true
                text: {
                    AppLocalizations.localeName
                    return MatchmakingPanelLabels.opponentDescription(root.opponent)
                }
                font: Theme.bodySmall.font
                color: Theme.colors.onSurfaceVariant
                wrapMode: Text.WordWrap
            }
        }

        BotDifficultySelector {
            Layout.fillWidth: true
            visible: root.opponent === "bot"
            level: root.botLevel
            onLevelChosen: level => root.botLevelChosen(level)
        }

        MatchSeekModeSelector {
            Layout.fillWidth: true
            opponent: root.opponent
            seekMode: root.seekMode
            onSeekModeChosen: mode => root.seekModeChosen(mode)
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.alignment: Qt.AlignTop
        spacing: 12

        Label {
            text: qsTr("Time control")
            font: Theme.titleSmall.font
            color: Theme.titleSmall.color
            Accessible.role: Accessible.Heading
        }
        Repeater {
            model: {
                AppLocalizations.localeName
                return MatchmakingPanelLabels.tempoGroups()
            }
            ColumnLayout {
                required property var modelData
                Layout.fillWidth: true
                spacing: 6
                RowLayout {
                    spacing: 6
                    GameIcon { name: modelData.icon; size: 14 }
                    Label {
                        text: modelData.label
                        font: Theme.labelMedium.font
                        color: Theme.colors.onSurfaceVariant
                    }
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    Repeater {
                        model: modelData.presets
                        GameChip {
                            required property string modelData
                            text: modelData
                            selected: modelData === root.timeControl
                            tip: {
                                AppLocalizations.localeName
                                return MatchmakingPanelLabels.timeControlTooltip(modelData)
                            }
                            onChosen: root.timeControlChosen(modelData)
                        }
                    }
                }
            }
        }
        AutoSearchRow {
            Layout.fillWidth: true
            Layout.topMargin: 8
            autoSearch: root.autoSearch
            onToggled: value => root.autoSearchToggled(value)
        }
    }
}
