import QtQuick
import QtQuick.Controls

ApplicationWindow {
    id: window
    title: "Brevane"
    width: 1280
    height: 800
    minimumWidth: 360
    minimumHeight: 560
    visible: true

    Label {
        anchors.centerIn: parent
        text: "Brevane"
        font.pixelSize: 32
    }
}
