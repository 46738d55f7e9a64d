/*
 * Maps a theme style or board palette, plus light or dark brightness, to fixed colours, fonts and
 * labels held in two constant tables. Named styles (every AppThemeStyle but classic) read
 * kNamedStyles through named(), which throws for classic. The classic look reads kClassicBoards
 * through board(), keyed by BoardStyle. Table entries are packed integers that rgb() or argb()
 * turn into QColor only when a getter is called. For the night board, named-style colours are
 * darkened with dimmed(), while classic boards switch to separately stored square colours.
 */
#include "theme/app_theme_palette.h"

#include "theme/color_math.h"

#include <QCoreApplication>

namespace {

// QColor::fromRgb with a QRgb ignores the top byte and gives an opaque colour, so the 0xRRGGBB
// table entries need no alpha.
QColor rgb(unsigned value) {
    return QColor::fromRgb(value);
}

// Keeps the top byte as alpha; used only for the classic board's ARGB overlay entries.
QColor argb(unsigned value) {
    return QColor::fromRgba(value);
}

// One colour per brightness; pick() returns light for Brightness::light and dark for any other
// value.
struct LightDark {
    unsigned light, dark;
    QColor pick(Brightness brightness) const {
        return rgb(brightness == Brightness::light ? light : dark);
    }
};

// The square, hint and piece entries hold a single value used in both brightnesses; the font
// fields are family names read as UTF-8.
struct NamedStyle {
    LightDark primary, onPrimary, secondary, onSurface, outline, surface, surfaceHigh;
    unsigned lightSquare, darkSquare, moveHint, pieceTint, pieceFloor;
    const char* displayFont;
    const char* bodyFont;
    bool displayItalic;
};

// Index = AppThemeStyle - 1 (classic has no entry).
constexpr NamedStyle kNamedStyles[] = {
    // brevane
    {{0xE04E22, 0xFF6A3D},
     {0xFFFFFF, 0x1A0A03},
     {0x5D6677, 0xA9B0BE},
     {0x0B0D12, 0xE8EAF0},
     {0xE9E4D8, 0x272E3B},
     {0xF4F1EA, 0x0B0D12},
     {0xFBFAF7, 0x161A23},
     0xECE2CF,
     0x9A7B5F,
     0xE6AE2E,
     0xFFFFFF,
     0x000000,
     "Space Grotesk",
     "Inter",
     false},
    // midnightPro
    {{0x2D5C82, 0x4D7EA8},
     {0xFFFFFF, 0xFFFFFF},
     {0x5C6B80, 0x8891A6},
     {0x141A24, 0xE7EBF3},
     {0xD5DCE6, 0x2A3348},
     {0xF3F5F9, 0x0A0E1A},
     {0xFFFFFF, 0x1E283C},
     0x3C4D78,
     0x19233B,
     0x4A90D9,
     0xD9E3F5,
     0x5C6884,
     "Space Grotesk",
     "Manrope",
     false},
    // warmClub
    {{0x2F6F4F, 0x4F9B72},
     {0xFFFFFF, 0x0E1A12},
     {0x6B5A3E, 0xC9B68C},
     {0x2B2118, 0xF0E6D2},
     {0xD8C69A, 0x4A3D28},
     {0xF4ECD8, 0x1C160E},
     {0xFFFAF0, 0x2A2116},
     0xE8D9B5,
     0x372415,
     0xE8A33D,
     0xF4E7C8,
     0x463A2C,
     "Fraunces",
     "Manrope",
     true},
    // iceMinimal
    {{0x3D7EE0, 0x5B9CF2},
     {0xFFFFFF, 0xFFFFFF},
     {0x8892A0, 0x94A0AF},
     {0x1A2230, 0xE8EDF4},
     {0xDCE7FB, 0x2C3540},
     {0xEEF1F5, 0x12161C},
     {0xFFFFFF, 0x1B2129},
     0xFFFFFF,
     0xDFE6EE,
     0x2E6FBF,
     0xE7F1FB,
     0x1C1C22,
     "Inter",
     "Inter",
     false},
    // paperEditorial
    {{0x161310, 0xF3EFE7},
     {0xF3EFE7, 0x161310},
     {0x847A68, 0x8F8676},
     {0x161310, 0xEDE7DC},
     {0x161310, 0xEDE7DC},
     {0xECE6D8, 0x171512},
     {0xF3EFE7, 0x201D19},
     0xF3EFE7,
     0x2B241C,
     0xB8860B,
     0xF6EFDD,
     0x554C3E,
     "Fraunces",
     "Inter",
     true},
};

// The table has no classic row, so the enum value minus one is the row: the enumerator right after
// classic reads row 0. The rows must stay in the enum's order after classic.
const NamedStyle& named(AppThemeStyle style) {
    if (style == AppThemeStyle::classic)
        throw UnsupportedError(
            "AppThemeStyle.classic has no palette — callers must check appThemeStyle != "
            "AppThemeStyle.classic before reaching AppThemePalette.");
    return kNamedStyles[static_cast<int>(style) - 1];
}

// Shell colours per brightness, day and night square colours, and three overlay colours, each
// stored as ARGB for light, then dark.
struct ClassicBoard {
    LightDark primary, onPrimary, secondary, onSurface, outline, surface, surfaceHigh;
    unsigned lightSquare, darkSquare, nightLightSquare, nightDarkSquare;
    unsigned premove[2], selected[2], previous[2]; // ARGB, light then dark
};

constexpr ClassicBoard kClassicBoards[] = {
    // blue
    {{0x2E6DB4, 0x6BA8E8},
     {0xFFFFFF, 0x0A121C},
     {0x4A6080, 0x9DB4CC},
     {0x141E2B, 0xE8EEF4},
     {0x5C7088, 0x5A7088},
     {0xF5F7FA, 0x141E2B},
     {0xEEF2F6, 0x1F2D3D},
     0xDEE3E6,
     0x8CA2AD,
     0x5C6872,
     0x3A4550,
     {0x705A8AA8, 0x887A9DB8},
     {0x801E88E5, 0x9942A5F5},
     {0x662E6DB4, 0x806BA8E8}},
    // classic
    {{0x81B64C, 0x81B64C},
     {0xFFFFFF, 0x1A1816},
     {0x5C5A56, 0xB8B5AE},
     {0x312E2B, 0xE8E6E1},
     {0x8A8780, 0x6E6B65},
     {0xE8E6E1, 0x312E2B},
     {0xD4D2CC, 0x3D3A36},
     0xEEEED2,
     0x769656,
     0x8A8A6E,
     0x4A6140,
     {0x70769656, 0x88769656},
     {0x80A2C86E, 0x99A2C86E},
     {0x6681B64C, 0x8081B64C}},
};

// The enum value itself is the row (blue is row 0, classic is row 1), so the rows must follow
// BoardStyle's order.
const ClassicBoard& board(BoardStyle style) {
    return kClassicBoards[static_cast<int>(style)];
}

// Turns brightness into the column of the premove, selected and previous pairs.
int index(Brightness brightness) {
    return brightness == Brightness::light ? 0 : 1;
}

} // namespace

