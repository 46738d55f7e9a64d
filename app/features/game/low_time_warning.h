#pragma once

#include <QString>
#include <QtGlobal>

// Tells once per game when the user's own clock falls below a tenth of the base time or ten
// seconds, whichever is less. The base time is the most the clock has shown in that game, which
// is its starting value in a game followed from its start.
class LowTimeWarning {
public:
    static constexpr qint64 kCapMs = 10'000;

    static qint64 thresholdMs(qint64 baseMs) { return qMin(baseMs / 10, kCapMs); }

    // The user's clock in `gameId` shows `ownMs`: true the first time in that game that it is
    // below the threshold. Another game id starts over.
    bool observe(const QString& gameId, qint64 ownMs);

private:
    QString m_gameId;
    qint64 m_baseMs = 0;
    bool m_warned = false;
};
