import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// The frame of the game's dialogs: a rounded card with the title as its heading, the content,
// and the actions (AppButtons) in their order at the bottom right, wrapping when narrow.
Dialog {
    id: dialog

    default property alias content: body.data
    property alias actions: actionRow.data

    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(440, (parent ? parent.width : 440) - 32)
    padding: 24
    topPadding: 16

    background: Rectangle {
        radius: Theme.dialogRadius
        color: Theme.colors.surfaceContainerHighest
    }
    header: Label {
        text: dialog.title
        padding: 24
        bottomPadding: 0
        wrapMode: Text.Wrap
        font: Theme.titleLarge.font
        color: Theme.colors.onSurface
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    ColumnLayout {
        width: parent.width
        spacing: 20
        ColumnLayout {
            id: body
            Layout.fillWidth: true
            spacing: 6
        }
        Item {
            Layout.fillWidth: true
            implicitHeight: actionRow.implicitHeight
            Flow {
                id: actionRow
                readonly property real rowWidth: {
                    let sum = 0
                    for (let i = 0; i < children.length; ++i)
                        if (children[i].visible) sum += children[i].implicitWidth + spacing
                    return Math.max(0, sum - spacing)
                }
                anchors.right: parent.right
                width: Math.min(parent.width, rowWidth)
                spacing: 8
            }
        }
    }
}
