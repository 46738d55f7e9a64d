/*
 * Keeps, for each game, the highest clock value seen, and reports once when the clock drops below
 * the derived threshold.
 */
#include "features/game/low_time_warning.h"

bool LowTimeWarning::observe(const QString& gameId, qint64 ownMs) {
    if (gameId != m_gameId) {
        m_gameId = gameId;
        m_baseMs = 0;
        m_warned = false;
    }
    m_baseMs = qMax(m_baseMs, ownMs);
    // Example: a base of 180000 ms gives min(18000, 10000) = 10000, so 9999 ms warns once.
    if (m_warned || ownMs >= thresholdMs(m_baseMs)) return false;
    m_warned = true;
    return true;
}
