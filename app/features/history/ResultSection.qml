import QtQuick
import QtQuick.Controls
import Brevane

// A heading over a card of result rows, or over a line saying there are none.
Column {
    id: section

    property string heading
    property string emptyText
    property var rows: []
    // Rows with an `id` open it.
    signal opened(string id)

    spacing: 8

    Label {
        visible: section.heading !== ""
        text: section.heading
        font: Theme.titleMedium.font
        color: Theme.colors.onSurface
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Label {
        visible: section.rows.length === 0
        width: section.width
        wrapMode: Text.Wrap
        text: section.emptyText
        font: Theme.bodyMedium.font
        color: Theme.colors.onSurfaceVariant
    }
    Rectangle {
        visible: section.rows.length > 0
        width: section.width
        height: list.implicitHeight + 8
        radius: 16
        color: Theme.colors.surfaceContainerHigh
        border.color: Qt.rgba(Theme.colors.outline.r, Theme.colors.outline.g, Theme.colors.outline.b, 0.35)
        Column {
            id: list
            y: 4
            width: parent.width
            Repeater {
                model: section.rows
                delegate: Column {
                    required property var modelData
                    required property int index
                    width: list.width
                    Rectangle {
                        visible: index > 0
                        width: parent.width - 32
                        x: 16
                        height: 1
                        color: Qt.rgba(Theme.colors.outline.r, Theme.colors.outline.g, Theme.colors.outline.b, 0.3)
                    }
                    ResultListTile {
                        width: parent.width
                        leading: modelData.rank === undefined ? "" : modelData.rank
                        title: modelData.title
                        subtitle: modelData.subtitle
                        trailing: modelData.trailing
                        strongTrailing: modelData.rank !== undefined
                        activatable: modelData.id !== undefined && modelData.id !== ""
                        objectName: activatable ? "gameRow" + index : ""
                        onActivated: section.opened(modelData.id)
                    }
                }
            }
        }
    }
}
