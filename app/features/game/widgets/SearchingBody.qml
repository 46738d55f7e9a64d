import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// While the match search runs: the pulse, what is being looked for, and the way out.
ScrollView {
    id: root

    property string opponent: "any"
    property string timeControl
    property var stats: null
    signal cancelSearch()
    signal backHome()

    contentWidth: availableWidth

    ColumnLayout {
        width: root.availableWidth
        spacing: 16

        SearchPulse { Layout.alignment: Qt.AlignHCenter; Layout.topMargin: 24 }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: root.opponent === "human" ? qsTr("Waiting for a human opponent…")
                                            : qsTr("Looking for an opponent…")
            font: Theme.titleLarge.font
            color: Theme.colors.onSurface
            wrapMode: Text.WordWrap
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: {
                AppLocalizations.localeName
                return MatchmakingPanelLabels.opponent(root.opponent) + " · " + root.timeControl
            }
            font: Theme.bodyMedium.font
            color: Theme.colors.onSurfaceVariant
        }
        LobbyStatsBar { Layout.alignment: Qt.AlignHCenter; stats: root.stats }
        AppButton {
            Layout.fillWidth: true
            Layout.preferredHeight: 52
            text: qsTr("Cancel search")
            kind: "outlined"
            onClicked: root.cancelSearch()
        }
        AppButton {
            Layout.alignment: Qt.AlignHCenter
            kind: "text"
            iconName: "arrow_back"
            text: qsTr("Back to home")
            onClicked: root.backHome()
        }
    }
}
