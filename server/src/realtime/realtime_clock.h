#pragma once

#include <QElapsedTimer>
#include <algorithm>

// The realtime service's monotonic time in milliseconds since it started, shared by its
// connections, queue and games, and the scale that shrinks its game timers for tests.
class RealtimeClock {
public:
    explicit RealtimeClock(double scale) : m_scale(scale) { m_elapsed.start(); }

    qint64 nowMs() const { return m_elapsed.elapsed(); }
    // A game timer of `ms` at the clock's scale; at least a millisecond.
    qint64 scaled(qint64 ms) const {
        return std::max<qint64>(1, static_cast<qint64>(static_cast<double>(ms) * m_scale));
    }

private:
    QElapsedTimer m_elapsed;
    double m_scale;
};
