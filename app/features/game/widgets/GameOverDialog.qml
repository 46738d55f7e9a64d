import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// "Game over": the result, the reason and the rating line, with "Report player" (when offered),
// "Back to home" and "New game". Every action closes the dialog first.
GameDialog {
    id: root

    property string resultLabel
    property string reasonText
    property string ratingLine
    property bool reportOffered: false
    signal reportPlayer()
    signal backHome()
    signal newGame()

    function present(result, reason, rating, report) {
        resultLabel = result
        reasonText = reason
        ratingLine = rating
        reportOffered = report
        open()
    }

    anchors.centerIn: parent
    width: Math.min(460, (parent ? parent.width : 460) - 32)
    title: qsTr("Game over")

    Label {
        objectName: "game-over-result"
        Layout.fillWidth: true
        text: root.resultLabel
        font: Theme.headlineMedium.font
        color: Theme.colors.onSurface
        wrapMode: Text.WordWrap
    }
    Label {
        Layout.fillWidth: true
        visible: root.reasonText.length > 0
        text: root.reasonText
        font: Theme.bodyMedium.font
        color: Theme.colors.onSurfaceVariant
        wrapMode: Text.WordWrap
    }
    Label {
        objectName: "game-over-rating"
        Layout.fillWidth: true
        visible: root.ratingLine.length > 0
        text: root.ratingLine
        font: Theme.bodyMedium.font
        color: Theme.colors.onSurface
    }

    actions: [
        AppButton {
            visible: root.reportOffered
            text: qsTr("Report player")
            kind: "text"
            onClicked: { root.close(); root.reportPlayer() }
        },
        AppButton {
            text: qsTr("Back to home")
            kind: "text"
            onClicked: { root.close(); root.backHome() }
        },
        AppButton {
            text: qsTr("New game")
            onClicked: { root.close(); root.newGame() }
        }
    ]
}
