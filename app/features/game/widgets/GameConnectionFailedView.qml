import QtQuick
import QtQuick.Controls
import Brevane

// The service cannot be reached: try again, or play offline against the bot.
GameCenteredContent {
    id: root

    property bool reconnecting: false
    signal retry()
    signal playOffline()

    GameIcon {
        anchors.horizontalCenter: parent.horizontalCenter
        name: "cloudOff"
        size: 48
        color: Theme.colors.error
    }
    Label {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: qsTr("Cannot reach the server")
        font: Theme.titleLarge.font
        color: Theme.colors.onSurface
        wrapMode: Text.WordWrap
        Accessible.role: Accessible.Heading
    }
    Label {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: root.reconnecting
              ? qsTr("Reconnecting…")
              : qsTr("Your game could not be started. Check your connection and try again.")
        font: Theme.bodyMedium.font
        color: Theme.colors.onSurfaceVariant
        wrapMode: Text.WordWrap
    }
    AppButton {
        width: parent.width
        height: 52
        text: qsTr("Try again")
        onClicked: root.retry()
    }
    AppButton {
        anchors.horizontalCenter: parent.horizontalCenter
        kind: "text"
        text: qsTr("Play offline instead")
        onClicked: root.playOffline()
    }
}
