#pragma once

#include "realtime/live_game.h"

#include <QString>
#include <optional>

// What the realtime side needs from accounts, ratings and game storage.
class RealtimeBackend {
public:
    enum class TokenStatus { valid, invalid, expired };
    struct Identity {
        TokenStatus status = TokenStatus::invalid;
        QString uid; // the account's id in decimal text when valid
    };

    virtual ~RealtimeBackend() = default;

    // Checks an access token as the REST endpoints do, including that its account exists.
    virtual Identity verifyToken(const QString& token) = 0;
    // The player's rating in a category ("bullet", "blitz", "rapid", "classical").
    virtual double rating(const QString& uid, const QString& category) = 0;
    // The account's username, or "" when there is no such account.
    virtual QString username(const QString& uid) = 0;
    // In one transaction: the finished game leaves the live games kept for a restart and, unless
    // it was aborted, is rated and stored for history. A side whose account no longer exists is
    // stored as a deleted player; the other side is rated as usual. Throws on a storage failure,
    // leaving everything as it was.
    virtual void recordFinishedGame(const LiveGame& game, qint64 endedAtMs) = 0;
    // How many games have been played on the service in total.
    virtual qint64 gamesPlayed() = 0;
    // The result and reason of a finished game that `uid` played and storage keeps; none for a
    // game of others, an unknown one, or one that was not stored (an unrated one).
    struct StoredOutcome {
        QString result;
        QString reason;
    };
    virtual std::optional<StoredOutcome> storedOutcome(const QString& uid,
                                                       const QString& gameId) = 0;
};
