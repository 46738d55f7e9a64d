import QtQuick
import QtQuick.Controls
import Brevane

// A vertical bar split between White (light) and Black (dark) by White's expected score, with
// White's part on White's side of the board, and the evaluation written at the leading end.
Rectangle {
    id: root

    property real whiteShare: 0.5
    property bool flipped: false
    property string text
    property string spokenText

    implicitWidth: 28
    radius: 4
    color: "#3a3a3a"
    border.color: Theme.colors.outlineVariant
    clip: true

    Accessible.role: Accessible.StaticText
    Accessible.name: qsTr("Evaluation: %1").arg(root.spokenText)

    Rectangle {
        id: white
        x: 1
        width: parent.width - 2
        height: Math.round((parent.height - 2) * Math.max(0, Math.min(1, root.whiteShare)))
        y: root.flipped ? 1 : parent.height - 1 - height
        color: "#f2f2f2"
        Behavior on height { NumberAnimation { duration: GameMotion.duration(250); easing.type: Easing.OutCubic } }
    }
    Label {
        readonly property bool whiteAhead: root.whiteShare >= 0.5
        anchors.horizontalCenter: parent.horizontalCenter
        y: whiteAhead !== root.flipped ? parent.height - height - 4 : 4
        // Unsigned (the side is the colour), one decimal, so that it fits the bar.
        text: {
            const unsigned = root.text.replace("+", "").replace("\u2212", "")
            return /^[0-9.]+$/.test(unsigned) ? Number(unsigned).toFixed(1) : unsigned
        }
        font.pixelSize: 9
        font.weight: Font.Bold
        color: whiteAhead ? "#303030" : "#f2f2f2"
        Accessible.ignored: true
    }
}
