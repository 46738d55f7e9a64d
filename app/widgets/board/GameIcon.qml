import QtQuick
import QtQuick.Controls
import Brevane

// A small pictogram by name, drawn from a glyph of the bundled fonts. Decoration only: the
// control it sits in carries the accessible name.
Label {
    id: root

    property string name
    property real size: 18

    readonly property var glyphs: ({
        "bolt": "\u26A1", "flash": "\u2726", "timer": "\u25F7", "hourglass": "\u29D3",
        "search": "\u2315", "home": "\u2302", "refresh": "\u21BB", "rotate": "\u27F3",
        "flag": "\u2691", "handshake": "\u00BD", "close": "\u2715", "up": "\u2191",
        "agenda": "\u2630", "cloudOff": "\u2601", "person": "\u263A", "game": "\u265E",
        "history": "\u25F7", "robot": "\u2699", "group": "\u263A", "note": "\u266B",
        "wifiOff": "\u2298", "chat": "\u2709",
        "first": "\u21E4", "previous": "\u2190", "next": "\u2192", "last": "\u21E5",
        "undo": "\u21B6"
    })

    text: glyphs[name] !== undefined ? glyphs[name] : ""
    // The bow tie stands upright as an hourglass.
    rotation: name === "hourglass" ? 90 : 0
    font.pixelSize: size
    font.family: "DejaVu Sans"
    color: Theme.colors.onSurfaceVariant
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
