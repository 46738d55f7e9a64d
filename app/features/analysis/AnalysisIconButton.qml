import QtQuick
import QtQuick.Controls
import Brevane

// A round button showing one of the bundled icons; its text is the tooltip and the accessible
// name.
AbstractButton {
    id: root

    property string iconName
    property color iconColor: Theme.colors.onSurface

    implicitWidth: 40
    implicitHeight: 40
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: if (root.enabled) root.clicked()
    Keys.onReturnPressed: if (root.enabled) root.clicked()
    Keys.onEnterPressed: if (root.enabled) root.clicked()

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
    contentItem: Item {
        AppIcon {
            anchors.centerIn: parent
            name: root.iconName
            size: 24
            color: root.iconColor
            opacity: root.enabled ? 1 : 0.38
        }
    }
}
