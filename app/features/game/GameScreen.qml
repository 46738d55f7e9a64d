import QtQuick
import QtQuick.Controls
import Brevane

// The game route. The lobby, the board and the side panel are being built; until then the page
// says so instead of staying blank.
Page {
    objectName: "gameScreen"
    background: null

    BusyIndicator {
        anchors.centerIn: parent
        running: true
    }
}
