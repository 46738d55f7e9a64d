import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevane

// The numbered SAN moves in a wrapping flow, each one a button that shows the position after
// it, and below them the steps through the game. `rows` is the board state's list of
// { key, text, number, white, black }. With the keyboard focus on the list, ← and → step one
// move, Home goes to the start and End back to the last position. When scrollable, the list
// keeps the move shown in view.
FocusScope {
    id: root

    property var rows: []
    property bool scrollable: true
    property int moveCount: 0
    property bool canBack: false
    property bool canForward: false
    property bool backToGameShown: false
    property string viewingText: ""

    signal viewPly(int ply)
    signal back()
    signal forward()
    signal start()
    signal live()

    implicitHeight: title.implicitHeight + 8 + (scrollable ? 120 : flow.implicitHeight)
                    + 8 + steps.implicitHeight
    activeFocusOnTab: root.rows.length > 0
    Accessible.role: Accessible.List
    Accessible.name: qsTr("Moves")
    Accessible.description: qsTr("Left and right arrows step through the moves, Home goes to the start, End to the last move.")

    Keys.onLeftPressed: root.back()
    Keys.onRightPressed: root.forward()
    Keys.onUpPressed: root.back()
    Keys.onDownPressed: root.forward()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Home) { root.start(); event.accepted = true }
        else if (event.key === Qt.Key_End) { root.live(); event.accepted = true }
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: -4
        radius: 8
        color: "transparent"
        border.width: root.activeFocus ? 2 : 0
        border.color: Theme.colors.primary
    }

    RowLayout {
        id: titleRow
        anchors.left: parent.left
        anchors.right: parent.right
        Label {
            id: title
            text: qsTr("Moves")
            font: Theme.titleSmall.font
            color: Theme.titleSmall.color
            Accessible.role: Accessible.Heading
        }
        Item { Layout.fillWidth: true }
        Label {
            visible: root.viewingText !== ""
            text: root.viewingText
            font: Theme.labelMedium.font
            color: Theme.colors.primary
        }
    }
    Label {
        anchors.top: titleRow.bottom
        anchors.topMargin: 8
        visible: root.rows.length === 0
        text: qsTr("No moves yet")
        font: Theme.bodyMedium.font
        color: Theme.colors.onSurfaceVariant
    }
    Flickable {
        id: flick
        anchors.top: titleRow.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: steps.top
        anchors.bottomMargin: 8
        clip: true
        interactive: root.scrollable
        contentWidth: width
        contentHeight: flow.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { visible: root.scrollable }

        Flow {
            id: flow
            width: flick.width
            spacing: 12
            Repeater {
                model: root.rows
                // Each row is keyed by its number and moves, so a row that gains Black's move is
                // a new row and fades in again.
                Row {
                    id: entry
                    required property var modelData
                    spacing: 2
                    opacity: 0
                    transform: Translate { id: lift; y: entry.height * 0.35 }
                    Component.onCompleted: appear.start()
                    ParallelAnimation {
                        id: appear
                        NumberAnimation { target: entry; property: "opacity"; to: 1; duration: GameMotion.duration(150) }
                        NumberAnimation { target: lift; property: "y"; to: 0; duration: GameMotion.duration(150); easing.type: Easing.OutCubic }
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: entry.modelData.number + "."
                        font.family: "DejaVu Sans Mono"
                        font.pixelSize: 14
                        color: Theme.colors.onSurfaceVariant
                        Accessible.ignored: true
                    }
                    MoveChip { move: entry.modelData.white }
                    MoveChip { move: entry.modelData.black; visible: !!entry.modelData.black }
                }
            }
        }
    }

    component MoveChip: AbstractButton {
        id: chip
        property var move: null
        readonly property bool current: !!move && move.current
        focusPolicy: Qt.NoFocus
        text: move ? move.san : ""
        leftPadding: 5
        rightPadding: 5
        topPadding: 2
        bottomPadding: 2
        Accessible.role: Accessible.Button
        Accessible.name: move ? move.name : ""
        Accessible.selectable: true
        Accessible.selected: current
        Accessible.onPressAction: if (move) root.viewPly(move.ply)
        onClicked: {
            if (move) root.viewPly(move.ply)
            root.forceActiveFocus()
        }
        onCurrentChanged: if (current && root.scrollable) Qt.callLater(root.reveal, chip)
        background: Rectangle {
            radius: 6
            color: chip.current ? Theme.colors.primaryContainer
                 : chip.hovered ? Theme.hoverColor : "transparent"
        }
        contentItem: Label {
            text: chip.text
            font.family: "DejaVu Sans Mono"
            font.pixelSize: 14
            font.bold: chip.current
            color: chip.current ? Theme.colors.onPrimaryContainer : Theme.colors.onSurface
        }
    }

    // The steps, and "Back to the game" beside them or, when the panel is narrow, below.
    Flow {
        id: steps
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        spacing: 2
        visible: root.rows.length > 0
        GameIconButton { iconName: "first"; text: qsTr("First move"); enabled: root.canBack; onClicked: root.start() }
        GameIconButton { iconName: "previous"; text: qsTr("Previous move"); enabled: root.canBack; onClicked: root.back() }
        GameIconButton { iconName: "next"; text: qsTr("Next move"); enabled: root.canForward; onClicked: root.forward() }
        GameIconButton { iconName: "last"; text: qsTr("Last move"); enabled: root.canForward; onClicked: root.live() }
        Item { width: 8; height: 1 }
        AppButton {
            objectName: "backToGame"
            visible: root.backToGameShown
            kind: "outlined"
            text: qsTr("Back to the game")
            onClicked: root.live()
        }
    }

    // After the first build with moves and whenever the number of moves changes while the live
    // position is shown, jump to the end once the frame is drawn.
    onMoveCountChanged: if (scrollable && viewingText === "") Qt.callLater(toEnd)
    Component.onCompleted: if (scrollable && moveCount > 0) Qt.callLater(toEnd)
    function toEnd() {
        flick.contentY = Math.max(0, flick.contentHeight - flick.height)
    }
    // Scrolls so that `item` (a move of the list) is in view.
    function reveal(item) {
        const y = item.mapToItem(flow, 0, 0).y
        if (y < flick.contentY) flick.contentY = y
        else if (y + item.height > flick.contentY + flick.height)
            flick.contentY = Math.min(y + item.height - flick.height,
                                      Math.max(0, flick.contentHeight - flick.height))
    }
}
