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
    AppButton {
        objectName: "registerSubmit"
        Layout.fillWidth: true
        Layout.topMargin: 8
        enabled: !form.busy
        busy: form.busy
        text: form.busy ? qsTr("Creating account…") : qsTr("Create account")
        iconName: "person_add"
        onClicked: screen.submit()
    }
}
