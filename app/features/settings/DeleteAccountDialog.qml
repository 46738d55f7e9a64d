import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// Asks for the password (or the username for Google/Apple sign-ins) before the account is
// deleted. `confirmed(text)` carries the trimmed text.
Dialog {
    id: dialog

    signal confirmed(string confirmation)

    modal: true
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 480, 480)
    title: qsTr("Delete your account?")
    padding: 24

    background: Rectangle {
        radius: 24
        color: Theme.colors.surfaceContainerHighest
    }
    header: Label {
        text: dialog.title
        padding: 24
        bottomPadding: 0
        wrapMode: Text.Wrap
        font: Theme.headlineMedium.font
        color: Theme.colors.onSurface
        Accessible.role: Accessible.Heading
    }

    onOpened: {
        confirmation.text = ""
        confirmation.forceActiveFocus()
    }

    ColumnLayout {
        width: parent.width
        spacing: 16
        Label {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: qsTr("Your username, email, ratings and linked Google/Apple sign-ins are deleted for good. Games you played stay in your opponents' history without your name. This cannot be undone.")
            font: Theme.bodyMedium.font
            color: Theme.colors.onSurface
        }
        TextField {
            id: confirmation
            objectName: "delete-account-confirmation"
            Layout.fillWidth: true
            echoMode: TextInput.Password
            placeholderText: qsTr("Your password (your username if you use Google/Apple)")
            Accessible.name: placeholderText
            onAccepted: if (submit.enabled) submit.clicked()
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Item { Layout.fillWidth: true }
            AppButton {
                objectName: "delete-account-cancel"
                text: qsTr("Cancel")
                kind: "text"
                onClicked: dialog.reject()
            }
            AppButton {
                id: submit
                objectName: "delete-account-submit"
                text: qsTr("Delete permanently")
                enabled: confirmation.text.trim() !== ""
                kind: "text"
                tint: Theme.colors.error
                onClicked: {
                    const text = confirmation.text.trim()
                    dialog.close()
                    dialog.confirmed(text)
                }
            }
        }
    }
}
