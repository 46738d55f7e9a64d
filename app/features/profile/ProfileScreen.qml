import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// The profile route: who the player is, their ratings per category and the account actions.
AppPageScaffold {
    id: screen
    objectName: "profileScreen"

    property AccountSession session
    property AppSettings settings
    property var navigator

    title: qsTr("Profile")

    ProfileScreenState {
        id: profileState
        objectName: "profileState"
        session: screen.session
        onMessage: text => { if (screen.navigator) screen.navigator.showMessage(text) }
    }
    Component.onCompleted: profileState.load()

    // F5 reloads the screen, as pulling it down does.
    Shortcut {
        sequences: [StandardKey.Refresh]
        enabled: screen.visible
        onActivated: profileState.load()
    }

    // Sign-in and registration come back here; on success the profile reloads.
    function push(component) {
        navigator.openPage(component, { session: screen.session, navigator: screen.navigator },
                           function(result) { profileState.accountScreenClosed(result) })
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight + 48
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}
        FocusFollower { flickable: scroller }
        onDragEnded: if (contentY < -64) profileState.load()

        ColumnLayout {
            id: content
            readonly property real side: profileState.sideMargin(screen.width)
            y: 16
            width: Math.min(scroller.width - 2 * side, 880)
            x: (scroller.width - width) / 2
            spacing: 24

            // Header.
            Entrance {
                index: 0
                Layout.fillWidth: true
                implicitHeight: header.implicitHeight
                RowLayout {
                    id: header
                    width: parent.width
                    spacing: 16
                    Rectangle {
                        Layout.alignment: Qt.AlignTop
                        implicitWidth: 64
                        implicitHeight: 64
                        radius: 32
                        color: Theme.colors.primaryContainer
                        Label {
                            anchors.centerIn: parent
                            text: profileState.avatarLetter
                            font: Theme.headlineMedium.font
                            color: Theme.colors.onPrimaryContainer
                            Accessible.ignored: true
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 6
                        RowLayout {
                            spacing: 8
                            Label {
                                objectName: "profileTitle"
                                Layout.maximumWidth: header.width - 64 - 16 - 96
                                text: profileState.title
                                font: Theme.headlineMedium.font
                                color: Theme.colors.onSurface
                                elide: Text.ElideRight
                                Accessible.role: Accessible.Heading
                                Accessible.name: text
                            }
                            Label {
                                visible: profileState.guest
                                text: qsTr("Guest")
                                leftPadding: 10
                                rightPadding: 10
                                topPadding: 3
                                bottomPadding: 3
                                font: Theme.labelMedium.font
                                color: Theme.colors.onSecondaryContainer
                                background: Rectangle { radius: height / 2; color: Theme.colors.secondaryContainer }
                            }
                            Item { Layout.fillWidth: true }
                        }
                        Label {
                            Layout.fillWidth: true
                            visible: text !== ""
                            text: profileState.subtitle
                            wrapMode: Text.Wrap
                            font: Theme.bodyMedium.font
                            color: Theme.colors.onSurfaceVariant
                        }
                    }
                }
            }

            // Ratings.
            Entrance {
                index: 1
                Layout.fillWidth: true
                visible: profileState.showRatings
                implicitHeight: ratings.implicitHeight
                ColumnLayout {
                    id: ratings
                    width: parent.width
                    spacing: 12
                    Label {
                        text: qsTr("Your ratings")
                        font: Theme.titleMedium.font
                        color: Theme.colors.onSurface
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    GridLayout {
                        objectName: "profileRatings"
                        Layout.fillWidth: true
                        columns: profileState.tilesPerRow(content.width)
                        columnSpacing: 8
                        rowSpacing: 8
                        Repeater {
                            model: profileState.tiles
                            delegate: ProfileRatingTile {
                                required property var modelData
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                tileData: modelData
                            }
                        }
                    }
                }
            }

            // Account actions.
            Entrance {
                index: 2
                Layout.fillWidth: true
                implicitHeight: account.implicitHeight
                ColumnLayout {
                    id: account
                    width: parent.width
                    spacing: 12
                    Label {
                        text: qsTr("Account")
                        font: Theme.titleMedium.font
                        color: Theme.colors.onSurface
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 8
                        AppButton {
                            visible: !profileState.registered
                            text: qsTr("Register")
                            iconName: "person_add"
                            onClicked: screen.push(registerPage)
                        }
                        AppButton {
                            visible: !profileState.registered
                            kind: "outlined"
                            text: qsTr("Log in")
                            iconName: "login"
                            onClicked: screen.push(loginPage)
                        }
                        AppButton {
                            visible: profileState.showHistory
                            kind: "outlined"
                            text: qsTr("Match history")
                            iconName: "history"
                            onClicked: screen.navigator.go("/history")
                        }
                        AppButton {
                            visible: profileState.registered
                            kind: "outlined"
                            text: qsTr("Manage account")
                            iconName: "manage_accounts"
                            onClicked: profileState.manageAccount()
                        }
                        AppButton {
                            visible: profileState.registered
                            kind: "text"
                            text: qsTr("Log out")
                            iconName: "logout"
                            onClicked: profileState.logout()
                        }
                    }
                }
            }
        }
    }

    Component { id: loginPage; LoginScreen {} }
    Component { id: registerPage; RegisterScreen {} }
}
