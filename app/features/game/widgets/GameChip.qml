import QtQuick
import QtQuick.Controls
import Brevane

// A selectable chip. Tapping an unselected chip raises `chosen`; tapping the selected one does
// nothing. `tip`, when given, shows after the pointer has rested on the chip for 400 ms.
AbstractButton {
    id: root

    property bool selected: false
    property string tip

    signal chosen()

    checkable: false
    checked: selected
    implicitHeight: 34
    implicitWidth: label.implicitWidth + 28
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.RadioButton
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.onPressAction: if (!selected) root.chosen()
    Accessible.onToggleAction: if (!selected) root.chosen()

    onClicked: if (!selected) root.chosen()

    ToolTip.visible: tip.length > 0 && hovered
    ToolTip.delay: 400
    ToolTip.text: tip

    background: Rectangle {
        radius: Theme.chipRadius
        color: root.selected ? Theme.chipSelectedFill
             : root.hovered ? Theme.hoverColor : "transparent"
        border.width: 1
        border.color: root.selected ? Theme.colors.primary : Theme.colors.outlineVariant
        FocusRing { shown: root.visualFocus; baseRadius: parent.radius }
    }
    contentItem: Label {
        id: label
        text: root.text
        font: Theme.labelLarge.font
        color: root.selected ? Theme.colors.onSecondaryContainer : Theme.colors.onSurface
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
