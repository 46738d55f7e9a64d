import QtQuick
import QtQuick.Controls

// The frame of the offline setup, connecting and failed views: content centred, at most 560 px
// wide, 16 from the edges, scrolling when the window is too low for it.
ScrollView {
    id: root

    default property alias content: column.data

    contentWidth: availableWidth
    contentHeight: Math.max(availableHeight, column.implicitHeight + 32)

    Item {
        width: root.availableWidth
        height: Math.max(root.availableHeight, column.implicitHeight + 32)
        Column {
            id: column
            anchors.centerIn: parent
            width: Math.min(560, parent.width - 32)
            spacing: 16
        }
    }
}
