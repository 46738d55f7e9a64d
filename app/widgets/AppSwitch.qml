import QtQuick
import QtQuick.Controls
import Brevane

// A switch drawn from the theme in every style and mode: a pill track, primary with an onPrimary
// thumb when on, surfaceContainerHighest with an outline border and a smaller outline thumb when
// off, and the focus ring while it has keyboard focus. The text, when given, stands to its left.
Switch {
    id: control

    spacing: 12
    padding: 4
    implicitWidth: Math.max(implicitContentWidth, implicitIndicatorWidth) + leftPadding + rightPadding
    implicitHeight: Math.max(implicitContentHeight, implicitIndicatorHeight) + topPadding + bottomPadding

    indicator: Rectangle {
        objectName: "switchTrack"
        implicitWidth: 52
        implicitHeight: 32
        x: control.text.length > 0 ? control.width - width - control.rightPadding
                                   : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        color: control.checked ? Theme.colors.primary : Theme.colors.surfaceContainerHighest
        border.width: 2
        border.color: control.checked ? Theme.colors.primary : Theme.colors.outline
        opacity: control.enabled ? 1 : 0.38

        Rectangle {
            property real size: control.checked || control.down ? 24 : 16
            width: size
            height: size
            radius: size / 2
            anchors.verticalCenter: parent.verticalCenter
            x: control.checked ? parent.width - width - 4 : 8 - (size - 16) / 2
            color: control.checked ? Theme.colors.onPrimary : Theme.colors.outline
            Behavior on x { NumberAnimation { duration: GameMotion.duration(120) } }
            Behavior on size { NumberAnimation { duration: GameMotion.duration(120) } }
        }
        // Hover and press show as a halo around the thumb's place.
        Rectangle {
            z: -1
            visible: control.hovered || control.down
            width: 40
            height: 40
            radius: 20
            anchors.verticalCenter: parent.verticalCenter
            x: control.checked ? parent.width - 36 : -4
            color: Theme.hoverColor
        }
        FocusRing { shown: control.visualFocus; baseRadius: parent.radius }
    }

    contentItem: Label {
        leftPadding: 0
        rightPadding: control.text.length > 0 ? control.indicator.width + control.spacing : 0
        text: control.text
        font: control.font
        color: Theme.colors.onSurface
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        Accessible.ignored: true
    }
}
