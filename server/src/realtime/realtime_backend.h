#pragma once

#include "realtime/live_game.h"

#include <QFuture>
#include <QString>
#include <optional>
#include <vector>

// What the realtime side needs from accounts, ratings and game storage. The answers come as
// futures, from the storage threads; the writes of one game are done in the order they are asked
// for.
class RealtimeBackend {
public:
    enum class TokenStatus { valid, invalid, expired };
    struct Identity {
        TokenStatus status = TokenStatus::invalid;
        QString uid; // the account's id in decimal text when valid
    };
    // What a player is shown of an opponent who is a person.
    struct Opponent {
        QString name; // empty when there is no such account
        double rating = 0;
    };

    virtual ~RealtimeBackend() = default;

    // Checks an access token as the REST endpoints do, including that its account exists.
    virtual QFuture<Identity> verifyToken(const QString& token) = 0;
    // The player's rating in a category ("bullet", "blitz", "rapid", "classical").
    virtual QFuture<double> rating(const QString& uid, const QString& category) = 0;
    // The account's username and its rating in `category`.
    virtual QFuture<Opponent> opponent(const QString& uid, const QString& category) = 0;
    // Keeps a game in progress for a restart, replacing what was kept of it.
    virtual QFuture<void> saveLiveGame(const LiveGameSnapshot& game) = 0;
    // In one transaction: the finished game leaves the live games kept for a restart and, unless
    // it was aborted, is rated and stored for history. A side whose account no longer exists is
    // stored as a deleted player; the other side is rated as usual. Fails on a storage failure,
    // leaving everything as it was.
    virtual QFuture<void> recordFinishedGame(const LiveGame& game, qint64 endedAtMs) = 0;
    // The result and reason of a finished game that `uid` played and storage keeps; none for a
    // game of others, an unknown one, or one that was not stored (an unrated one).
    struct StoredOutcome {
        QString result;
        QString reason;
    };
    virtual QFuture<std::optional<StoredOutcome>> storedOutcome(const QString& uid,
                                                                const QString& gameId) = 0;

    // At start, before any of the above: how many games have been played on the service in
    // total, and the games in progress kept from before (those that cannot be restored dropped).
    virtual qint64 gamesPlayed() = 0;
    virtual std::vector<LiveGameSnapshot> liveGames() = 0;
    virtual void forgetLiveGame(const QString& id) = 0;
    // A game in progress as storage keeps it, for an instance taking it over from another;
    // none when it is not in progress (any more).
    virtual QFuture<std::optional<LiveGameSnapshot>> liveGame(const QString& id) = 0;
};