namespace AppThemePalette {

// Moves each channel 35% of the way to black: a channel of 200 becomes qRound(200 - 200 × 0.35) =
// 130. With nightBoard false the colour comes back unchanged.
QColor dimmed(const QColor& color, bool nightBoard) {
    return nightBoard ? ColorMath::mix(color, Qt::black, kNightDimming) : color;
}

QColor primary(AppThemeStyle style, Brightness brightness) {
    return named(style).primary.pick(brightness);
}
QColor onPrimary(AppThemeStyle style, Brightness brightness) {
    return named(style).onPrimary.pick(brightness);
}
QColor secondary(AppThemeStyle style, Brightness brightness) {
    return named(style).secondary.pick(brightness);
}
QColor onSurface(AppThemeStyle style, Brightness brightness) {
    return named(style).onSurface.pick(brightness);
}
QColor outline(AppThemeStyle style, Brightness brightness) {
    return named(style).outline.pick(brightness);
}
// Only surface and surfaceHigh among the shell colours take the night flag; primary, text and
// outline colours stay as stored.
QColor surface(AppThemeStyle style, Brightness brightness, bool nightBoard) {
    return dimmed(named(style).surface.pick(brightness), nightBoard);
}
QColor surfaceHigh(AppThemeStyle style, Brightness brightness, bool nightBoard) {
    return dimmed(named(style).surfaceHigh.pick(brightness), nightBoard);
}

QColor chessLightSquare(AppThemeStyle style, bool nightBoard) {
    return dimmed(rgb(named(style).lightSquare), nightBoard);
}
QColor chessDarkSquare(AppThemeStyle style, bool nightBoard) {
    return dimmed(rgb(named(style).darkSquare), nightBoard);
}
QColor moveHint(AppThemeStyle style) {
    return rgb(named(style).moveHint);
}
// Premove, selected and previous all reuse moveHint and differ only in alpha; night raises each by
// 0.10. For example 0.52 gives alpha qRound(0.52 × 255) = 133. Unlike the squares, these are not
// dimmed.
QColor chessPremove(AppThemeStyle style, bool nightBoard) {
    return ColorMath::withOpacity(moveHint(style), nightBoard ? 0.62 : 0.52);
}
QColor chessSelected(AppThemeStyle style, bool nightBoard) {
    return ColorMath::withOpacity(moveHint(style), nightBoard ? 0.78 : 0.68);
}
QColor chessPrevious(AppThemeStyle style, bool nightBoard) {
    return ColorMath::withOpacity(moveHint(style), nightBoard ? 0.60 : 0.50);
}
QColor pieceModulateTint(AppThemeStyle style) {
    return rgb(named(style).pieceTint);
}
QColor pieceBlackFloor(AppThemeStyle style) {
    return rgb(named(style).pieceFloor);
}

QString bodyFontFamily(AppThemeStyle style) {
    return QString::fromUtf8(named(style).bodyFont);
}
QString displayFontFamily(AppThemeStyle style) {
    return QString::fromUtf8(named(style).displayFont);
}
bool displayItalic(AppThemeStyle style) {
    return named(style).displayItalic;
}

} // namespace AppThemePalette

