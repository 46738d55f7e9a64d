import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// The program's buttons: "filled" (primary), "outlined" or "text", stadium-shaped, at least 48
// high, with an optional leading icon. `tint` colours a text button (the error colour for
// destructive actions).
Button {
    id: control

    property string kind: "filled"
    property string iconName
    property color tint: kind === "filled" ? Theme.colors.onPrimary : Theme.colors.onSurface
    property bool busy: false

    implicitHeight: 48
    leftPadding: 24
    rightPadding: 24
    font: Theme.labelLarge.font
    Accessible.name: text
    // A reader's press: the template's own handling does not reach `clicked` here.
    Accessible.onPressAction: if (control.enabled) control.clicked()
    // Return presses a focused button as Space does.
    Keys.onReturnPressed: if (control.enabled) control.clicked()
    Keys.onEnterPressed: if (control.enabled) control.clicked()

    background: Rectangle {
        radius: height / 2
        opacity: control.enabled ? 1 : 0.5
        color: control.kind === "filled"
               ? (control.down ? Qt.darker(Theme.colors.primary, 1.15) : control.hovered ? Qt.lighter(Theme.colors.primary, 1.08) : Theme.colors.primary)
               : control.hovered || control.down ? Qt.rgba(Theme.colors.primary.r, Theme.colors.primary.g, Theme.colors.primary.b, 0.08)
                                                 : "transparent"
        border.width: control.visualFocus ? 2 : control.kind === "outlined" ? 1.5 : 0
        border.color: control.visualFocus ? Theme.colors.onSurface : Theme.colors.outline
    }

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        opacity: control.enabled ? 1 : 0.6
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            BusyIndicator {
                visible: control.busy
                running: visible
                width: 20
                height: 20
                anchors.verticalCenter: parent.verticalCenter
            }
            AppIcon {
                visible: control.iconName !== "" && !control.busy
                name: control.iconName
                size: 18
                color: control.tint
                anchors.verticalCenter: parent.verticalCenter
            }
            Label {
                text: control.text
                font: control.font
                color: control.tint
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
