/*
 * Refills by the time since the last call, capped at capacity, then spends one whole token per
 * allowed action.
 */
#include "realtime/rt_connection.h"

#include <algorithm>

bool RateBucket::take(qint64 nowMs) {
    // Refill is proportional to elapsed time: with 20 per second, 100 ms after the last call adds
    // 2 tokens; the first call, measured from 0, fills the bucket.
    m_tokens = std::min(m_capacity,
                        m_tokens + static_cast<double>(nowMs - m_lastMs) / 1000.0 * m_perSecond);
    m_lastMs = nowMs;
    if (m_tokens < 1.0) return false;
    m_tokens -= 1.0;
    return true;
}
