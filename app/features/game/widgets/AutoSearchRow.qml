import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// "Search automatically" with its switch. A tap anywhere on the row toggles, like the switch;
// the row is the one control a keyboard or a screen reader reaches.
Rectangle {
    id: root

    property bool autoSearch: false
    signal toggled(bool value)

    objectName: "auto-search-row"

    function toggle() { root.toggled(!root.autoSearch) }

    implicitHeight: content.implicitHeight + 24
    radius: Theme.cardRadius
    color: area.containsMouse ? Theme.hoverColor : "transparent"
    border.width: 1
    border.color: Theme.colors.outlineVariant
    FocusRing { shown: root.activeFocus; baseRadius: root.radius }

    activeFocusOnTab: true
    Keys.onSpacePressed: root.toggle()
    Keys.onReturnPressed: root.toggle()
    Accessible.role: Accessible.CheckBox
    Accessible.name: title.text
    Accessible.description: explanation.text
    Accessible.checkable: true
    Accessible.checked: root.autoSearch
    Accessible.focusable: true
    Accessible.onPressAction: root.toggle()
    Accessible.onToggleAction: root.toggle()

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.toggle()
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
                id: title
                Layout.fillWidth: true
                text: qsTr("Search automatically")
                font: Theme.titleSmall.font
                color: Theme.titleSmall.color
                Accessible.ignored: true
            }
            Label {
                id: explanation
                Layout.fillWidth: true
                text: qsTr("Start looking for an opponent as soon as the lobby opens.")
                font: Theme.bodySmall.font
                color: Theme.colors.onSurfaceVariant
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Accessible.ignored: true
            }
        }
        AppSwitch {
            objectName: "auto-search-switch"
            focusPolicy: Qt.NoFocus
            checked: root.autoSearch
            Accessible.ignored: true
            onToggled: {
                checked = Qt.binding(() => root.autoSearch)
                root.toggle()
            }
        }
    }
}
