import QtQuick
import QtQuick.Controls
import Brevane

// The connection was lost during a game: a progress circle and the connection label.
Rectangle {
    id: root

    property string connectionLabel

    implicitHeight: 48
    Accessible.role: Accessible.AlertMessage
    Accessible.name: connectionLabel
    radius: 12
    color: Theme.colors.surfaceContainerHighest

    Row {
        anchors.centerIn: parent
        spacing: 10
        BusyIndicator {
            width: 24
            height: 24
            anchors.verticalCenter: parent.verticalCenter
            running: root.visible
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: root.connectionLabel
            font: Theme.titleSmall.font
            color: Theme.colors.onSurface
        }
    }
}
