import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// The home screen's hero: greeting, rating pill, play button and the floating mascot.
Rectangle {
    id: hero

    required property HomeScreenState homeState
    property bool wide: true
    signal play()

    implicitHeight: wide ? Math.max(texts.implicitHeight, 280) + 64 : texts.implicitHeight + 56
    radius: 24
    color: Theme.colors.surfaceContainerHighest
    border.color: Qt.rgba(Theme.colors.outline.r, Theme.colors.outline.g, Theme.colors.outline.b, 0.35)

    // The floating picture: up by 8 × t, back and forth over 3600 ms, six runs.
    property real floatT: 0
    SequentialAnimation on floatT {
        running: !GameMotion.reduceMotion && hero.visible
        loops: 3
        NumberAnimation { from: 0; to: 1; duration: 3600; easing.type: Easing.InOutQuad }
        NumberAnimation { from: 1; to: 0; duration: 3600; easing.type: Easing.InOutQuad }
    }

    BrandPicture {
        id: mascotNarrow
        visible: !hero.wide
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 24
        width: 112
        height: 112
        // Only the picture of the current layout is decoded, off the UI thread.
        name: hero.wide ? "" : "mascot"
        size: 112
        asynchronous: true
        transform: Translate { y: -8 * hero.floatT }
        Accessible.role: Accessible.Graphic
        Accessible.name: "Brevane"
    }

    ColumnLayout {
        id: texts
        anchors.left: parent.left
        anchors.right: hero.wide ? mascotWide.left : parent.right
        anchors.top: hero.wide ? undefined : parent.top
        anchors.verticalCenter: hero.wide ? parent.verticalCenter : undefined
        anchors.margins: 32
        anchors.topMargin: hero.wide ? 32 : 28
        spacing: 12

        // On a narrow card the picture stands at the top right, beside the greeting: this block
        // is at least as high as the picture and leaves its width free.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.rightMargin: hero.wide ? 0 : mascotNarrow.width + 8
            Layout.minimumHeight: hero.wide ? 0 : mascotNarrow.height - 4
            spacing: 12
            Item { Layout.fillHeight: true; visible: !hero.wide }
            RowLayout {
                visible: hero.homeState.guest
                spacing: 6
                AppIcon { name: "person"; size: 18; color: Theme.colors.onSurfaceVariant }
                Label {
                    Layout.fillWidth: true
                    text: qsTr("Playing as guest")
                    font: Theme.labelLarge.font
                    color: Theme.colors.onSurfaceVariant
                    wrapMode: Text.Wrap
                }
            }
            Label {
                objectName: "homeGreeting"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                //: The home screen's greeting; %1 is the player's username.
                text: hero.homeState.username !== "" ? qsTr("Welcome back, %1").arg(hero.homeState.username) : qsTr("Welcome")
                font: Theme.displayMedium.font
                color: Theme.colors.onSurface
                Accessible.role: Accessible.Heading
            }
        }
        Label {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: qsTr("Get paired with a real opponent, test yourself against the bot or play offline.")
            font: Theme.bodyLarge.font
            color: Theme.colors.onSurfaceVariant
        }
        // The rating pill.
        Rectangle {
            objectName: "ratingPill"
            visible: hero.homeState.hasSession
            implicitWidth: pillRow.implicitWidth + 28
            implicitHeight: 40
            radius: 20
            color: Qt.rgba(Theme.colors.primary.r, Theme.colors.primary.g, Theme.colors.primary.b, 0.14)
            Accessible.role: Accessible.StaticText
            Accessible.name: pillLabel.text + " " + pillValue.text
            RowLayout {
                id: pillRow
                anchors.centerIn: parent
                spacing: 8
                AppIcon { name: "trending_up"; size: 18; color: Theme.colors.primary }
                Label {
                    id: pillLabel
                    //: The rating pill's label while playing as a guest.
                    text: hero.homeState.guest ? qsTr("Your rating · Guest") : qsTr("Your rating")
                    font: Theme.labelLarge.font
                    color: Theme.colors.onSurface
                }
                Label {
                    id: pillValue
                    objectName: "ratingText"
                    text: hero.homeState.ratingText
                    font.family: Theme.titleMedium.font.family
                    font.pixelSize: Theme.titleMedium.font.pixelSize
                    font.weight: Font.Bold
                    color: Theme.colors.primary
                }
            }
        }
        // The play button with its glow.
        Item {
            Layout.topMargin: 8
            implicitWidth: Math.max(200, playRow.implicitWidth + 56)
            implicitHeight: 60

            property real glowT: GameMotion.reduceMotion ? 0.5 : glowValue
            property real glowValue: 0
            SequentialAnimation on glowValue {
                running: !GameMotion.reduceMotion && hero.visible
                loops: 3
                NumberAnimation { from: 0; to: 1; duration: 2200; easing.type: Easing.InOutQuad }
                NumberAnimation { from: 1; to: 0; duration: 2200; easing.type: Easing.InOutQuad }
            }
            Rectangle {
                anchors.fill: parent
                anchors.margins: -(6 + 6 * parent.glowT)
                anchors.topMargin: -(2 + 2 * parent.glowT)
                radius: height / 2
                color: "#FF6A3D"
                opacity: (0.25 + 0.25 * parent.glowT) * 0.45
            }
            Pressable {
                id: playButton
                objectName: "playButton"
                anchors.fill: parent
                activeFocusOnTab: true
                Accessible.name: qsTr("Play")
                Keys.onReturnPressed: hero.play()
                Keys.onSpacePressed: hero.play()
                onTapped: hero.play()
                Rectangle {
                    width: playButton.width
                    height: playButton.height
                    radius: height / 2
                    border.width: playButton.activeFocus ? 2 : 0
                    border.color: Theme.colors.onSurface
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: "#FF8B66" }
                        GradientStop { position: 1; color: "#E04E22" }
                    }
                    RowLayout {
                        id: playRow
                        anchors.centerIn: parent
                        spacing: 8
                        AppIcon { name: "play_arrow"; size: 26; color: "#11141B" }
                        Label {
                            text: qsTr("Play")
                            font.family: Theme.titleMedium.font.family
                            font.pixelSize: 18
                            font.weight: Font.Bold
                            color: "#11141B"
                        }
                    }
                }
            }
        }
    }

    BrandPicture {
        id: mascotWide
        visible: hero.wide
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.rightMargin: 32
        width: hero.wide ? 280 : 0
        height: 280
        name: hero.wide ? "mascot" : ""
        size: 280
        asynchronous: true
        transform: Translate { y: -8 * hero.floatT }
        Accessible.role: Accessible.Graphic
        Accessible.name: "Brevane"
    }
}
