import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// One style in one brightness: type scale, components, colour roles and both piece sets.
Rectangle {
    id: panel

    property string caption: ""

    width: 1320
    height: 520
    color: Theme.colors.surface

    component Sample: Text {
        property QtObject role
        font: role.font
        color: role.color
        lineHeight: role.lineHeight
        elide: Text.ElideRight
        Layout.fillWidth: true
    }

    component Swatch: Column {
        property color fill
        property string name
        spacing: 2
        Rectangle {
            width: 46; height: 28; radius: 6
            color: parent.fill
            border.color: Theme.cardBorder
        }
        Text { text: parent.name; font: Theme.labelSmall.font; color: Theme.labelSmall.color }
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 20

        ColumnLayout {
            Layout.preferredWidth: 540
            Layout.fillHeight: true
            spacing: 6

            RowLayout {
                spacing: 14
                ChessBrandMark { size: 52 }
                ColumnLayout {
                    spacing: 0
                    Sample { role: Theme.displayMedium; text: Theme.styleLabel(Theme.appThemeStyle) }
                    Sample { role: Theme.labelMedium; text: panel.caption; color: Theme.colors.secondary }
                }
            }
            Sample { role: Theme.headlineMedium; text: "Şah çekti — Ilgaz’ın atı ÖĞÜŞÇİ" }
            Sample { role: Theme.titleLarge; text: "Title large: Rated games" }
            Sample { role: Theme.titleMedium; text: "Title medium: Leaderboard · çğıöşü" }
            Sample { role: Theme.bodyLarge; text: "Body large: The quick brown fox jumps over the lazy dog." }
            Sample { role: Theme.bodyMedium; text: "Body medium: Yarın akşam bir oyun daha oynayalım mı?" }
            Sample { role: Theme.bodySmall; text: "Body small: 3+2 blitz · 1500 rating · 12 games" }

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 84
                radius: Theme.cardRadius
                color: Theme.cardColor
                border.color: Theme.cardBorder
                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 14
                    spacing: 10
                    Rectangle {
                        Layout.preferredHeight: 48
                        Layout.preferredWidth: 150
                        radius: height / 2
                        color: Theme.colors.primary
                        Text {
                            anchors.centerIn: parent
                            text: "Play now"
                            font: Theme.labelLarge.font
                            color: Theme.colors.onPrimary
                        }
                    }
                    Rectangle {
                        Layout.preferredHeight: 48
                        Layout.preferredWidth: 130
                        radius: height / 2
                        color: "transparent"
                        border.width: 1.5
                        border.color: Theme.colors.outline
                        Text {
                            anchors.centerIn: parent
                            text: "Settings"
                            font: Theme.labelLarge.font
                            color: Theme.colors.onSurface
                        }
                    }
                    Rectangle {
                        Layout.preferredHeight: 32
                        Layout.preferredWidth: 64
                        radius: Theme.chipRadius
                        color: Theme.chipSelectedFill
                        Text { anchors.centerIn: parent; text: "3+2"; font: Theme.labelMedium.font; color: Theme.colors.primary }
                    }
                    Rectangle {
                        Layout.preferredHeight: 32
                        Layout.preferredWidth: 64
                        radius: Theme.chipRadius
                        color: Theme.colors.surfaceContainerHighest
                        Text { anchors.centerIn: parent; text: "10+0"; font: Theme.labelMedium.font; color: Theme.colors.onSurface }
                    }
                    Rectangle { // a switch that is on
                        Layout.preferredWidth: 52
                        Layout.preferredHeight: 32
                        radius: 16
                        color: Theme.colors.primary
                        Rectangle {
                            x: parent.width - width - 4; y: 4
                            width: 24; height: 24; radius: 12
                            color: Theme.colors.onPrimary
                        }
                    }
                }
            }

            Flow {
                Layout.fillWidth: true
                spacing: 6
                Swatch { fill: Theme.colors.primary; name: "primary" }
                Swatch { fill: Theme.colors.secondary; name: "second." }
                Swatch { fill: Theme.colors.tertiary; name: "tertiary" }
                Swatch { fill: Theme.colors.primaryContainer; name: "pri.cont" }
                Swatch { fill: Theme.colors.secondaryContainer; name: "sec.cont" }
                Swatch { fill: Theme.colors.surfaceContainerLow; name: "low" }
                Swatch { fill: Theme.colors.surfaceContainerHigh; name: "high" }
                Swatch { fill: Theme.colors.surfaceContainerHighest; name: "highest" }
                Swatch { fill: Theme.colors.outline; name: "outline" }
                Swatch { fill: Theme.colors.error; name: "error" }
            }
            Item { Layout.fillHeight: true }
        }

        Column {
            spacing: 6
            BoardPreview { squareSize: 46; pieceSet: "brevane" }
            Text { text: "Brevane pieces"; font: Theme.labelMedium.font; color: Theme.colors.secondary }
        }
        Column {
            spacing: 6
            BoardPreview { squareSize: 46; pieceSet: "classic"; check: 6 }
            Text { text: "Mono pieces (check on g8)"; font: Theme.labelMedium.font; color: Theme.colors.secondary }
        }
    }
}
