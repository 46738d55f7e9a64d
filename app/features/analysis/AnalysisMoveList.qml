import QtQuick
import QtQuick.Controls
import Brevane

// The moves of the analysis board in a wrapping flow, each with its mark; the shown move is
// highlighted. With the keyboard's focus, ←/→ step one ply and Home/End go to the start and the
// end; a click (or a reader's press) on a move shows the position after it.
FocusScope {
    id: root

    required property AnalysisBoard analysis
    property bool scrollable: true

    implicitHeight: title.implicitHeight + 8 + (scrollable ? 160 : flow.implicitHeight)
    activeFocusOnTab: true

    Accessible.role: Accessible.List
    Accessible.name: qsTr("Moves")
    Accessible.description: root.analysis.ply > 0
        ? root.analysis.moveList.row(root.analysis.ply - 1).accessibleName
        : qsTr("Start position")
    Accessible.focusable: true
    Accessible.focused: activeFocus

    function markColor(mark) {
        switch (mark) {
        case "inaccuracy": return "#d4a017"
        case "mistake": return "#e07b24"
        case "blunder": return Theme.colors.error
        }
        return Theme.colors.onSurface
    }

    Label {
        id: title
        text: qsTr("Moves")
        font: Theme.titleSmall.font
        color: Theme.titleSmall.color
        Accessible.role: Accessible.Heading
    }
    Label {
        anchors.top: title.bottom
        anchors.topMargin: 8
        visible: root.analysis.length === 0
        text: qsTr("No moves yet")
        font: Theme.bodyMedium.font
        color: Theme.colors.onSurfaceVariant
    }
    Rectangle {
        anchors.fill: flick
        anchors.margins: -4
        visible: root.activeFocus
        color: "transparent"
        radius: 6
        border.width: 2
        border.color: Theme.colors.primary
    }
    Flickable {
        id: flick
        anchors.top: title.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        interactive: root.scrollable
        contentWidth: width
        contentHeight: flow.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { visible: root.scrollable }

        Flow {
            id: flow
            width: flick.width
            spacing: 4
            Repeater {
                model: root.analysis.moveList
                delegate: Rectangle {
                    id: chip
                    required property int ply
                    required property string number
                    required property string san
                    required property string mark
                    required property string symbol
                    required property string accessibleName
                    required property bool current

                    implicitWidth: row.implicitWidth + 12
                    implicitHeight: 28
                    radius: 6
                    color: current ? Theme.colors.primaryContainer
                         : hover.hovered ? Theme.hoverColor : "transparent"

                    Accessible.role: Accessible.Button
                    Accessible.name: accessibleName
                    Accessible.selected: current
                    Accessible.onPressAction: root.analysis.goTo(ply)

                    Row {
                        id: row
                        anchors.centerIn: parent
                        spacing: 4
                        Label {
                            visible: chip.number !== ""
                            text: chip.number
                            font.family: "DejaVu Sans Mono"
                            font.pixelSize: 13
                            color: Theme.colors.onSurfaceVariant
                        }
                        Label {
                            text: chip.san
                            font.family: "DejaVu Sans Mono"
                            font.pixelSize: 14
                            font.weight: chip.mark !== "" || chip.current ? Font.Bold : Font.Normal
                            color: chip.current ? Theme.colors.onPrimaryContainer : root.markColor(chip.mark)
                        }
                        Rectangle {
                            visible: chip.symbol !== ""
                            anchors.verticalCenter: parent.verticalCenter
                            width: symbolLabel.implicitWidth + 6
                            height: 18
                            radius: 4
                            color: root.markColor(chip.mark)
                            Label {
                                id: symbolLabel
                                anchors.centerIn: parent
                                text: chip.symbol
                                font.family: "DejaVu Sans Mono"
                                font.pixelSize: 12
                                font.weight: Font.Bold
                                color: chip.mark === "blunder" ? Theme.colors.onError : "#1a1a1a"
                            }
                        }
                    }
                    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
                    TapHandler { onTapped: root.analysis.goTo(chip.ply) }
                    onCurrentChanged: if (current && root.scrollable) {
                        const bottom = y + height - flick.height
                        if (y < flick.contentY)
                            flick.contentY = y
                        else if (bottom > flick.contentY)
                            flick.contentY = bottom
                    }
                }
            }
        }
    }

    Keys.onPressed: (event) => {
        switch (event.key) {
        case Qt.Key_Left: root.analysis.back(); break
        case Qt.Key_Right: root.analysis.forward(); break
        case Qt.Key_Home: root.analysis.first(); break
        case Qt.Key_End: root.analysis.last(); break
        default: return
        }
        event.accepted = true
    }
}
