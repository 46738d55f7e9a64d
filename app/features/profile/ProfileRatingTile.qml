import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// One category of the profile's ratings: icon and label, the rating large, and a detail line.
Rectangle {
    id: tile

    property var tileData: ({})

    implicitHeight: column.implicitHeight + 32
    radius: 16
    color: Theme.colors.surfaceContainerHigh
    border.color: Qt.rgba(Theme.colors.outline.r, Theme.colors.outline.g, Theme.colors.outline.b, 0.35)
    Accessible.role: Accessible.StaticText
    Accessible.name: tileData.label + ", " + tileData.value + ", " + tileData.line

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: tile.width - 32
        spacing: 6
        RowLayout {
            spacing: 8
            AppIcon { name: tile.tileData.icon; size: 20; color: Theme.colors.primary }
            Label {
                Layout.fillWidth: true
                text: tile.tileData.label
                font: Theme.labelLarge.font
                color: Theme.colors.onSurfaceVariant
                elide: Text.ElideRight
            }
        }
        Label {
            text: tile.tileData.value
            font: Theme.displayMedium.font
            color: Theme.colors.onSurface
        }
        Label {
            Layout.fillWidth: true
            text: tile.tileData.line
            wrapMode: Text.Wrap
            font: Theme.bodySmall.font
            color: Theme.colors.onSurfaceVariant
        }
    }
}