namespace BoardPalette {

QColor shellPrimary(BoardStyle b, Brightness brightness) {
    return board(b).primary.pick(brightness);
}
QColor shellOnPrimary(BoardStyle b, Brightness brightness) {
    return board(b).onPrimary.pick(brightness);
}
QColor shellSecondary(BoardStyle b, Brightness brightness) {
    return board(b).secondary.pick(brightness);
}
QColor shellOnSurface(BoardStyle b, Brightness brightness) {
    return board(b).onSurface.pick(brightness);
}
QColor shellOutline(BoardStyle b, Brightness brightness) {
    return board(b).outline.pick(brightness);
}
QColor shellSurface(BoardStyle b, Brightness brightness) {
    return board(b).surface.pick(brightness);
}
QColor shellSurfaceHigh(BoardStyle b, Brightness brightness) {
    return board(b).surfaceHigh.pick(brightness);
}

// Classic night squares are their own stored colours rather than dimmed day colours.
QColor chessLightSquare(BoardStyle b, bool nightBoard) {
    return rgb(nightBoard ? board(b).nightLightSquare : board(b).lightSquare);
}
QColor chessDarkSquare(BoardStyle b, bool nightBoard) {
    return rgb(nightBoard ? board(b).nightDarkSquare : board(b).darkSquare);
}
// These overlays follow brightness, not the night board, and carry their translucency in the
// stored alpha byte.
QColor chessPremove(BoardStyle b, Brightness brightness) {
    return argb(board(b).premove[index(brightness)]);
}
QColor chessSelected(BoardStyle b, Brightness brightness) {
    return argb(board(b).selected[index(brightness)]);
}
QColor chessPrevious(BoardStyle b, Brightness brightness) {
    return argb(board(b).previous[index(brightness)]);
}

} // namespace BoardPalette

// Named-style labels are fixed strings; only classic goes through translation, under the
// "AppThemeStyle" context.
QString styleLabel(AppThemeStyle style) {
    switch (style) {
    case AppThemeStyle::classic:
        return QCoreApplication::translate("AppThemeStyle", "Classic");
    case AppThemeStyle::brevane:
        return QStringLiteral("Brevane");
    case AppThemeStyle::midnightPro:
        return QStringLiteral("Midnight Pro");
    case AppThemeStyle::warmClub:
        return QStringLiteral("Warm Club");
    case AppThemeStyle::iceMinimal:
        return QStringLiteral("Ice Minimal");
    case AppThemeStyle::paperEditorial:
        return QStringLiteral("Paper Editorial");
    }
    // Reached only for a value outside the listed enumerators, giving an empty label.
    return {};
}
