/*
 * Builds the application's colour schemes and text scales from the appearance choices. resolve
 * sends the classic style to light or dark, which take their shell colours from the board palette,
 * and sends every other style to forStyle, which takes them from the app theme palette. Both pass
 * the shell through shellScheme, which seeds a full tonal scheme with fromSeed and then overwrites
 * the shell roles. Each variant may patch further roles before build attaches fonts and the twelve
 * text styles. chessBoardTheme picks board colours along the same classic-or-other split.
 */
#include "theme/app_theme.h"

#include "services/settings/app_settings.h"
#include "theme/color_math.h"

#include <algorithm>
#include <cmath>

using ColorMath::alphaBlend;
using ColorMath::withOpacity;

namespace {

// A hue and chroma pair from which tone() draws colours. fromSeed builds one palette per role
// family and picks tones from them, using tones between 4 and 100.
struct TonalPalette {
    double hue, chroma;
    QColor tone(double t) const { return ColorMath::toneOf(hue, chroma, t); }
};

// The error palette follows the usual Material red.
const QColor kErrorSeed{0xB3, 0x26, 0x1E};

// The shell colours that a scheme takes from a palette.
struct ShellColors {
    // classicShell and forStyle fill this by aggregate initialisation, so their initialiser lists
    // must keep this field order.
    QColor primary, onPrimary, secondary, onSurface, outline, surface, surfaceHigh;
};

// Steps shared by the named styles and `classic`: the seeded scheme with the shell colours on top.
ColorScheme shellScheme(const ShellColors& shell, Brightness brightness) {
    // The seed is the shell primary, so every role not overwritten below still comes from the
    // primary's hue. The overwrites that follow depend on this call coming first.
    ColorScheme s = ColorScheme::fromSeed(shell.primary, brightness, shell.surface);
    s.primary = shell.primary;
    s.onPrimary = shell.onPrimary;
    s.secondary = shell.secondary;
    s.onSurface = shell.onSurface;
    s.outline = shell.outline;
    // These roles are derived with withOpacity rather than looked up: outlineVariant from the
    // outline at 0.55, surfaceContainerHigh from surfaceHigh at 0.85, and surfaceContainerLow from
    // surface at 0.92.
    s.outlineVariant = withOpacity(shell.outline, 0.55);
    s.surfaceContainerHighest = shell.surfaceHigh;
    s.surfaceContainerHigh = withOpacity(shell.surfaceHigh, 0.85);
    s.surfaceContainerLow = withOpacity(shell.surface, 0.92);
    // fromSeed pointed the tint at its own seeded primary tone, which need not equal the shell
    // primary, so it is re-pointed here.
    s.surfaceTint = shell.primary;
    return s;
}

// Packs one text role. lineHeight is a multiple of the size, so 40 px at 1.15 gives a 46 px line.
// Letter spacing and italic default to none.
TextStyle style(const QString& family, int size, int weight, double height, const QColor& color,
                double letterSpacing = 0, bool italic = false) {
    TextStyle t;
    t.family = family;
    t.pixelSize = size;
    t.weight = weight;
    t.lineHeight = height;
    t.color = color;
    t.letterSpacing = letterSpacing;
    t.italic = italic;
    return t;
}

// Attaches fonts and the text scale to a finished colour scheme. An empty family picks a default:
// the classic variants pass two empty strings and so get Roboto body text and Georgia display
// text.
AppTheme build(const ColorScheme& colors, const QString& body, const QString& display,
               bool displayItalic) {
    AppTheme theme;
    theme.colors = colors;
    theme.bodyFontFamily = body.isEmpty() ? kFallbackFontFamily : body;
    theme.displayFontFamily = display.isEmpty() ? kClassicDisplayFontFamily : display;
    theme.displayItalic = displayItalic;
    // b and d refer to the families after the fallbacks above, so no style is built with an empty
    // family.
    const QString& b = theme.bodyFontFamily;
    const QString& d = theme.displayFontFamily;
    const QColor on = colors.onSurface;
    TextTheme& t = theme.text;
    // The four largest roles use the display family, its italic flag and a tightened -0.5 spacing.
    // The rest use the body family, upright.
    t.displayLarge = style(d, 40, QFont::Bold, 1.15, on, -0.5, displayItalic);
    t.displayMedium = style(d, 32, QFont::Bold, 1.2, on, -0.5, displayItalic);
    t.headlineMedium = style(d, 26, QFont::DemiBold, 1.25, on, -0.5, displayItalic);
    t.titleLarge = style(d, 20, QFont::DemiBold, 1.3, on, -0.5, displayItalic);
    t.titleMedium = style(b, 18, QFont::DemiBold, 1.35, on);
    t.titleSmall = style(b, 16, QFont::DemiBold, 1.4, on);
    t.bodyLarge = style(b, 16, QFont::Normal, 1.5, on);
    t.bodyMedium = style(b, 14, QFont::Normal, 1.45, on);
    // bodySmall and labelSmall are the only roles with a dimmed colour (onSurface at 0.75 and
    // 0.70). Labels get a positive spacing that grows as the size shrinks, from 0.2 at 14 px to
    // 0.4 at 11 px.
    t.bodySmall = style(b, 12, QFont::Normal, 1.4, withOpacity(on, 0.75));
    t.labelLarge = style(b, 14, QFont::DemiBold, 1.4, on, 0.2);
    t.labelMedium = style(b, 12, QFont::DemiBold, 1.35, on, 0.3);
    t.labelSmall = style(b, 11, QFont::Medium, 1.3, withOpacity(on, 0.70), 0.4);
    return theme;
}

// Reads the seven shell colours for a board style and brightness from BoardPalette, in the field
// order of ShellColors.
ShellColors classicShell(BoardStyle board, Brightness brightness) {
    using namespace BoardPalette;
    return {shellPrimary(board, brightness),    shellOnPrimary(board, brightness),
            shellSecondary(board, brightness),  shellOnSurface(board, brightness),
            shellOutline(board, brightness),    shellSurface(board, brightness),
            shellSurfaceHigh(board, brightness)};
}

} // namespace

