#pragma once

#include <QString>
#include <optional>

// One of the eleven time controls a match may be asked for ("3+2": three minutes a side and two
// seconds added after every move).
struct TimeControl {
    QString text;
    qint64 baseMs = 0;
    qint64 incrementMs = 0;

    // "bullet", "blitz", "rapid" or "classical", by the minutes a side.
    QString category() const;

    // The time control of one of the offered texts; nothing for any other text.
    static std::optional<TimeControl> parse(const QString& text);
};
