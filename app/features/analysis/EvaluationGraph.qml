import QtQuick
import QtQuick.Controls
import Brevane

// White's expected score over the line, one point per position: White's area below the curve,
// the shown ply marked. A click (or tap) goes to the position under it.
Item {
    id: root

    property var points: []
    property int ply: 0
    signal picked(int ply)

    implicitHeight: 96
    Accessible.role: Accessible.Chart
    Accessible.name: qsTr("Evaluation graph")
    Accessible.description: qsTr("White's chances over the game; click a point to see that position.")

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: "#3a3a3a"
        border.color: Theme.colors.outlineVariant
    }

    Canvas {
        id: canvas
        anchors.fill: parent
        anchors.margins: 1
        renderStrategy: Canvas.Immediate

        function xOf(i) {
            return root.points.length > 1 ? i * width / (root.points.length - 1) : width / 2
        }

        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const n = root.points.length
            // White's area under the curve; a point not yet known keeps the one before it, and
            // a single position is a level line.
            ctx.fillStyle = "#f2f2f2"
            ctx.beginPath()
            ctx.moveTo(0, height)
            let last = 0.5
            for (let i = 0; i < n; ++i) {
                last = root.points[i] < 0 ? last : root.points[i]
                ctx.lineTo(n > 1 ? xOf(i) : 0, height * (1 - last))
            }
            ctx.lineTo(width, height * (1 - last))
            ctx.lineTo(width, height)
            ctx.closePath()
            ctx.fill()
            ctx.strokeStyle = "#888888"
            ctx.lineWidth = 1
            ctx.beginPath()
            ctx.moveTo(0, height / 2)
            ctx.lineTo(width, height / 2)
            ctx.stroke()
            if (n > 0) {
                ctx.strokeStyle = Theme.colors.primary
                ctx.lineWidth = 2
                ctx.beginPath()
                ctx.moveTo(xOf(root.ply), 0)
                ctx.lineTo(xOf(root.ply), height)
                ctx.stroke()
            }
        }
    }

    onPointsChanged: canvas.requestPaint()
    onPlyChanged: canvas.requestPaint()
    onWidthChanged: canvas.requestPaint()
    Connections {
        target: Theme
        function onChanged() { canvas.requestPaint() }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: (mouse) => {
            const n = root.points.length
            if (n > 0)
                root.picked(Math.round(mouse.x / width * (n - 1)))
        }
    }
}
