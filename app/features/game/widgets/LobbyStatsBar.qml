import QtQuick
import QtQuick.Controls
import Brevane

// The service's live numbers as chips; nothing without statistics. `stats` is an object with
// onl, q, ag and tg, or null.
Flow {
    id: root

    property var stats: null

    visible: stats !== null && stats !== undefined
    // Runs 8 apart; with each chip's end padding the chips stand 24 apart.
    spacing: 8

    readonly property var chips: !visible ? [] : [
        { icon: "person", label: qsTr("Online"), count: stats.onl, shown: true },
        { icon: "hourglass", label: qsTr("In queue"), count: stats.q, shown: stats.q >= 1 },
        { icon: "game", label: qsTr("Live games"), count: stats.ag, shown: stats.ag >= 1 },
        { icon: "history", label: qsTr("Games played"), count: stats.tg, shown: true }
    ].filter(chip => chip.shown)

    Repeater {
        model: root.chips
        Row {
            required property var modelData
            spacing: 6
            rightPadding: 16
            Accessible.role: Accessible.StaticText
            Accessible.name: modelData.label + ": " + modelData.count
            GameIcon { name: modelData.icon; size: 14 }
            Label {
                text: modelData.label + " " + modelData.count
                font: Theme.labelMedium.font
                color: Theme.colors.onSurfaceVariant
                Accessible.ignored: true
            }
        }
    }
}
