import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// A single-choice segmented control. `options` is a list of { value, label }; choosing a
// segment other than the current one raises `chosen` with its value.
Rectangle {
    id: root

    property var options: []
    property string current
    signal chosen(string value)

    implicitHeight: 40
    implicitWidth: row.implicitWidth + 8
    radius: Theme.fieldRadius
    color: "transparent"
    border.color: Theme.colors.outlineVariant

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 3
        spacing: 3
        Repeater {
            model: root.options
            AbstractButton {
                id: segment
                required property var modelData
                readonly property bool selected: modelData.value === root.current
                Layout.fillWidth: true
                Layout.fillHeight: true
                implicitWidth: segLabel.implicitWidth + 24
                text: modelData.label
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.RadioButton
                Accessible.name: text
                Accessible.checkable: true
                Accessible.checked: selected
                Accessible.onPressAction: if (!selected) root.chosen(modelData.value)
                Accessible.onToggleAction: if (!selected) root.chosen(modelData.value)
                onClicked: if (!selected) root.chosen(modelData.value)
                background: Rectangle {
                    radius: Theme.fieldRadius - 2
                    color: segment.selected ? Theme.segmentSelectedFill
                         : segment.hovered ? Theme.hoverColor : "transparent"
                    border.width: segment.selected ? 1 : 0
                    border.color: Theme.segmentSelectedBorder
                    FocusRing { shown: segment.visualFocus; baseRadius: parent.radius }
                }
                contentItem: Label {
                    id: segLabel
                    text: segment.text
                    font: Theme.labelLarge.font
                    color: segment.selected ? Theme.colors.onSurface
                                            : Theme.segmentUnselectedText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
            }
        }
    }
}
