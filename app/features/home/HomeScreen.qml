import QtQuick
import QtQuick.Controls

// The home route.
Page {
    objectName: "homeScreen"
    background: null

    Label {
        anchors.centerIn: parent
        text: "Brevane"
        font.pixelSize: 32
        color: parent.palette.windowText
    }
}
