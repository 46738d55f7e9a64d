import QtQuick
import QtQuick.Controls
import Brevane

// The numbered SAN moves in a wrapping flow. `rows` is a list of { key, text }. When scrollable,
// the list keeps its newest row in view.
Item {
    id: root

    property var rows: []
    property bool scrollable: true
    property int moveCount: 0

    implicitHeight: title.implicitHeight + 8 + (scrollable ? 120 : flow.implicitHeight)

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
        visible: root.rows.length === 0
        text: qsTr("No moves yet")
        font: Theme.bodyMedium.font
        color: Theme.colors.onSurfaceVariant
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
            spacing: 16
            Repeater {
                model: root.rows
                // Each row is keyed by its number and moves, so a row that gains Black's move is
                // a new row and fades in again.
                Label {
                    id: entry
                    required property var modelData
                    text: modelData.text
                    font.family: "DejaVu Sans Mono"
                    font.pixelSize: 14
                    color: Theme.colors.onSurface
                    bottomPadding: 4
                    opacity: 0
                    transform: Translate { id: lift; y: entry.height * 0.35 }
                    Component.onCompleted: appear.start()
                    ParallelAnimation {
                        id: appear
                        NumberAnimation { target: entry; property: "opacity"; to: 1; duration: GameMotion.duration(150) }
                        NumberAnimation { target: lift; property: "y"; to: 0; duration: GameMotion.duration(150); easing.type: Easing.OutCubic }
                    }
                }
            }
        }
    }

    // After the first build with moves and whenever the number of moves changes, jump to the end
    // once the frame is drawn.
    onMoveCountChanged: if (scrollable) Qt.callLater(toEnd)
    Component.onCompleted: if (scrollable && moveCount > 0) Qt.callLater(toEnd)
    function toEnd() {
        flick.contentY = Math.max(0, flick.contentHeight - flick.height)
    }
}
