import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// A labelled form field with a leading icon and its error text below. `validator` is a function
// of the text yielding an error text or "".
ColumnLayout {
    id: field

    property alias text: input.text
    property alias label: input.placeholderText
    property alias echoMode: input.echoMode
    property alias inputMethodHints: input.inputMethodHints
    property alias input: input
    property string iconName
    property var validator: function(value) { return "" }
    property string error
    property alias trailing: trailingHolder.data
    signal accepted()

    function validate() {
        error = validator(input.text)
        return error === ""
    }

    spacing: 4

    TextField {
        id: input
        Layout.fillWidth: true
        leftPadding: field.iconName ? 44 : 16
        rightPadding: trailingHolder.children.length > 0 ? 48 : 16
        topPadding: 14
        bottomPadding: 14
        font: Theme.bodyLarge.font
        color: Theme.colors.onSurface
        placeholderTextColor: Theme.colors.onSurfaceVariant
        Accessible.name: placeholderText
        Accessible.description: field.error
        onAccepted: field.accepted()
        onTextEdited: if (field.error !== "") field.error = ""
        background: Rectangle {
            radius: 12
            color: Qt.rgba(Theme.colors.surfaceContainerHighest.r, Theme.colors.surfaceContainerHighest.g,
                           Theme.colors.surfaceContainerHighest.b, 0.65)
            border.width: input.activeFocus ? 2 : 1
            border.color: field.error !== "" ? Theme.colors.error
                        : input.activeFocus ? Theme.colors.primary : Theme.colors.outline
        }
        AppIcon {
            visible: field.iconName !== ""
            name: field.iconName
            size: 20
            color: Theme.colors.onSurfaceVariant
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
        }
        Item {
            id: trailingHolder
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: 44
        }
    }
    Label {
        objectName: "fieldError"
        visible: field.error !== ""
        Layout.fillWidth: true
        Layout.leftMargin: 16
        text: field.error
        wrapMode: Text.Wrap
        font: Theme.bodySmall.font
        color: Theme.colors.error
    }
}
