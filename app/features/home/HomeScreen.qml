import QtQuick
import QtQuick.Controls
import Brevane

// The home route.
Page {
    objectName: "homeScreen"
    background: null

    Label {
        anchors.centerIn: parent
        text: "Brevane"
        font: Theme.headlineMedium.font
        color: Theme.colors.onSurface
    }
}
