import QtQuick
import QtQuick.Controls
import Brevane

// A small round button showing only an icon; its text is the tooltip and the accessible name.
AbstractButton {
    id: root

    property string iconName
    property color iconColor: Theme.colors.onSurface

    implicitWidth: 36
    implicitHeight: 36
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: root.clicked()

    ToolTip.visible: hovered || visualFocus
    ToolTip.delay: 400
    ToolTip.text: text

    background: Rectangle {
        radius: width / 2
        color: root.down ? Qt.rgba(root.iconColor.r, root.iconColor.g, root.iconColor.b, 0.16)
             : root.hovered ? Qt.rgba(root.iconColor.r, root.iconColor.g, root.iconColor.b, 0.08)
             : "transparent"
        border.width: root.visualFocus ? 2 : 0
        border.color: Theme.colors.primary
    }
    contentItem: GameIcon {
        name: root.iconName
        size: 16
        color: root.iconColor
    }
}
