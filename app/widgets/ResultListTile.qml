import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// One row of a results list: an optional leading text, a title, a subtitle and a trailing value.
Item {
    id: tile

    property string leading
    property string title
    property string subtitle
    property string trailing
    property bool strongTrailing: false
    // A row that opens something: clickable, focusable and pressed by Enter or Space.
    property bool activatable: false
    signal activated()

    implicitHeight: Math.max(56, column.implicitHeight + 16)
    Accessible.role: activatable ? Accessible.Button : Accessible.ListItem
    Accessible.onPressAction: if (activatable) tile.activated()
    activeFocusOnTab: activatable
    Keys.onReturnPressed: if (activatable) tile.activated()
    Keys.onEnterPressed: if (activatable) tile.activated()
    Keys.onSpacePressed: if (activatable) tile.activated()

    Rectangle {
        anchors.fill: parent
        radius: 12
        visible: tile.activatable
        color: tapArea.containsMouse ? Theme.hoverColor : "transparent"
        border.width: tile.activeFocus ? 2 : 0
        border.color: Theme.colors.primary
    }
    MouseArea {
        id: tapArea
        anchors.fill: parent
        enabled: tile.activatable
        hoverEnabled: true
        cursorShape: tile.activatable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: tile.activated()
    }
    Accessible.name: [leading, title, subtitle, trailing].filter(t => t !== "").join(", ")

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 12
        Label {
            visible: tile.leading !== ""
            Layout.preferredWidth: 44
            text: tile.leading
            font: Theme.labelLarge.font
            color: Theme.colors.onSurfaceVariant
        }
        ColumnLayout {
            id: column
            Layout.fillWidth: true
            spacing: 2
            Label {
                Layout.fillWidth: true
                text: tile.title
                font: Theme.titleSmall.font
                color: Theme.colors.onSurface
                elide: Text.ElideRight
            }
            Label {
                Layout.fillWidth: true
                visible: text !== ""
                text: tile.subtitle
                font: Theme.bodySmall.font
                color: Theme.colors.onSurfaceVariant
                elide: Text.ElideRight
            }
        }
        Label {
            text: tile.trailing
            font.family: Theme.titleMedium.font.family
            font.pixelSize: Theme.titleMedium.font.pixelSize
            font.weight: tile.strongTrailing ? Font.DemiBold : Font.Medium
            color: Theme.colors.onSurface
        }
    }
}
