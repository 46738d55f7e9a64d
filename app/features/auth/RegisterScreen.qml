import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// Registration: display name, email and password; a guest's rating moves to the new account.
// Closes with true once registered.
AuthFrame {
    id: screen
    objectName: "registerScreen"

    property AccountSession session
    property var navigator

    title: qsTr("Register")
    subtitle: qsTr("Keep your rating and see your history on every device. Your guest rating moves to your account.")
    onBack: navigator.closePage(screen, false)

    AuthFormState {
        id: form
        session: screen.session
        onSucceeded: screen.navigator.closePage(screen, true)
        onFailed: text => screen.navigator.showMessage(text)
    }

    function submit() {
        const nameOk = displayName.validate()
        const emailOk = email.validate()
        const passwordOk = password.validate()
        if (nameOk && emailOk && passwordOk)
            form.submitRegister(displayName.text, email.text, password.text)
    }

    AuthTextField {
        id: displayName
        objectName: "registerName"
        Layout.fillWidth: true
        label: qsTr("Display name")
        iconName: "person"
        enabled: !form.busy
        validator: value => AuthValidators.requiredField(value, qsTr("This field is required"))
        onAccepted: email.input.forceActiveFocus()
        Component.onCompleted: input.forceActiveFocus()
    }
    AuthTextField {
        id: email
        objectName: "registerEmail"
        Layout.fillWidth: true
        label: qsTr("Email")
        iconName: "mail"
        enabled: !form.busy
        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
        validator: value => AuthValidators.email(value, qsTr("Enter a valid email address"), qsTr("This field is required"))
        onAccepted: password.input.forceActiveFocus()
    }
    PasswordTextField {
        id: password
        objectName: "registerPassword"
        Layout.fillWidth: true
        label: qsTr("Password")
        validator: value => AuthValidators.requiredField(value, qsTr("This field is required"))
        onAccepted: screen.submit()
    }
    Button {
        objectName: "registerSubmit"
        Layout.fillWidth: true
        Layout.topMargin: 8
        highlighted: true
        enabled: !form.busy
        text: form.busy ? qsTr("Creating account…") : qsTr("Create account")
        icon.source: form.busy ? "" : AppIcons.source("person_add", Theme.colors.onPrimary)
        icon.color: "transparent"
        onClicked: screen.submit()
        BusyIndicator {
            visible: form.busy
            running: visible
            width: 20
            height: 20
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.leftMargin: 16
        }
    }
}
