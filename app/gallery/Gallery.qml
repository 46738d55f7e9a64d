import QtQuick
import QtQuick.Controls
import Brevane

// The style sheet for people working on the program: every style in light, dark and night,
// both piece sets, and the building blocks. Pick a style and mode at the top.
ApplicationWindow {
    width: 1340
    height: 1160
    visible: true
    title: "Brevane style sheet"
    color: Theme.colors.surface

    header: ToolBar {
        Row {
            spacing: 6
            anchors.verticalCenter: parent.verticalCenter
            Repeater {
                model: Theme.styleNames()
                Button {
                    required property string modelData
                    text: Theme.styleLabel(modelData)
                    highlighted: Theme.appThemeStyle === modelData
                    onClicked: Theme.appThemeStyle = modelData
                }
            }
            Button { text: "Light"; onClicked: { Theme.themeMode = "light"; Theme.nightBoard = false } }
            Button { text: "Dark"; onClicked: { Theme.themeMode = "dark"; Theme.nightBoard = false } }
            Button { text: "Night"; onClicked: { Theme.themeMode = "dark"; Theme.nightBoard = true } }
            Button { text: "Board: " + Theme.boardStyle; onClicked: Theme.boardStyle = Theme.boardStyle === "blue" ? "classic" : "blue" }
        }
    }

    ScrollView {
        anchors.fill: parent
        Column {
            spacing: 10
            StylePanel { caption: Theme.themeMode + (Theme.nightBoard ? " · night board" : "") }
            BlocksPanel {}
        }
    }
}
