import QtQuick
import QtQuick.Controls
import Brevane

// A password field whose text is hidden until the eye button shows it.
AuthTextField {
    id: field

    property bool obscured: true

    iconName: ""
    echoMode: obscured ? TextInput.Password : TextInput.Normal
    inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase

    trailing: ToolButton {
        objectName: "passwordVisibility"
        anchors.centerIn: parent
        text: field.obscured ? qsTr("Show password") : qsTr("Hide password")
        display: AbstractButton.IconOnly
        Accessible.name: text // an icon alone gives a screen reader nothing to read
        icon.source: AppIcons.source(field.obscured ? "visibility" : "visibility_off", Theme.colors.onSurfaceVariant)
        icon.color: "transparent"
        focusPolicy: Qt.TabFocus
        ToolTip.visible: hovered
        ToolTip.text: text
        onClicked: field.obscured = !field.obscured
    }
}
