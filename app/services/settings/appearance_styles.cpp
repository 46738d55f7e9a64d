/*
 * Converts the appearance enums to and from their storage words, the text kept in the secure store
 * and exchanged with the service. Each reader inverts storageName exactly, so an unknown or
 * differently cased word yields nothing and the caller keeps its current value.
 */
#include "services/settings/appearance_styles.h"

QString storageName(AppThemeStyle style) {
    switch (style) {
    case AppThemeStyle::classic:
        return QStringLiteral("classic");
    case AppThemeStyle::brevane:
        return QStringLiteral("brevane");
    case AppThemeStyle::midnightPro:
        return QStringLiteral("midnightPro");
    case AppThemeStyle::warmClub:
        return QStringLiteral("warmClub");
    case AppThemeStyle::iceMinimal:
        return QStringLiteral("iceMinimal");
    case AppThemeStyle::paperEditorial:
        return QStringLiteral("paperEditorial");
    }
    // Reached only for a value outside the listed enumerators; the empty name it yields matches no
    // style, so fromStorage reads it back as nothing.
    return {};
}

QString storageName(BoardStyle style) {
    // Any value other than blue is written as "classic", and boardStyleFromStorage maps both words
    // back.
    return style == BoardStyle::blue ? QStringLiteral("blue") : QStringLiteral("classic");
}

QString storageName(PieceStyle style) {
    return style == PieceStyle::brevane ? QStringLiteral("brevane") : QStringLiteral("classic");
}

std::optional<AppThemeStyle> AppThemeStyles::fromStorage(const QString& text) {
    // Linear search over kAppThemeStyles, so a style left out of that array can be written but
    // never read back.
    for (AppThemeStyle style : kAppThemeStyles)
        if (storageName(style) == text) return style;
    return std::nullopt;
}

std::optional<BoardStyle> boardStyleFromStorage(const QString& text) {
    if (text == QLatin1String("blue")) return BoardStyle::blue;
    if (text == QLatin1String("classic")) return BoardStyle::classic;
    return std::nullopt;
}

std::optional<PieceStyle> pieceStyleFromStorage(const QString& text) {
    if (text == QLatin1String("brevane")) return PieceStyle::brevane;
    if (text == QLatin1String("classic")) return PieceStyle::classic;
    return std::nullopt;
}
