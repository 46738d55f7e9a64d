#pragma once

#include "services/settings/appearance_styles.h"

#include <QColor>
#include <QString>
#include <stdexcept>

enum class Brightness { light, dark };

// Raised when code asks for something a value does not have, such as the palette of the
// `classic` style. A programming error, never shown to the player.
class UnsupportedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Colours shared by every style.
namespace BoardMarks {
inline const QColor check{0xDC, 0x26, 0x26};
inline const QColor checkmate{0xFF, 0x98, 0x00};
// Multiplied into the piece artwork when the night board is on.
inline const QColor nightModulation{0xB8, 0xC2, 0xCC};
} // namespace BoardMarks

// The shell, board and font choices of each named style. `classic` has none of its own: every
// function here throws UnsupportedError for it; its colours come from BoardPalette.
namespace AppThemePalette {
QColor primary(AppThemeStyle style, Brightness brightness);
QColor onPrimary(AppThemeStyle style, Brightness brightness);
QColor secondary(AppThemeStyle style, Brightness brightness);
QColor onSurface(AppThemeStyle style, Brightness brightness);
QColor outline(AppThemeStyle style, Brightness brightness);
QColor surface(AppThemeStyle style, Brightness brightness, bool nightBoard = false);
QColor surfaceHigh(AppThemeStyle style, Brightness brightness, bool nightBoard = false);

QColor chessLightSquare(AppThemeStyle style, bool nightBoard = false);
QColor chessDarkSquare(AppThemeStyle style, bool nightBoard = false);
QColor moveHint(AppThemeStyle style);
QColor chessPremove(AppThemeStyle style, bool nightBoard = false);
QColor chessSelected(AppThemeStyle style, bool nightBoard = false);
QColor chessPrevious(AppThemeStyle style, bool nightBoard = false);
QColor pieceModulateTint(AppThemeStyle style);
QColor pieceBlackFloor(AppThemeStyle style);

QString bodyFontFamily(AppThemeStyle style);
QString displayFontFamily(AppThemeStyle style);
bool displayItalic(AppThemeStyle style);

// The night board darkens surfaces and squares of named styles this far towards black.
inline constexpr double kNightDimming = 0.35;
QColor dimmed(const QColor& color, bool nightBoard);
} // namespace AppThemePalette

// The shell and board colours of the `classic` style, chosen by the board palette.
namespace BoardPalette {
QColor shellPrimary(BoardStyle board, Brightness brightness);
QColor shellOnPrimary(BoardStyle board, Brightness brightness);
QColor shellSecondary(BoardStyle board, Brightness brightness);
QColor shellOnSurface(BoardStyle board, Brightness brightness);
QColor shellOutline(BoardStyle board, Brightness brightness);
QColor shellSurface(BoardStyle board, Brightness brightness);
QColor shellSurfaceHigh(BoardStyle board, Brightness brightness);

QColor chessLightSquare(BoardStyle board, bool nightBoard = false);
QColor chessDarkSquare(BoardStyle board, bool nightBoard = false);
QColor chessPremove(BoardStyle board, Brightness brightness);
QColor chessSelected(BoardStyle board, Brightness brightness);
QColor chessPrevious(BoardStyle board, Brightness brightness);
} // namespace BoardPalette

// The label shown for a style in the picker; only "Classic" is translated.
QString styleLabel(AppThemeStyle style);
