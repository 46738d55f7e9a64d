import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// The six visual styles as cards with a board swatch each; tapping one chooses it.
GridLayout {
    id: picker

    required property AppSettings settings
    required property int pickerColumns
    required property SettingsScreenState rules

    columns: pickerColumns
    columnSpacing: 8
    rowSpacing: 8

    Repeater {
        model: Theme.styleNames()
        delegate: AbstractButton {
            id: card
            required property string modelData
            readonly property bool isSelected: picker.settings.appThemeStyle === modelData
            readonly property var squares: picker.rules ? picker.rules.swatch(modelData, picker.settings.boardStyle)
                                                             : ["transparent", "transparent"]

            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(52, width / 2.1)
            Layout.preferredWidth: 1
            text: Theme.styleLabel(modelData)
            checkable: true
            checked: isSelected
            Accessible.role: Accessible.RadioButton
            Accessible.name: text
            Accessible.checked: isSelected
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: {
                checked = Qt.binding(function() { return card.isSelected })
                picker.settings.appThemeStyle = modelData
            }

            background: Rectangle {
                radius: 12
                color: card.isSelected ? Theme.colors.primaryContainer : Theme.colors.surfaceContainerHigh
                border.width: card.isSelected ? 2 : 1
                border.color: card.isSelected ? Theme.colors.primary : Theme.colors.outlineVariant
                FocusRing { shown: card.visualFocus; baseRadius: parent.radius }
            }
            contentItem: RowLayout {
                spacing: 10
                // The swatch: light, dark / dark, light.
                Grid {
                    columns: 2
                    Layout.leftMargin: 4
                    Repeater {
                        model: [0, 1, 1, 0]
                        Rectangle {
                            required property int modelData
                            width: 12
                            height: 12
                            color: modelData === 0 ? card.squares[0] : card.squares[1]
                        }
                    }
                    layer.enabled: true
                }
                Label {
                    Layout.fillWidth: true
                    text: card.text
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.family: Theme.labelLarge.font.family
                    font.pixelSize: Theme.labelLarge.font.pixelSize
                    font.weight: card.isSelected ? Font.DemiBold : Font.Normal
                    color: card.isSelected ? Theme.colors.onPrimaryContainer : Theme.colors.onSurface
                }
                AppIcon {
                    visible: card.isSelected
                    name: "check_circle"
                    size: 18
                    color: Theme.colors.primary
                }
            }
        }
    }
}
