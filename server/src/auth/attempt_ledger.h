#pragma once

#include <QHash>
#include <QString>
#include <list>

// How a key's failed attempts slow down its next one: the first `freeAttempts` are free, then
// every attempt waits `firstDelayMs` after the one before it, twice as long after each further
// failure, up to `maxDelayMs`. A key with no attempt for `forgetAfterMs` starts afresh.
struct AttemptPolicy {
    int freeAttempts = 3;
    qint64 firstDelayMs = 500;
    qint64 maxDelayMs = 10000;
    qint64 forgetAfterMs = 15 * 60 * 1000;

    // The same policy with its times multiplied by `timeScale` (for tests, which compress the
    // waits; each at least a millisecond).
    AttemptPolicy scaled(double timeScale) const;
};

// Failed attempts counted per key, in a table of at most `capacity` keys that flooding it with
// new keys cannot empty: a new key replaces the least recent key that is not being slowed down
// (fewer failures than the free ones), or one forgotten by the policy; a key that is being
// slowed down is never replaced. When every place holds such a key, a new key is not taken in.
class AttemptLedger {
public:
    AttemptLedger(AttemptPolicy policy, qsizetype capacity);

    // How long an attempt under `key` must still wait at `nowMs` (0: it may go ahead).
    qint64 waitMs(const QString& key, qint64 nowMs) const;
    // Counts one more failure (or an attempt not yet checked) at `nowMs`. False when the table
    // is full of keys being slowed down and `key` is not one of them: nothing is counted then.
    bool count(const QString& key, qint64 nowMs);
    // Takes one counted failure back (an attempt that turned out right, or was not checked).
    void uncount(const QString& key);
    void forget(const QString& key);

    qsizetype size() const { return m_entries.size(); }

private:
    struct Entry {
        int failures = 0;
        qint64 lastMs = 0;
        bool slowed = false; // in m_slowed rather than m_free
        std::list<QString>::iterator recency;
    };

    bool forgotten(const Entry& entry, qint64 nowMs) const;
    bool makeRoom(qint64 nowMs);
    void place(Entry& entry, const QString& key);
    void unlink(Entry& entry);

    AttemptPolicy m_policy;
    qsizetype m_capacity;
    QHash<QString, Entry> m_entries;
    // Keys by recency, most recent first: those still within their free attempts, and those
    // being slowed down.
    std::list<QString> m_free;
    std::list<QString> m_slowed;
};
