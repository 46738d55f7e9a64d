import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// A bot game is offline and unrated, until dismissed.
Rectangle {
    id: root

    signal dismiss()

    objectName: "offline-banner"

    implicitHeight: row.implicitHeight + 24
    Accessible.role: Accessible.AlertMessage
    Accessible.name: title.text
    Accessible.description: message.text
    radius: 12
    color: Theme.colors.tertiaryContainer

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                id: title
                text: qsTr("Offline bot")
                font: Theme.titleSmall.font
                color: Theme.colors.onTertiaryContainer
            }
            Label {
                id: message
                Layout.fillWidth: true
                text: qsTr("Playing against the bot offline. Results sync to history when you are online. Not rated.")
                font: Theme.bodySmall.font
                color: Theme.colors.onTertiaryContainer
                wrapMode: Text.WordWrap
            }
        }
        GameIconButton {
            objectName: "offline-banner-dismiss"
            Layout.alignment: Qt.AlignTop
            text: qsTr("Dismiss")
            iconName: "close"
            iconColor: Theme.colors.onTertiaryContainer
            onClicked: root.dismiss()
        }
    }
}
