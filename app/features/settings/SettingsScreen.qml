import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// Every setting in five categories, and the account block. Each control writes through the
// settings' setters, so a change is stored and applied to the whole program at once.
AppPageScaffold {
    id: screen
    objectName: "settingsScreen"

    property AppSettings settings
    property AccountSession session
    property var navigator

    title: qsTr("Settings")

    SettingsScreenState {
        id: screenState
        session: screen.session
        onMessage: text => screen.navigator.showMessage(text)
        onCloseRequested: screen.navigator.go("/home")
    }

    function openAccountPage(component, isRegistration) {
        const openedIn = screenState.accountMode
        navigator.openPage(component, { session: screen.session, navigator: screen.navigator },
                           function(result) {
                               if (isRegistration)
                                   screenState.registrationClosed(result, openedIn)
                               else
                                   screenState.loginClosed(result, openedIn)
                           })
    }

    SettingsLayout {
        id: settingsLayout
        objectName: "settingsLayout"
        anchors.fill: parent
        sideList: screenState.sideList(width)
        categories: [
            { icon: "person", title: qsTr("Account"), page: accountPage },
            { icon: "palette", title: qsTr("Appearance"), page: appearancePage },
            { icon: "grid_view", title: qsTr("Board and pieces"), page: boardPage },
            { icon: "volume_up", title: qsTr("Sound"), page: soundPage },
            { icon: "shield", title: qsTr("Privacy"), page: privacyPage }
        ]
    }

    Component {
        id: accountPage
        ColumnLayout {
            spacing: 16
            SettingsSectionCard {
                Layout.fillWidth: true
                iconName: "person"
                title: qsTr("Account")
                subtitle: screenState.accountSubtitle

                Label {
                    visible: screenState.registered
                    Layout.fillWidth: true
                    text: screenState.accountName
                    font: Theme.bodyLarge.font
                    color: Theme.colors.onSurface
                    wrapMode: Text.Wrap
                }
                AppButton {
                    visible: screenState.offersSignIn
                    Layout.fillWidth: true
                    kind: screenState.createAccountKind
                    text: qsTr("Create account")
                    iconName: "person_add"
                    onClicked: screen.openAccountPage(registerPage, true)
                }
                AppButton {
                    visible: screenState.offersSignIn
                    Layout.fillWidth: true
                    kind: screenState.signInKind
                    text: qsTr("Sign in")
                    iconName: "login"
                    onClicked: screen.openAccountPage(loginPage, false)
                }
                AppButton {
                    visible: screenState.registered
                    Layout.fillWidth: true
                    kind: "outlined"
                    text: qsTr("Log out")
                    enabled: screenState.accountActionsEnabled
                    iconName: "logout"
                    onClicked: screenState.logout()
                }
                AppButton {
                    objectName: "delete-account"
                    visible: screenState.registered
                    Layout.fillWidth: true
                    kind: "text"
                    tint: Theme.colors.error
                    text: qsTr("Delete account")
                    enabled: screenState.accountActionsEnabled
                    iconName: "delete"
                    onClicked: deleteDialog.open()
                }
            }
        }
    }

    Component {
        id: appearancePage
        ColumnLayout {
            id: appearance
            spacing: 16
            SettingsSectionCard {
                id: lookCard
                Layout.fillWidth: true
                iconName: "palette"
                title: qsTr("Look")
                subtitle: qsTr("Pick a named visual style for the app shell.")
                AppThemeStylePicker {
                    Layout.fillWidth: true
                    settings: screen.settings
                    rules: screenState
                    pickerColumns: screenState ? screenState.pickerColumns(lookCard.width) : 2
                }
            }
            SettingsSectionCard {
                Layout.fillWidth: true
                iconName: "contrast"
                title: qsTr("Theme")
                subtitle: qsTr("Match the board and interface to your lighting preference.")
                SegmentedChoice {
                    objectName: "themeChoice"
                    Layout.fillWidth: true
                    options: [
                        { value: "system", label: qsTr("System") },
                        { value: "light", label: qsTr("Light") },
                        { value: "dark", label: qsTr("Dark") }
                    ]
                    selected: screen.settings.themeMode
                    onChosen: value => screen.settings.themeMode = value
                }
            }
            SettingsSectionCard {
                Layout.fillWidth: true
                iconName: "translate"
                title: qsTr("Language")
                subtitle: qsTr("Choose the language used across Brevane.")
                SegmentedChoice {
                    objectName: "languageChoice"
                    Layout.fillWidth: true
                    options: [
                        { value: "en", label: qsTr("English") },
                        { value: "tr", label: qsTr("Turkish") }
                    ]
                    selected: screenState.shownLanguage(screen.settings.locale, AppLocalizations.localeName)
                    onChosen: value => screen.settings.locale = value
                }
            }
        }
    }

    Component {
        id: boardPage
        ColumnLayout {
            spacing: 16
            SettingsSectionCard {
                Layout.fillWidth: true
                iconName: "extension"
                title: qsTr("Piece style")
                subtitle: qsTr("Choose the chess piece artwork used on the board.")
                SegmentedChoice {
                    objectName: "pieceChoice"
                    Layout.fillWidth: true
                    options: [
                        { value: "brevane", label: "Brevane" },
                        { value: "classic", label: qsTr("Mono") }
                    ]
                    selected: screen.settings.pieceStyle
                    onChosen: value => screen.settings.pieceStyle = value
                }
            }
            SettingsSectionCard {
                objectName: "boardStyleCard"
                visible: screenState.offersBoardStyle(screen.settings.appThemeStyle)
                Layout.fillWidth: true
                iconName: "grid_view"
                title: qsTr("Board style")
                subtitle: qsTr("Choose the colour palette for the chess board and surrounding panels.")
                SegmentedChoice {
                    objectName: "boardChoice"
                    Layout.fillWidth: true
                    options: [
                        { value: "blue", label: qsTr("Blue") },
                        { value: "classic", label: qsTr("Classic") }
                    ]
                    selected: screen.settings.boardStyle
                    onChosen: value => screen.settings.boardStyle = value
                }
            }
            NightBoardSettingsSection {
                Layout.fillWidth: true
                settings: screen.settings
            }
        }
    }

    Component {
        id: soundPage
        ColumnLayout {
            SoundSettingsSection {
                Layout.fillWidth: true
                settings: screen.settings
            }
        }
    }

    Component {
        id: privacyPage
        ColumnLayout {
            UsageDataSettingsSection {
                Layout.fillWidth: true
                settings: screen.settings
            }
        }
    }

    DeleteAccountDialog {
        id: deleteDialog
        parent: Overlay.overlay
        onConfirmed: text => screenState.deleteAccount(text)
    }

    Component { id: loginPage; LoginScreen {} }
    Component { id: registerPage; RegisterScreen {} }
}
