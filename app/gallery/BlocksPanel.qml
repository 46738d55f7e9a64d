import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// The shared building blocks in the current theme.
Rectangle {
    width: 1320
    height: 560
    color: Theme.colors.surfaceContainerLow

    RowLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 20

        AppPageScaffold {
            Layout.preferredWidth: 520
            Layout.fillHeight: true
            title: "Settings"

            Column {
                anchors.fill: parent
                anchors.margins: 16
                spacing: 12
                Repeater {
                    model: ["Appearance", "Board and pieces", "Language", "Sound"]
                    Entrance {
                        required property string modelData
                        required property int index
                        width: parent.width
                        height: 64
                        Pressable {
                            anchors.fill: parent
                            Rectangle {
                                anchors.fill: parent
                                radius: Theme.cardRadius
                                color: Theme.cardColor
                                border.color: Theme.cardBorder
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    x: 16
                                    text: modelData
                                    font: Theme.titleSmall.font
                                    color: Theme.titleSmall.color
                                }
                            }
                        }
                    }
                }
            }
        }

        AppPageScaffold {
            Layout.preferredWidth: 360
            Layout.fillHeight: true
            title: "Game"
            toolbarHeight: 44
            ChessBrandMark {
                anchors.centerIn: parent
                size: 112
            }
        }

        ColumnLayout {
            spacing: 16
            Layout.alignment: Qt.AlignTop
            Text { text: "Brand mark 112 / 36"; font: Theme.titleMedium.font; color: Theme.titleMedium.color }
            Row {
                spacing: 16
                ChessBrandMark { size: 112 }
                ChessBrandMark { size: 36 }
            }
            Text { text: "Mascot and bot avatar"; font: Theme.titleMedium.font; color: Theme.titleMedium.color }
            Row {
                spacing: 16
                BrandPicture {
                    width: 132; height: 132
                    name: "mascot"
                    size: 132
                    layer.enabled: false
                }
                Rectangle {
                    width: 60; height: 60; radius: 30
                    color: "transparent"
                    border.width: 3
                    border.color: Theme.colors.primary
                    BrandPicture {
                        anchors.centerIn: parent
                        width: 52; height: 52
                        name: "bot-avatar"
                        size: 52
                    }
                }
            }
        }
    }
}
