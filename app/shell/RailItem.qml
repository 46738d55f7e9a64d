import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// One destination of the rail: indicator, icon, label and, for pages outside the program, a
// small arrow.
Item {
    id: item

    property string label
    property string iconName
    property string filledIconName
    property bool external: false
    property bool selected: false
    signal activated()

    readonly property bool hovered: area.containsMouse
    readonly property color tint: selected ? Theme.colors.primary
                                           : Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g,
                                                     Theme.colors.onSurface.b, hovered ? 1 : 0.75)

    implicitHeight: 44
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.onPressAction: item.activated()
    Keys.onReturnPressed: item.activated()
    Keys.onSpacePressed: item.activated()

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: item.selected ? Qt.rgba(Theme.colors.primary.r, Theme.colors.primary.g, Theme.colors.primary.b, 0.14)
             : item.hovered ? Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.06)
             : "transparent"
        border.width: item.activeFocus ? 2 : 0
        border.color: Theme.colors.primary
        Behavior on color { ColorAnimation { duration: GameMotion.duration(150); easing.type: Easing.InOutCubic } }
    }

    RowLayout {
        anchors.fill: parent
        anchors.rightMargin: 10
        spacing: 0

        Rectangle {
            Layout.alignment: Qt.AlignVCenter
            Layout.preferredWidth: 3
            Layout.preferredHeight: item.selected ? 18 : 0
            radius: 1.5
            color: Theme.colors.primary
            Behavior on Layout.preferredHeight { NumberAnimation { duration: GameMotion.duration(250); easing.type: Easing.OutCubic } }
        }
        Item { Layout.preferredWidth: 9 }
        AppIcon {
            name: item.selected ? item.filledIconName : item.iconName
            size: 22
            color: item.tint
        }
        Item { Layout.preferredWidth: 12 }
        Label {
            Layout.fillWidth: true
            text: item.label
            font.family: Theme.labelLarge.font.family
            font.pixelSize: Theme.labelLarge.font.pixelSize
            font.weight: item.selected ? Font.Bold : Font.Medium
            color: item.tint
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        AppIcon {
            visible: item.external
            name: "north_east"
            size: 14
            color: Qt.rgba(item.tint.r, item.tint.g, item.tint.b, 0.6)
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: item.activated()
    }
}
