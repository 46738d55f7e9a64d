#pragma once

#include <QDateTime>
#include <functional>

// The time that instances of the service on several machines agree on: milliseconds since the
// epoch. Counts kept in Redis are stamped with it.
using WallClock = std::function<qint64()>;

inline qint64 wallMilliseconds() {
    return QDateTime::currentMSecsSinceEpoch();
}