// Builds a tonal scheme from the seed's hue and chroma. It has accent palettes for primary,
// secondary and tertiary, two low-chroma neutrals for surfaces and outlines, and an error palette
// that ignores the seed. Only surface is taken as passed, without toning.
ColorScheme ColorScheme::fromSeed(const QColor& seed, Brightness brightness,
                                  const QColor& surface) {
    const auto hc = ColorMath::hueChroma(seed);
    // A nearly grey seed (an editorial black) keeps its accents nearly grey too.
    const double accent = std::min(1.0, hc.chroma / 16);
    const TonalPalette p{hc.hue, std::min(hc.chroma, 36.0)};
    const TonalPalette s{hc.hue, 16 * accent};
    const TonalPalette t{std::fmod(hc.hue + 60, 360), 24 * accent};
    // The neutral palettes keep the seed hue but use fixed chromas of 4 and 8, whatever the seed.
    const TonalPalette n{hc.hue, 4};
    const TonalPalette nv{hc.hue, 8};
    const auto ec = ColorMath::hueChroma(kErrorSeed);
    const TonalPalette e{ec.hue, ec.chroma};

    ColorScheme c;
    c.brightness = brightness;
    const bool light = brightness == Brightness::light;
    // Fills one role family with the same tone steps for every palette. Light mode uses 40 for the
    // role, 100 on it, 90 for the container and 10 on it. Dark mode uses 80, 20, 30 and 90.
    auto roles = [&](const TonalPalette& pal, QColor& role, QColor& on, QColor& container,
                     QColor& onContainer) {
        role = pal.tone(light ? 40 : 80);
        on = pal.tone(light ? 100 : 20);
        container = pal.tone(light ? 90 : 30);
        onContainer = pal.tone(light ? 10 : 90);
    };
    roles(p, c.primary, c.onPrimary, c.primaryContainer, c.onPrimaryContainer);
    roles(s, c.secondary, c.onSecondary, c.secondaryContainer, c.onSecondaryContainer);
    roles(t, c.tertiary, c.onTertiary, c.tertiaryContainer, c.onTertiaryContainer);
    roles(e, c.error, c.onError, c.errorContainer, c.onErrorContainer);
    c.surface = surface;
    c.onSurface = n.tone(light ? 10 : 90);
    c.surfaceVariant = nv.tone(light ? 90 : 30);
    c.onSurfaceVariant = nv.tone(light ? 30 : 80);
    // Lowest sits at the brightness extreme (tone 100 in light mode, 4 in dark). Each tier moves
    // toward the middle, ending at 90 or 22 for Highest.
    c.surfaceContainerLowest = n.tone(light ? 100 : 4);
    c.surfaceContainerLow = n.tone(light ? 96 : 10);
    c.surfaceContainer = n.tone(light ? 94 : 12);
    c.surfaceContainerHigh = n.tone(light ? 92 : 17);
    c.surfaceContainerHighest = n.tone(light ? 90 : 22);
    c.outline = nv.tone(light ? 50 : 60);
    c.outlineVariant = nv.tone(light ? 80 : 30);
    c.inverseSurface = n.tone(light ? 20 : 90);
    c.onInverseSurface = n.tone(light ? 95 : 20);
    // inversePrimary swaps the primary's light and dark tones: 80 in light mode, 40 in dark.
    c.inversePrimary = p.tone(light ? 80 : 40);
    c.shadow = Qt::black;
    c.scrim = Qt::black;
    c.surfaceTint = c.primary;
    return c;
}

