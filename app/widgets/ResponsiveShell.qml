import QtQuick
import QtQuick.Controls
import Brevane

// A vertically scrolling page with the screen padding, its content centred at the top and at
// most `maxContentWidth` wide.
Flickable {
    id: root

    property real maxContentWidth: 560
    default property alias content: column.data
    readonly property var padding: AppTokens.screenPadding(width)
    readonly property real contentColumnWidth: Math.min(width - 2 * padding.horizontal, maxContentWidth)

    clip: true
    contentWidth: width
    contentHeight: column.implicitHeight + 2 * padding.vertical
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}
    FocusFollower { flickable: root }

    Column {
        id: column
        y: root.padding.vertical
        x: (root.width - width) / 2
        width: root.contentColumnWidth
        spacing: 16
    }
}
