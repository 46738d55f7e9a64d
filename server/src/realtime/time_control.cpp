/*
 * Reads a time control only from the offered texts and gives its category from whole minutes a
 * side.
 */
#include "realtime/time_control.h"

#include "protocol/match_terms.h"

#include <QStringList>

QString TimeControl::category() const {
    // Minutes are whole: a base of 180000 ms is 3 minutes.
    return QString::fromLatin1(protocol::ratingCategory(baseMs / 60000));
}

std::optional<TimeControl> TimeControl::parse(const QString& text) {
    for (const std::string_view known : protocol::kTimeControls) {
        if (text != QLatin1String(known.data(), static_cast<qsizetype>(known.size()))) continue;
        const QStringList parts = text.split(QLatin1Char('+'));
        // "3+2" gives a base of 180000 ms and an increment of 2000 ms.
        return TimeControl{text, parts[0].toLongLong() * 60000, parts[1].toLongLong() * 1000};
    }
    return std::nullopt;
}
