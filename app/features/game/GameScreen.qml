import QtQuick
import QtQuick.Controls
import Brevane

// The game route. The lobby, the board and the side panel are being built; until then the page
// says so instead of staying blank.
Page {
    objectName: "gameScreen"
    background: null

    Label {
        anchors.centerIn: parent
        text: qsTr("Play")
        font: Theme.headlineMedium.font
        color: Theme.colors.onSurface
    }
}
