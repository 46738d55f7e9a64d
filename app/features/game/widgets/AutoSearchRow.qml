import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// "Search automatically" with its switch. A tap anywhere on the row toggles, like the switch.
Rectangle {
    id: root

    property bool autoSearch: false
    signal toggled(bool value)

    implicitHeight: content.implicitHeight + 24
    radius: Theme.cardRadius
    color: area.containsMouse ? Theme.hoverColor : "transparent"
    border.color: Theme.colors.outlineVariant

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.toggled(!root.autoSearch)
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                Layout.fillWidth: true
                text: qsTr("Search automatically")
                font: Theme.titleSmall.font
                color: Theme.titleSmall.color
            }
            Label {
                Layout.fillWidth: true
                text: qsTr("Start looking for an opponent as soon as the lobby opens.")
                font: Theme.bodySmall.font
                color: Theme.colors.onSurfaceVariant
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
        Switch {
            checked: root.autoSearch
            text: qsTr("Search automatically")
            display: AbstractButton.IconOnly
            onToggled: {
                const value = checked
                checked = Qt.binding(() => root.autoSearch)
                root.toggled(value)
            }
        }
    }
}
