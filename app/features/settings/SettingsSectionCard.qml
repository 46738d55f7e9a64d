import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// One setting: icon and title, a subtitle, and its control below.
Frame {
    id: card

    property string iconName
    property string title
    property string subtitle
    default property alias control: controlHolder.data

    padding: 24
    background: Rectangle {
        radius: 16
        color: Theme.colors.surfaceContainerHighest
        border.color: Qt.rgba(Theme.colors.outline.r, Theme.colors.outline.g, Theme.colors.outline.b, 0.35)
    }

    ColumnLayout {
        width: parent.width
        spacing: 0
        RowLayout {
            spacing: 16
            Rectangle {
                Layout.preferredWidth: 36
                Layout.preferredHeight: 36
                radius: 8
                color: Qt.rgba(Theme.colors.primary.r, Theme.colors.primary.g, Theme.colors.primary.b, 0.14)
                AppIcon { anchors.centerIn: parent; name: card.iconName; size: 20; color: Theme.colors.primary }
            }
            Label {
                Layout.fillWidth: true
                text: card.title
                font: Theme.titleMedium.font
                color: Theme.colors.onSurface
                elide: Text.ElideRight
                Accessible.role: Accessible.Heading
            }
        }
        Label {
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: card.subtitle
            wrapMode: Text.Wrap
            font: Theme.bodySmall.font
            color: Theme.bodySmall.color
        }
        ColumnLayout {
            id: controlHolder
            Layout.fillWidth: true
            Layout.topMargin: 16
            spacing: 8
        }
    }
}