// Only family, size, weight, italic and spacing reach the QFont; lineHeight and color stay on the
// TextStyle for callers to apply. The fallback family is tried after the style's own family. The
// letter spacing is absolute, in pixels.
QFont TextStyle::font() const {
    QFont f;
    f.setFamilies({family, kFallbackFontFamily});
    f.setPixelSize(pixelSize);
    f.setWeight(static_cast<QFont::Weight>(weight));
    f.setItalic(italic);
    f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

// Classic takes its scheme from the board style and ignores nightBoard here. Every other style
// ignores the board style and uses nightBoard. The piece style never affects the theme.
AppTheme AppTheme::resolve(const AppearanceChoice& choice, Brightness brightness) {
    if (choice.style == AppThemeStyle::classic)
        return brightness == Brightness::light ? light(choice.boardStyle) : dark(choice.boardStyle);
    return forStyle(choice.style, brightness, choice.nightBoard);
}

// Packs the four settings into an AppearanceChoice, in its field order, and resolves that.
AppTheme AppTheme::resolve(const AppSettings& settings, Brightness brightness) {
    return resolve(AppearanceChoice{settings.appThemeStyle(), settings.boardStyle(),
                                    settings.pieceStyle(), settings.nightBoard()},
                   brightness);
}

// Classic light scheme: the seeded shell scheme with the primary container pair replaced by fixed
// colours. One pair is used for the blue board and one for every other board style.
AppTheme AppTheme::light(BoardStyle board) {
    ColorScheme s = shellScheme(classicShell(board, Brightness::light), Brightness::light);
    const bool blue = board == BoardStyle::blue;
    s.primaryContainer = QColor::fromRgb(blue ? 0xB8D4F0 : 0xC5DEB0);
    s.onPrimaryContainer = QColor::fromRgb(blue ? 0x0F2847 : 0x1F3310);
    return build(s, QString(), QString(), false);
}

// Classic dark scheme: like light, plus fixed surfaceContainerHigh and Low colours and a fainter
// outline variant (0.45 instead of shellScheme's 0.55). These replacements must follow
// shellScheme, which would otherwise overwrite them.
AppTheme AppTheme::dark(BoardStyle board) {
    const ShellColors shell = classicShell(board, Brightness::dark);
    ColorScheme s = shellScheme(shell, Brightness::dark);
    const bool blue = board == BoardStyle::blue;
    s.outlineVariant = withOpacity(shell.outline, 0.45);
    s.surfaceContainerHigh = QColor::fromRgb(blue ? 0x243044 : 0x45423D);
    s.surfaceContainerLow = QColor::fromRgb(blue ? 0x182230 : 0x282522);
    s.primaryContainer = QColor::fromRgb(blue ? 0x1E3A5F : 0x3D5A28);
    s.onPrimaryContainer = QColor::fromRgb(blue ? 0xD0E8FF : 0xD8ECC4);
    return build(s, QString(), QString(), false);
}

// Shell colours come from AppThemePalette. Only surface and surfaceHigh depend on nightBoard.
AppTheme AppTheme::forStyle(AppThemeStyle style, Brightness brightness, bool nightBoard) {
    using namespace AppThemePalette;
    const ShellColors shell{primary(style, brightness),
                            onPrimary(style, brightness),
                            secondary(style, brightness),
                            onSurface(style, brightness),
                            outline(style, brightness),
                            surface(style, brightness, nightBoard),
                            surfaceHigh(style, brightness, nightBoard)};
    ColorScheme s = shellScheme(shell, brightness);
    // Brevane replaces the seeded containers with tints blended onto surfaceContainerHighest
    // (primary at 0.22, onSurface at 0.06) and draws text on them in onSurface. It also reuses
    // secondary as tertiary and flattens surfaceContainer and surfaceContainerLowest onto the
    // shell surfaces. Other styles keep the seeded roles.
    if (style == AppThemeStyle::brevane) {
        s.primaryContainer = alphaBlend(withOpacity(s.primary, 0.22), s.surfaceContainerHighest);
        s.onPrimaryContainer = s.onSurface;
        s.secondaryContainer =
            alphaBlend(withOpacity(s.onSurface, 0.06), s.surfaceContainerHighest);
        s.onSecondaryContainer = s.onSurface;
        s.tertiary = s.secondary;
        s.surfaceContainer = s.surfaceContainerHighest;
        s.surfaceContainerLow = alphaBlend(withOpacity(s.onSurface, 0.03), s.surface);
        s.surfaceContainerLowest = s.surface;
    }
    // Unlike classic, named styles supply their own fonts and italic flag. An empty family from
    // the palette still falls back in build.
    return build(s, AppThemePalette::bodyFontFamily(style),
                 AppThemePalette::displayFontFamily(style), AppThemePalette::displayItalic(style));
}

// The check and checkmate marks are the same for every choice. Classic picks squares by board
// style and nightBoard, and highlights by board style and brightness. Other styles pick all five
// colours by the app style and nightBoard, so brightness and boardStyle do not affect them.
ChessBoardColors chessBoardTheme(BoardStyle boardStyle, Brightness brightness,
                                 AppThemeStyle appThemeStyle, bool nightBoard) {
    ChessBoardColors c;
    c.check = BoardMarks::check;
    c.checkmate = BoardMarks::checkmate;
    if (appThemeStyle == AppThemeStyle::classic) {
        c.lightSquare = BoardPalette::chessLightSquare(boardStyle, nightBoard);
        c.darkSquare = BoardPalette::chessDarkSquare(boardStyle, nightBoard);
        c.previousMove = BoardPalette::chessPrevious(boardStyle, brightness);
        c.selected = BoardPalette::chessSelected(boardStyle, brightness);
        c.premove = BoardPalette::chessPremove(boardStyle, brightness);
    } else {
        c.lightSquare = AppThemePalette::chessLightSquare(appThemeStyle, nightBoard);
        c.darkSquare = AppThemePalette::chessDarkSquare(appThemeStyle, nightBoard);
        c.previousMove = AppThemePalette::chessPrevious(appThemeStyle, nightBoard);
        c.selected = AppThemePalette::chessSelected(appThemeStyle, nightBoard);
        c.premove = AppThemePalette::chessPremove(appThemeStyle, nightBoard);
    }
    return c;
}
