import QtQuick
import QtQuick.Controls
import Brevane

// A small round badge: no live connection, the opponent is the offline bot.
Rectangle {
    id: root
    objectName: "offline-connection-indicator"

    implicitWidth: 26
    implicitHeight: 26
    radius: 13
    color: Theme.colors.errorContainer
    Accessible.role: Accessible.Indicator
    Accessible.name: qsTr("No live connection — offline bot")

    GameIcon { anchors.centerIn: parent; name: "wifiOff"; size: 14; color: Theme.colors.error }

    HoverHandler { id: hover }
    ToolTip.visible: hover.hovered
    ToolTip.text: qsTr("No live connection — offline bot")
}
