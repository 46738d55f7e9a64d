#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The four appearance choices kept in the settings. The storage names are also the words sent to
// and read from the service.

// Named visual styles, in the order of the style picker.
enum class AppThemeStyle { classic, brevane, midnightPro, warmClub, iceMinimal, paperEditorial };
enum class BoardStyle { blue, classic };
enum class PieceStyle { brevane, classic };

inline constexpr std::array kAppThemeStyles{
    AppThemeStyle::classic,  AppThemeStyle::brevane,    AppThemeStyle::midnightPro,
    AppThemeStyle::warmClub, AppThemeStyle::iceMinimal, AppThemeStyle::paperEditorial};

QString storageName(AppThemeStyle style);
QString storageName(BoardStyle style);
QString storageName(PieceStyle style);

namespace AppThemeStyles {
// The style whose storage name equals `text` exactly, or nothing.
std::optional<AppThemeStyle> fromStorage(const QString& text);
} // namespace AppThemeStyles

std::optional<BoardStyle> boardStyleFromStorage(const QString& text);
std::optional<PieceStyle> pieceStyleFromStorage(const QString& text);
