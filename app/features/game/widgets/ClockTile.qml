import QtQuick
import QtQuick.Controls
import Brevane

// One side's clock in the status header: its label above the time.
Rectangle {
    id: root

    property string label
    property string clockText: "--:--"
    property bool low: false
    property bool active: false
    property bool alignEnd: false

    implicitHeight: column.implicitHeight + 16
    radius: 10
    color: active ? Theme.colors.primaryContainer
                  : Qt.rgba(Theme.colors.surface.r, Theme.colors.surface.g,
                            Theme.colors.surface.b, 0.6)
    border.width: active ? 1.5 : 1
    border.color: active ? Theme.colors.primary : Theme.colors.outlineVariant
    Behavior on color { ColorAnimation { duration: GameMotion.duration(250) } }
    Accessible.role: Accessible.StaticText
    Accessible.name: label + " " + clockText

    Column {
        id: column
        anchors.fill: parent
        anchors.margins: 8
        Label {
            width: parent.width
            horizontalAlignment: root.alignEnd ? Text.AlignRight : Text.AlignLeft
            text: root.label
            font: Theme.labelSmall.font
            color: Theme.colors.onSurfaceVariant
        }
        Label {
            width: parent.width
            horizontalAlignment: root.alignEnd ? Text.AlignRight : Text.AlignLeft
            text: root.clockText
            font.family: "DejaVu Sans Mono"
            font.pixelSize: 20
            font.bold: root.active
            color: root.low ? Theme.colors.error
                 : root.active ? Theme.colors.onPrimaryContainer : Theme.colors.onSurface
        }
    }
}
