import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Brevane

// Where a game or position comes in: a PGN or FEN pasted into the field, or a file opened with
// the desktop's file dialog. What could not be read is said below, with its line.
ColumnLayout {
    id: root

    required property AnalysisBoard analysis
    spacing: 8

    Label {
        text: qsTr("Load a game")
        font: Theme.titleSmall.font
        color: Theme.titleSmall.color
        Accessible.role: Accessible.Heading
    }
    ScrollView {
        Layout.fillWidth: true
        Layout.preferredHeight: 84
        TextArea {
            id: field
            objectName: "analysisText"
            placeholderText: qsTr("Paste a PGN or FEN here")
            wrapMode: TextEdit.WrapAnywhere
            font.family: "DejaVu Sans Mono"
            font.pixelSize: 13
            color: Theme.colors.onSurface
            Accessible.name: qsTr("PGN or FEN")
            // Tab leaves the field rather than typing a tab.
            KeyNavigation.priority: KeyNavigation.BeforeItem
            KeyNavigation.tab: analyseButton
            background: Rectangle {
                radius: Theme.fieldRadius
                color: Theme.fieldFill
                border.width: field.activeFocus ? 2 : 1
                border.color: field.activeFocus ? Theme.colors.primary : Theme.colors.outlineVariant
            }
        }
    }
    Flow {
        Layout.fillWidth: true
        spacing: 8
        AppButton {
            id: analyseButton
            objectName: "analyseButton"
            text: qsTr("Analyse")
            iconName: "insights"
            enabled: field.text.trim() !== ""
            onClicked: root.analysis.load(field.text)
        }
        AppButton {
            text: qsTr("Open file…")
            kind: "outlined"
            iconName: "folder_open"
            onClicked: fileDialog.open()
        }
    }
    Label {
        objectName: "analysisError"
        Layout.fillWidth: true
        visible: root.analysis.errorText !== ""
        text: root.analysis.errorText
        wrapMode: Text.Wrap
        font: Theme.bodyMedium.font
        color: Theme.colors.error
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }

    FileDialog {
        id: fileDialog
        title: qsTr("Open a PGN or FEN file")
        nameFilters: [qsTr("Chess games (*.pgn *.fen *.txt)"), qsTr("All files (*)")]
        onAccepted: root.analysis.loadFile(selectedFile)
    }
}
