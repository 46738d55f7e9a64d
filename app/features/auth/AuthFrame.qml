import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// The frame of the sign-in and registration screens: a back control, and a card with the title,
// the subtitle and the form; the mascot beside the card from 860 pixels.
Page {
    id: frame

    property string subtitle
    default property alias form: formColumn.data
    signal back()

    readonly property bool wide: width >= 860

    background: Rectangle { color: Theme.colors.surface }

    header: ToolBar {
        background: null
        ToolButton {
            objectName: "authBack"
            icon.source: AppIcons.source("arrow_back", Theme.colors.onSurface)
            icon.color: "transparent"
            text: qsTr("Back")
            display: AbstractButton.IconOnly
            Accessible.name: text // an icon alone gives a screen reader nothing to read
            onClicked: frame.back()
            Keys.onEscapePressed: frame.back()
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        anchors.margins: 16
        contentWidth: width
        contentHeight: Math.max(height, row.implicitHeight)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}
        FocusFollower { flickable: scroller }

        Entrance {
            index: 0
            width: Math.min(scroller.width, frame.wide ? 920 : 440)
            implicitHeight: row.implicitHeight
            x: (scroller.width - width) / 2
            y: Math.max(0, (scroller.contentHeight - height) / 2)

            RowLayout {
                id: row
                width: parent.width
                spacing: 32

                BrandPicture {
                    visible: frame.wide
                    Layout.preferredWidth: 320
                    Layout.preferredHeight: 320
                    Layout.alignment: Qt.AlignVCenter
                    name: "mascot"
                    size: 320
                    layer.enabled: true
                    Accessible.role: Accessible.Graphic
                    Accessible.name: "Brevane"
                }

                Frame {
                    Layout.fillWidth: true
                    padding: frame.wide ? 32 : 24
                    background: Rectangle {
                        radius: 16
                        color: Theme.colors.surfaceContainerHighest
                        border.color: Qt.rgba(Theme.colors.outline.r, Theme.colors.outline.g, Theme.colors.outline.b, 0.35)
                    }
                    ColumnLayout {
                        width: parent.width
                        spacing: 8
                        Label {
                            Layout.fillWidth: true
                            text: frame.title
                            wrapMode: Text.Wrap
                            font.family: Theme.headlineMedium.font.family
                            font.pixelSize: 30
                            font.weight: Font.Bold
                            color: Theme.colors.onSurface
                            Accessible.role: Accessible.Heading
                        }
                        Label {
                            Layout.fillWidth: true
                            text: frame.subtitle
                            wrapMode: Text.Wrap
                            font: Theme.bodyMedium.font
                            color: Theme.colors.onSurfaceVariant
                        }
                        ColumnLayout {
                            id: formColumn
                            Layout.fillWidth: true
                            Layout.topMargin: 16
                            spacing: 12
                        }
                    }
                }
            }
        }
    }
}
