import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// The side rail of wide windows: brand link, the destinations, and the web site at the bottom.
Rectangle {
    id: rail

    required property Item shell
    readonly property string selectedKey: AppRoutes.selectedKey(shell.currentRoute)

    color: Qt.rgba(Theme.colors.surfaceContainerHighest.r, Theme.colors.surfaceContainerHighest.g,
                   Theme.colors.surfaceContainerHighest.b, 0.55)

    Rectangle {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 1
        color: Qt.rgba(Theme.colors.outline.r, Theme.colors.outline.g, Theme.colors.outline.b, 0.6)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 0

        // The header: brand mark and wordmark, a link to the site.
        Item {
            id: header
            Layout.fillWidth: true
            implicitHeight: 40
            activeFocusOnTab: true
            Accessible.role: Accessible.Link
            Accessible.name: rail.shell.labelFor("website")
            Accessible.onPressAction: rail.shell.openSite(false)
            Keys.onReturnPressed: rail.shell.openSite(false)
            Keys.onSpacePressed: rail.shell.openSite(false)

            RowLayout {
                anchors.fill: parent
                spacing: 8
                ChessBrandMark { size: 36 }
                Label {
                    Layout.fillWidth: true
                    textFormat: Text.StyledText
                    text: "Brev<font color=\"" + Theme.colors.primary + "\">ane</font>"
                    font.family: Theme.titleLarge.font.family
                    font.pixelSize: Theme.titleLarge.font.pixelSize
                    font.weight: Font.Bold
                    color: Theme.colors.onSurface
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Accessible.ignored: true
                }
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: rail.shell.openSite(false)
            }
        }

        Item { Layout.preferredHeight: 24 }

        Repeater {
            model: AppRoutes.railDestinations()
            delegate: ColumnLayout {
                required property var modelData
                Layout.fillWidth: true
                spacing: 0

                Item {
                    visible: modelData.key === "learn"
                    Layout.preferredHeight: 8
                }
                RailItem {
                    Layout.fillWidth: true
                    label: rail.shell.labelFor(modelData.key)
                    iconName: modelData.icon
                    filledIconName: modelData.key === "history" ? modelData.icon : modelData.icon.replace("_outlined", "")
                    external: modelData.external
                    selected: rail.selectedKey === modelData.key
                    onActivated: rail.shell.go(modelData.key, modelData.route)
                }
                Item {
                    visible: modelData.key === "analysis"
                    Layout.preferredHeight: 8
                }
                Rectangle {
                    visible: modelData.key === "analysis"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 1
                    color: Qt.rgba(Theme.colors.outline.r, Theme.colors.outline.g, Theme.colors.outline.b, 0.6)
                }
            }
        }

        Item { Layout.fillHeight: true }

        RailItem {
            Layout.fillWidth: true
            label: rail.shell.labelFor("website")
            iconName: "public"
            filledIconName: "public"
            external: true
            selected: false
            onActivated: rail.shell.openSite(false)
        }
    }
}
