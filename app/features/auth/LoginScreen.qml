import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// Sign-in: email and password; closes with true once signed in.
AuthFrame {
    id: screen
    objectName: "loginScreen"

    property AccountSession session
    property var navigator

    title: qsTr("Log in")
    subtitle: qsTr("Your rating, game history and settings are waiting.")
    onBack: navigator.closePage(screen, false)

    AuthFormState {
        id: form
        session: screen.session
        onSucceeded: screen.navigator.closePage(screen, true)
        onFailed: text => screen.navigator.showMessage(text)
    }

    function submit() {
        const emailOk = email.validate()
        const passwordOk = password.validate()
        if (emailOk && passwordOk)
            form.submitLogin(email.text, password.text)
    }

    AuthTextField {
        id: email
        objectName: "loginEmail"
        Layout.fillWidth: true
        label: qsTr("Email")
        iconName: "mail"
        enabled: !form.busy
        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
        validator: value => AuthValidators.email(value, qsTr("Enter a valid email address"), qsTr("This field is required"))
        onAccepted: password.input.forceActiveFocus()
        Component.onCompleted: input.forceActiveFocus()
    }
    PasswordTextField {
        id: password
        objectName: "loginPassword"
        Layout.fillWidth: true
        label: qsTr("Password")
        validator: value => AuthValidators.requiredField(value, qsTr("This field is required"))
        onAccepted: screen.submit()
    }
    AppButton {
        objectName: "loginSubmit"
        Layout.fillWidth: true
        Layout.topMargin: 8
        enabled: !form.busy
        busy: form.busy
        text: form.busy ? qsTr("Signing in…") : qsTr("Sign in")
        iconName: "login"
        onClicked: screen.submit()
    }
}
