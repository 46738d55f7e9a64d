#pragma once

#include <QString>
#include <optional>

// How the lobby's match search pairs the player: with anyone, or with a rating-near opponent.
// The storage names are also the words sent to and read from the service.
enum class MatchSeekMode { random, near };

inline QString storageName(MatchSeekMode mode) {
    return mode == MatchSeekMode::near ? QStringLiteral("near") : QStringLiteral("random");
}

inline std::optional<MatchSeekMode> matchSeekModeFromStorage(const QString& text) {
    if (text == QLatin1String("random")) return MatchSeekMode::random;
    if (text == QLatin1String("near")) return MatchSeekMode::near;
    return std::nullopt;
}
