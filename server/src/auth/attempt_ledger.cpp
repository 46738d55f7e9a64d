/*
 * Counts failed attempts per key and derives an exponentially growing wait once the free attempts
 * are used up. Entries sit in a hash, and each also sits in one of two recency lists, m_free or
 * m_slowed, chosen by whether its failures reached freeAttempts; place and unlink keep the entry's
 * flag and list iterator in step. At capacity, makeRoom evicts the oldest slowed entry if it is
 * forgotten, else the oldest free one.
 */
#include "auth/attempt_ledger.h"

#include <algorithm>

AttemptPolicy AttemptPolicy::scaled(double timeScale) const {
    const auto scale = [timeScale](qint64 ms) {
        // Scaled times never drop below 1 ms, even for a scale of 0.
        return std::max<qint64>(1, qRound64(static_cast<double>(ms) * timeScale));
    };
    return {freeAttempts, scale(firstDelayMs), scale(maxDelayMs), scale(forgetAfterMs)};
}

AttemptLedger::AttemptLedger(AttemptPolicy policy, qsizetype capacity)
    : m_policy(policy), m_capacity(std::max<qsizetype>(1, capacity)) {}

bool AttemptLedger::forgotten(const Entry& entry, qint64 nowMs) const {
    return nowMs - entry.lastMs >= m_policy.forgetAfterMs;
}

qint64 AttemptLedger::waitMs(const QString& key, qint64 nowMs) const {
    const auto it = m_entries.constFind(key);
    if (it == m_entries.cend() || forgotten(*it, nowMs)) return 0;
    if (it->failures < m_policy.freeAttempts) return 0;
    // With freeAttempts 3 and firstDelayMs 1000, three failures wait 1000 ms after the last one,
    // four 2000 and five 4000, up to maxDelayMs; doublings stop at 30 to keep the shift in range.
    const int doublings = std::min(it->failures - m_policy.freeAttempts, 30);
    const qint64 delay =
        std::min(m_policy.maxDelayMs, m_policy.firstDelayMs * (qint64{1} << doublings));
    return std::max<qint64>(0, it->lastMs + delay - nowMs);
}

bool AttemptLedger::count(const QString& key, qint64 nowMs) {
    auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        // When nothing can be evicted, the attempt is not recorded and false is returned.
        if (m_entries.size() >= m_capacity && !makeRoom(nowMs)) return false;
        it = m_entries.insert(key, Entry{});
        place(*it, key);
    } else if (forgotten(*it, nowMs)) {
        // An entry older than forgetAfterMs starts again from zero failures.
        it->failures = 0;
    }
    Entry& entry = *it;
    ++entry.failures;
    entry.lastMs = nowMs;
    // Moves the entry to the front of its list, switching to m_slowed once it reaches
    // freeAttempts.
    unlink(entry);
    place(entry, key);
    return true;
}

void AttemptLedger::uncount(const QString& key) {
    const auto it = m_entries.find(key);
    if (it == m_entries.end()) return;
    // An entry whose failures fall to zero or below is removed entirely.
    if (--it->failures <= 0) return forget(key);
    unlink(*it);
    place(*it, key);
}

void AttemptLedger::forget(const QString& key) {
    const auto it = m_entries.find(key);
    if (it == m_entries.end()) return;
    unlink(*it);
    m_entries.erase(it);
}

bool AttemptLedger::makeRoom(qint64 nowMs) {
    std::list<QString>* from = nullptr;
    // Only the oldest slowed entry is checked; a slowed entry still inside its window is kept so
    // that evicting it cannot lift its wait.
    if (!m_slowed.empty() && forgotten(*m_entries.constFind(m_slowed.back()), nowMs))
        from = &m_slowed;
    else if (!m_free.empty())
        from = &m_free;
    if (!from) return false;
    m_entries.remove(from->back());
    from->pop_back();
    return true;
}

void AttemptLedger::place(Entry& entry, const QString& key) {
    entry.slowed = entry.failures >= m_policy.freeAttempts;
    std::list<QString>& list = entry.slowed ? m_slowed : m_free;
    list.push_front(key);
    entry.recency = list.begin();
}

void AttemptLedger::unlink(Entry& entry) {
    (entry.slowed ? m_slowed : m_free).erase(entry.recency);
}
