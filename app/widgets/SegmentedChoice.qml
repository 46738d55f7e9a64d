import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// One-of-several choice: `options` is a list of { value, label }; the selected segment shows a
// check mark. Choosing a segment emits `chosen(value)`; the selection cannot be cleared.
RowLayout {
    id: choice

    property var options: []
    property string selected
    signal chosen(string value)

    spacing: 0

    Repeater {
        model: choice.options
        delegate: AbstractButton {
            id: segment
            required property var modelData
            required property int index
            readonly property bool isSelected: modelData.value === choice.selected

            Layout.fillWidth: true
            implicitHeight: 44
            text: modelData.label
            checkable: true
            checked: isSelected
            Accessible.role: Accessible.RadioButton
            Accessible.name: text
            Accessible.checked: isSelected
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: {
                checked = Qt.binding(function() { return segment.isSelected })
                if (!isSelected)
                    choice.chosen(modelData.value)
            }

            background: Rectangle {
                color: segment.isSelected ? Qt.rgba(Theme.colors.primary.r, Theme.colors.primary.g, Theme.colors.primary.b, 0.16)
                                          : "transparent"
                border.width: segment.isSelected ? 1.5 : 1
                border.color: segment.isSelected ? Qt.rgba(Theme.colors.primary.r, Theme.colors.primary.g, Theme.colors.primary.b, 0.7)
                                                 : Theme.colors.outline
                radius: 22
                Rectangle {
                    anchors.fill: parent
                    anchors.margins: -3
                    radius: 25
                    visible: segment.visualFocus
                    color: "transparent"
                    border.width: 2
                    border.color: Theme.colors.primary
                }
            }
            contentItem: RowLayout {
                spacing: 6
                Item { Layout.fillWidth: true }
                AppIcon {
                    visible: segment.isSelected
                    name: "check"
                    size: 18
                    color: Theme.colors.primary
                }
                Label {
                    text: segment.text
                    font: Theme.labelLarge.font
                    color: segment.isSelected ? Theme.colors.primary
                                              : Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.8)
                    elide: Text.ElideRight
                }
                Item { Layout.fillWidth: true }
            }
        }
    }
}
