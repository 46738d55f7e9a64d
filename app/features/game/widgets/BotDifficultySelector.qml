import QtQuick
import QtQuick.Controls
import Brevane

// The seven bot levels as chips, "Label · ~rating", the current one selected.
Column {
    id: root

    property int level: 3
    signal levelChosen(int level)

    spacing: 8

    Label {
        text: qsTr("Bot strength")
        font: Theme.titleSmall.font
        color: Theme.titleSmall.color
        Accessible.role: Accessible.Heading
    }
    Flow {
        width: root.width
        spacing: 8
        Repeater {
            model: 7
            GameChip {
                required property int index
                readonly property int chipLevel: index + 1
                text: {
                    AppLocalizations.localeName
                    return MatchmakingPanelLabels.botChipText(chipLevel)
                }
                selected: chipLevel === root.level
                onChosen: root.levelChosen(chipLevel)
            }
        }
    }
}
