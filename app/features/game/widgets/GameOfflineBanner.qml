import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// A bot game is offline and unrated, until dismissed.
Rectangle {
    id: root

    signal dismiss()

    implicitHeight: row.implicitHeight + 24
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
                text: qsTr("Offline bot")
                font: Theme.titleSmall.font
                color: Theme.colors.onTertiaryContainer
            }
            Label {
                Layout.fillWidth: true
                text: qsTr("Playing against the bot offline. Results sync to history when you are online. Not rated.")
                font: Theme.bodySmall.font
                color: Theme.colors.onTertiaryContainer
                wrapMode: Text.WordWrap
            }
        }
        ToolButton {
            objectName: "offline-banner-dismiss"
            Layout.alignment: Qt.AlignTop
            text: qsTr("Dismiss")
            display: AbstractButton.IconOnly
            contentItem: GameIcon { name: "close"; size: 16; color: Theme.colors.onTertiaryContainer }
            ToolTip.visible: hovered
            ToolTip.text: text
            onClicked: root.dismiss()
        }
    }
}
