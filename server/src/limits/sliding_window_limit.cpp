/*
 * Keeps each key's action times in a hash and orders the keys in a recency list, so that the least
 * recent key is evicted when the bound is reached.
 */
#include "limits/sliding_window_limit.h"

#include "limits/steady_clock.h"

SlidingWindowLimit::SlidingWindowLimit(Rule rule, qsizetype maxKeys, Clock clock)
    : m_rule(rule), m_maxKeys(std::max<qsizetype>(1, maxKeys)),
      m_clock(clock ? std::move(clock) : Clock(steadyMilliseconds)) {}

std::optional<std::chrono::milliseconds> SlidingWindowLimit::take(const QString& key) {
    const qint64 now = m_clock();
    const qint64 windowMs = m_rule.window.count();
    auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        // At the bound, the key at the back of m_recency is dropped to make room.
        if (m_entries.size() >= m_maxKeys) {
            m_entries.remove(m_recency.back());
            m_recency.pop_back();
        }
        m_recency.push_front(key);
        it = m_entries.insert(key, Entry{{}, m_recency.begin()});
    }
    Entry& entry = *it;
    // Times at or before now minus the window expire. With a window of 1000 and now at 5000, a
    // time of 4000 drops and 4001 stays.
    while (!entry.times.empty() && entry.times.front() <= now - windowMs)
        entry.times.pop_front();
    if (std::ssize(entry.times) >= m_rule.count) {
        if (entry.times.empty()) return m_rule.window; // a count of 0 allows nothing
        // The wait lasts until the oldest time expires: oldest 4200, window 1000 and now 5000 give
        // 200 ms.
        return std::chrono::milliseconds(entry.times.front() + windowMs - now);
    }
    entry.times.push_back(now);
    // Only accepted actions move the key to the front; a refused take leaves its recency as it
    // was.
    m_recency.splice(m_recency.begin(), m_recency, entry.recency);
    return std::nullopt;
}
