import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// Quick messages of an online game: the newest (at most 8) above the twelve chips. `messages`
// are labels, oldest first; `chips` a list of { code, label }.
ColumnLayout {
    id: root

    property var messages: []
    property var chips: []
    signal send(string code)

    spacing: 8

    Label {
        text: qsTr("Quick messages")
        font: Theme.titleSmall.font
        color: Theme.titleSmall.color
        Accessible.role: Accessible.Heading
    }
    ListView {
        Layout.fillWidth: true
        Layout.preferredHeight: 56
        visible: root.messages.length > 0
        clip: true
        model: root.messages.slice(-8)
        spacing: 2
        onCountChanged: positionViewAtEnd()
        delegate: Label {
            required property string modelData
            text: modelData
            font: Theme.bodyMedium.font
            color: Theme.colors.onSurface
        }
    }
    Flow {
        Layout.fillWidth: true
        spacing: 6
        Repeater {
            model: root.chips
            GameChip {
                required property var modelData
                text: modelData.label
                implicitHeight: 30
                onChosen: root.send(modelData.code)
            }
        }
    }
}
