#pragma once

#include <QHash>
#include <QString>
#include <chrono>
#include <deque>
#include <functional>
#include <list>
#include <optional>

// At most `count` actions per key within any `window`: each key keeps the times of its actions
// inside the window. The keys are bounded too: when `maxKeys` are tracked, a new key takes the
// place of the one that acted least recently (keys with nothing left in their window go first,
// as they are the least recent).
class SlidingWindowLimit {
public:
    using Clock = std::function<qint64()>; // milliseconds, never going back

    struct Rule {
        int count = 0;
        std::chrono::milliseconds window{0};
    };

    explicit SlidingWindowLimit(Rule rule, qsizetype maxKeys = 100000, Clock clock = {});

    // Takes one action for `key`, or yields how long until one would be allowed (nothing
    // taken then).
    std::optional<std::chrono::milliseconds> take(const QString& key);

    Rule rule() const { return m_rule; }

private:
    struct Entry {
        std::deque<qint64> times; // oldest first
        std::list<QString>::iterator recency;
    };

    Rule m_rule;
    qsizetype m_maxKeys;
    Clock m_clock;
    QHash<QString, Entry> m_entries;
    std::list<QString> m_recency; // most recently acted first
};
