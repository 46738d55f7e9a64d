import QtQuick
import Brevane

// The castling hints over a board of side `side`: one painted square per hint, mirrored when
// Black is at the bottom. It takes no pointer input.
Item {
    id: overlay

    // Objects { square, kind } with kind "rookTarget" / "kingLanding" (or 0 / 1).
    property var hints: []
    property int orientation: 0
    property real side: width
    property bool dark: Theme.dark
    readonly property color hintColor: dark ? "#6BA8E8" : "#2E6DB4"

    enabled: false
    visible: hints && hints.length > 0

    Repeater {
        model: overlay.visible ? overlay.hints : []

        CastlingHintPainter {
            required property var modelData
            readonly property int square: modelData.square

            objectName: "castling-hint-" + square
            width: overlay.side / 8
            height: overlay.side / 8
            x: (overlay.orientation === 1 ? 7 - square % 8 : square % 8) * width
            y: (overlay.orientation === 1 ? 7 - Math.floor(square / 8) : Math.floor(square / 8)) * height
            kind: modelData.kind === "kingLanding" || modelData.kind === 1
                  ? CastlingHintPainter.KingLanding : CastlingHintPainter.RookTarget
            color: overlay.hintColor
        }
    }
}
