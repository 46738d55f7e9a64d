import QtQuick
import QtQuick.Controls
import Brevane

// How a human opponent is matched; shown for the opponents "human" and "any" only.
Column {
    id: root

    property string opponent: "any"
    property string seekMode: "random"
    signal seekModeChosen(string mode)

    visible: opponent === "human" || opponent === "any"
    spacing: 8

    Label {
        text: qsTr("Matchmaking")
        font: Theme.titleSmall.font
        color: Theme.titleSmall.color
        Accessible.role: Accessible.Heading
    }
    GameSegments {
        width: root.width
        options: [{ value: "random", label: qsTr("Random") },
                  { value: "near", label: qsTr("Near my level") }]
        current: root.seekMode
        onChosen: value => root.seekModeChosen(value)
    }
}
