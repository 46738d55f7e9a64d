#pragma once

#include "realtime/matchmaking_queue.h"
#include "realtime/rt_wire.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

// What the realtime parts share with the other instances of the service when several run on one
// database: where each player is connected, which instance owns each live game, and the queue
// of players waiting for a person. Frames for a player connected elsewhere, and frames about a
// game owned elsewhere, travel to the instance that holds them.
class RealtimeCluster {
public:
    struct Handlers {
        // An encoded frame for the player's newest connection on this instance.
        std::function<void(const QString& uid, const QString& text)> deliver;
        // A frame of the player about a game this instance owns, sent through another instance.
        std::function<void(const QString& uid, RtWire::ClientEnvelope envelope)> handle;
    };

    virtual ~RealtimeCluster() = default;
    virtual void setHandlers(Handlers handlers) = 0;

    // The player has a connection here now, or no longer has any.
    virtual void playerArrived(const QString& uid) = 0;
    virtual void playerLeft(const QString& uid) = 0;
    // Sends an encoded frame to the instance that holds the player's connection, if any.
    virtual void deliver(const QString& uid, const QString& text) = 0;

    // Takes the ownership of a new game; renewed while the game is live here.
    virtual void ownGame(const QString& gameId) = 0;
    virtual void releaseGame(const QString& gameId) = 0;
    // Hands a frame about `gameId` to the instance that owns the game; false when no other
    // instance that is alive owns it.
    virtual QCoro::Task<bool> forwardToOwner(QString gameId, QString uid,
                                             RtWire::ClientEnvelope envelope) = 0;
    // Takes the ownership of a game that no instance that is alive owns, once the lease of a
    // stopped owner has lapsed; false when another instance owns it.
    virtual QCoro::Task<bool> takeOverGame(QString gameId) = 0;

    // Pairs the request with the longest-waiting compatible request of any instance, taking
    // that one out of the queue; without one the request waits in the queue. Yields the
    // partner's uid.
    virtual QCoro::Task<std::optional<QString>> pairOrWait(MatchRequest request) = 0;
    // Takes the player's request out of the queue; false when it was no longer there.
    virtual QCoro::Task<bool> withdraw(QString uid) = 0;
};
