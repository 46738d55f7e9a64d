import QtQuick
import Brevane

// The engine's best move as an arrow over a board of side `width`, from the middle of one square
// to the middle of the other. Squares are 0 (a8) to 63 (h1); orientation 1 is Black at the bottom.
Canvas {
    id: root

    property int from: -1
    property int to: -1
    property int orientation: 0
    property color color: Qt.rgba(0.15, 0.55, 0.25, 0.8)

    Accessible.ignored: true
    renderStrategy: Canvas.Immediate

    function centre(square) {
        const s = width / 8
        const column = orientation === 0 ? square % 8 : 7 - square % 8
        const row = orientation === 0 ? Math.floor(square / 8) : 7 - Math.floor(square / 8)
        return Qt.point((column + 0.5) * s, (row + 0.5) * s)
    }

    onFromChanged: requestPaint()
    onToChanged: requestPaint()
    onOrientationChanged: requestPaint()
    onWidthChanged: requestPaint()
    onColorChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        if (from < 0 || to < 0 || from === to)
            return
        const a = centre(from)
        const b = centre(to)
        const s = width / 8
        const angle = Math.atan2(b.y - a.y, b.x - a.x)
        const length = Math.hypot(b.x - a.x, b.y - a.y)
        const head = s * 0.45
        const shaft = s * 0.16
        ctx.save()
        ctx.translate(a.x, a.y)
        ctx.rotate(angle)
        ctx.fillStyle = root.color
        ctx.beginPath()
        ctx.moveTo(0, -shaft / 2)
        ctx.lineTo(length - head, -shaft / 2)
        ctx.lineTo(length - head, -head / 2)
        ctx.lineTo(length, 0)
        ctx.lineTo(length - head, head / 2)
        ctx.lineTo(length - head, shaft / 2)
        ctx.lineTo(0, shaft / 2)
        ctx.closePath()
        ctx.fill()
        ctx.restore()
    }
}
