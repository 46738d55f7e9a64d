import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// A draw offer in either direction: "none", "outgoing" or "incoming".
Rectangle {
    id: root

    property string phase: "none"
    signal accept()
    signal decline()

    visible: phase !== "none"
    Accessible.role: Accessible.AlertMessage
    Accessible.name: message.text
    implicitHeight: visible ? column.implicitHeight + 24 : 0
    radius: 12
    color: Theme.colors.secondaryContainer

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10
        Label {
            id: message
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: root.phase === "incoming" ? qsTr("Opponent offers a draw")
                                            : qsTr("Draw offer sent — waiting for reply")
            font: Theme.titleSmall.font
            color: Theme.colors.onSecondaryContainer
            wrapMode: Text.WordWrap
        }
        RowLayout {
            Layout.fillWidth: true
            visible: root.phase === "incoming"
            spacing: 8
            AppButton {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: qsTr("Decline")
                kind: "outlined"
                tint: Theme.colors.onSecondaryContainer
                onClicked: root.decline()
            }
            AppButton {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: qsTr("Accept draw")
                onClicked: root.accept()
            }
        }
    }
}
