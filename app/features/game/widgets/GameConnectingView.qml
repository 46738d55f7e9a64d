import QtQuick
import QtQuick.Controls
import Brevane

// A progress circle and the text it is given, centred.
GameCenteredContent {
    id: root

    property string text

    BusyIndicator {
        anchors.horizontalCenter: parent.horizontalCenter
        running: root.visible
    }
    Label {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: root.text
        font: Theme.titleMedium.font
        color: Theme.colors.onSurface
    }
}
