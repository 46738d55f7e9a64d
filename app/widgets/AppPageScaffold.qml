import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// The standard page: a flat, surface-coloured top bar with the title, and the body below.
// `toolbarHeight` (e.g. 44 on the game screen) makes a compact bar with 8 px title spacing.
Page {
    id: root

    property real toolbarHeight: 0
    // The route this page stands for when the navigator shows it as one.
    property string routeName
    // Items at the start (a back button) and at the end (actions) of the bar.
    property alias leading: leadingRow.data
    property alias trailing: trailingRow.data

    readonly property bool compact: toolbarHeight > 0

    background: Rectangle { color: Theme.colors.surface }

    header: ToolBar {
        id: bar
        implicitHeight: root.compact ? root.toolbarHeight : 56
        background: Rectangle { color: Theme.colors.surface }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: root.compact ? 8 : 16
            anchors.rightMargin: root.compact ? 8 : 16
            spacing: root.compact ? 8 : 16

            Row {
                id: leadingRow
                Layout.alignment: Qt.AlignVCenter
                visible: children.length > 0
            }
            Label {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                text: root.title
                elide: Text.ElideRight
                font: Theme.titleLarge.font
                color: Theme.titleLarge.color
                Accessible.role: Accessible.Heading
            }
            Row {
                id: trailingRow
                Layout.alignment: Qt.AlignVCenter
                spacing: 4
                visible: children.length > 0
            }
        }
    }
}
