#include "realtime/time_control.h"

#include <QStringList>
#include <array>

namespace {
constexpr std::array<const char*, 11> offered = {"1+0",  "2+1",  "3+0",   "3+2",  "5+0",  "5+3",
                                                 "10+0", "10+5", "15+10", "30+0", "30+20"};
}

QString TimeControl::category() const {
    const qint64 minutes = baseMs / 60000;
    if (minutes < 3) return QStringLiteral("bullet");
    if (minutes < 10) return QStringLiteral("blitz");
    if (minutes < 30) return QStringLiteral("rapid");
    return QStringLiteral("classical");
}

std::optional<TimeControl> TimeControl::parse(const QString& text) {
    for (const char* known : offered) {
        if (text != QLatin1String(known)) continue;
        const QStringList parts = text.split(QLatin1Char('+'));
        return TimeControl{text, parts[0].toLongLong() * 60000, parts[1].toLongLong() * 1000};
    }
    return std::nullopt;
}
