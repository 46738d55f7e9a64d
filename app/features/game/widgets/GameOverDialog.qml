import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// "Game over": the result, the reason and the rating line, with "Report player" (when offered),
// "Back to home" and "New game". Every action closes the dialog first.
Dialog {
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

    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(420, (parent ? parent.width : 420) - 32)
    title: qsTr("Game over")

    ColumnLayout {
        width: parent.width
        spacing: 6
        Label {
            objectName: "game-over-result"
            Layout.fillWidth: true
            text: root.resultLabel
            font: Theme.titleLarge.font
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
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight
        Button {
            visible: root.reportOffered
            text: qsTr("Report player")
            flat: true
            onClicked: { root.close(); root.reportPlayer() }
        }
        Button {
            text: qsTr("Back to home")
            flat: true
            onClicked: { root.close(); root.backHome() }
        }
        Button {
            text: qsTr("New game")
            highlighted: true
            onClicked: { root.close(); root.newGame() }
        }
    }
}
