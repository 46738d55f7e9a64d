import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// The navigation bar of narrow windows: home, play, leaderboard, profile and settings, labels
// always shown.
Rectangle {
    id: bar

    required property Item shell
    readonly property int selectedIndex: AppRoutes.barIndex(shell.currentRoute)
    readonly property bool indicatorVisible: AppRoutes.barIndicatorVisible(shell.currentRoute)

    color: Theme.colors.surfaceContainer

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1
        color: Qt.rgba(Theme.colors.outline.r, Theme.colors.outline.g, Theme.colors.outline.b, 0.6)
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Repeater {
            model: AppRoutes.barDestinations()
            delegate: Item {
                id: barItem
                required property var modelData
                required property int index
                readonly property bool selected: index === bar.selectedIndex
                readonly property bool marked: selected && bar.indicatorVisible
                readonly property string label: bar.shell.labelFor(modelData.key)

                Layout.fillWidth: true
                Layout.fillHeight: true
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: label
                Accessible.checkable: true
                Accessible.checked: marked
                Accessible.onPressAction: bar.shell.go(modelData.key, modelData.route)
                Keys.onReturnPressed: bar.shell.go(modelData.key, modelData.route)
                Keys.onSpacePressed: bar.shell.go(modelData.key, modelData.route)

                Column {
                    anchors.centerIn: parent
                    spacing: 4

                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 56
                        height: 28
                        radius: 14
                        color: barItem.marked ? Qt.rgba(Theme.colors.primary.r, Theme.colors.primary.g, Theme.colors.primary.b, 0.18)
                                              : "transparent"
                        border.width: barItem.activeFocus ? 2 : 0
                        border.color: Theme.colors.primary
                        AppIcon {
                            anchors.centerIn: parent
                            size: 22
                            name: barItem.marked ? barItem.modelData.icon.replace("_outlined", "") : barItem.modelData.icon
                            color: barItem.marked ? Theme.colors.primary : Theme.colors.onSurfaceVariant
                        }
                    }
                    Label {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: barItem.label
                        font: Theme.labelMedium.font
                        color: barItem.marked ? Theme.colors.primary : Theme.colors.onSurfaceVariant
                        Accessible.ignored: true
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: bar.shell.go(barItem.modelData.key, barItem.modelData.route)
                }
            }
        }
    }
}
