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

    implicitHeight: Math.max(56, column.implicitHeight + 16)
    Accessible.role: Accessible.ListItem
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
