import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// The bot: its round avatar and name, and what it says about the game.
ColumnLayout {
    id: root

    property string lineText
    property string lineKey

    spacing: 10

    RowLayout {
        spacing: 12
        Rectangle {
            Layout.preferredWidth: 56
            Layout.preferredHeight: 56
            radius: 28
            color: "transparent"
            border.width: 2
            border.color: Theme.colors.primary
            Accessible.role: Accessible.Graphic
            Accessible.name: qsTr("Your opponent")
            Rectangle {
                anchors.centerIn: parent
                width: 52
                height: 52
                radius: 26
                clip: true
                color: Theme.colors.surfaceContainerHigh
                BrandPicture {
                    anchors.fill: parent
                    name: "bot-avatar"
                    size: 52
                }
            }
        }
        Label {
            text: "Brevane Bot"
            font: Theme.titleMedium.font
            color: Theme.colors.onSurface
        }
    }
    SpeechBubble {
        Layout.fillWidth: true
        text: root.lineText
        lineKey: root.lineKey
    }
}
