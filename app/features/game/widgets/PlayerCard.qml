import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// A player above or below the board: name, rating, clock, and the offline badge when wanted.
Rectangle {
    id: root

    property string name
    property string clockText: "--:--"
    property bool clockLow: false
    property bool active: false
    property string ratingText
    property bool compact: false
    property bool portrait: false
    property bool offlineIndicator: false

    implicitHeight: portrait ? 44 : (compact ? 48 : 60)
    radius: portrait ? 8 : 12
    color: active ? Theme.colors.primaryContainer : Theme.colors.surfaceContainerHigh
    border.width: active ? 2 : 1
    border.color: active ? Theme.colors.primary : Theme.colors.outlineVariant
    Behavior on color { ColorAnimation { duration: GameMotion.duration(250) } }

    Accessible.role: Accessible.StaticText
    Accessible.name: name + (ratingText.length > 0 ? ", " + ratingText : "") + ", " + clockText

    Rectangle {
        anchors.fill: parent
        anchors.margins: -3
        z: -1
        radius: parent.radius + 3
        color: "transparent"
        border.width: 3
        border.color: Qt.rgba(Theme.colors.primary.r, Theme.colors.primary.g,
                              Theme.colors.primary.b, 0.25)
        opacity: root.active ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: GameMotion.duration(250) } }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 10
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Label {
                Layout.fillWidth: true
                text: root.name
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Theme.titleSmall.font
                color: root.active ? Theme.colors.onPrimaryContainer : Theme.colors.onSurface
            }
            Label {
                Layout.fillWidth: true
                visible: !root.compact && !root.portrait && root.ratingText.length > 0
                text: root.ratingText
                elide: Text.ElideRight
                font: Theme.bodySmall.font
                color: Theme.colors.onSurfaceVariant
            }
        }
        Label {
            text: root.clockText
            font.family: "DejaVu Sans Mono"
            font.pixelSize: root.portrait ? 18 : 22
            font.bold: root.active
            color: root.clockLow ? Theme.colors.error
                 : root.active ? Theme.colors.onPrimaryContainer : Theme.colors.onSurface
        }
        GameOfflineIndicator { visible: root.offlineIndicator }
    }
}
