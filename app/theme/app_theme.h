#pragma once

#include "services/settings/appearance_styles.h"
#include "theme/app_theme_palette.h"

#include <QColor>
#include <QFont>
#include <QString>

class AppSettings;

// The four appearance choices of the settings, as the theme functions take them.
struct AppearanceChoice {
    AppThemeStyle style = AppThemeStyle::brevane;
    BoardStyle boardStyle = BoardStyle::blue;
    PieceStyle pieceStyle = PieceStyle::brevane;
    bool nightBoard = false;

    bool operator==(const AppearanceChoice&) const = default;
};

// A complete Material-3 style colour scheme.
struct ColorScheme {
    Brightness brightness = Brightness::light;
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor surface, onSurface, surfaceVariant, onSurfaceVariant;
    QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh,
        surfaceContainerHighest;
    QColor outline, outlineVariant;
    QColor inverseSurface, onInverseSurface, inversePrimary;
    QColor shadow, scrim, surfaceTint;

    // The Material-3 tonal scheme for a seed colour, with `surface` replaced.
    static ColorScheme fromSeed(const QColor& seed, Brightness brightness, const QColor& surface);
};

struct TextStyle {
    QString family;
    int pixelSize = 14;
    int weight = QFont::Normal;
    double lineHeight = 1.4; // multiple of the size
    double letterSpacing = 0;
    bool italic = false;
    QColor color;

    // The font with "Roboto" as the fallback family.
    QFont font() const;
};

struct TextTheme {
    TextStyle displayLarge, displayMedium, headlineMedium, titleLarge, titleMedium, titleSmall,
        bodyLarge, bodyMedium, bodySmall, labelLarge, labelMedium, labelSmall;
};

// The application theme: the colour scheme, the text scale and the fonts it was built with.
struct AppTheme {
    ColorScheme colors;
    TextTheme text;
    QString bodyFontFamily;
    QString displayFontFamily;
    bool displayItalic = false;

    static AppTheme resolve(const AppearanceChoice& choice, Brightness brightness);
    // The same for the appearance choices of the settings.
    static AppTheme resolve(const AppSettings& settings, Brightness brightness);
    static AppTheme light(BoardStyle boardStyle);
    static AppTheme dark(BoardStyle boardStyle);
    // Throws UnsupportedError for `classic`.
    static AppTheme forStyle(AppThemeStyle style, Brightness brightness, bool nightBoard);
};

// The fallback family of every text style, and the default fonts of `classic`.
inline const QString kFallbackFontFamily = QStringLiteral("Roboto");
inline const QString kClassicDisplayFontFamily = QStringLiteral("Georgia");

// The colours handed to the board view.
struct ChessBoardColors {
    QColor lightSquare, darkSquare, check, checkmate, previousMove, selected, premove;
};

ChessBoardColors chessBoardTheme(BoardStyle boardStyle, Brightness brightness,
                                 AppThemeStyle appThemeStyle, bool nightBoard);
