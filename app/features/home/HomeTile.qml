import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// A pressable card of the home screen: icon, title, a one-line subtitle and a chevron.
Pressable {
    id: tile

    property string iconName
    property string title
    property string subtitle

    implicitHeight: 76
    activeFocusOnTab: true
    Accessible.name: title
    Keys.onReturnPressed: tile.tapped()
    Keys.onSpacePressed: tile.tapped()

    Rectangle {
        width: tile.width
        height: tile.height
        radius: 16
        color: Theme.colors.surfaceContainerHighest
        border.width: tile.activeFocus ? 2 : 1
        border.color: tile.activeFocus ? Theme.colors.primary
                                       : Qt.rgba(Theme.colors.outline.r, Theme.colors.outline.g, Theme.colors.outline.b, 0.35)

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 12
            spacing: 14
            Rectangle {
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                radius: 10
                color: Qt.rgba(Theme.colors.primary.r, Theme.colors.primary.g, Theme.colors.primary.b, 0.14)
                AppIcon { anchors.centerIn: parent; name: tile.iconName; size: 22; color: Theme.colors.primary }
            }
            ColumnLayout {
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
                    text: tile.subtitle
                    font: Theme.bodySmall.font
                    color: Theme.bodySmall.color
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            AppIcon { name: "chevron_right"; size: 22; color: Theme.colors.onSurfaceVariant }
        }
    }
}
