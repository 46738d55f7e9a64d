import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// Time control and whose turn it is, over the two clock tiles.
ColumnLayout {
    id: root

    property string timeControlText
    property string statusText
    property string whiteClock: "--:--"
    property string blackClock: "--:--"
    property bool whiteLow: false
    property bool blackLow: false
    property bool whiteActive: false
    property bool blackActive: false

    spacing: 8

    RowLayout {
        Layout.fillWidth: true
        spacing: 6
        GameIcon { name: "timer"; size: 16 }
        Label {
            text: root.timeControlText
            font: Theme.labelLarge.font
            color: Theme.colors.onSurfaceVariant
        }
        Item { Layout.fillWidth: true }
        Label {
            objectName: "game-status-text"
            text: root.statusText
            font: Theme.titleSmall.font
            color: Theme.colors.onSurface
            elide: Text.ElideRight
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 6
        ClockTile {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            label: qsTr("White")
            clockText: root.whiteClock
            low: root.whiteLow
            active: root.whiteActive
        }
        Label {
            text: ":"
            font: Theme.titleMedium.font
            color: Theme.colors.onSurfaceVariant
            Accessible.ignored: true
        }
        ClockTile {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            label: qsTr("Black")
            clockText: root.blackClock
            low: root.blackLow
            active: root.blackActive
            alignEnd: true
        }
    }
}
