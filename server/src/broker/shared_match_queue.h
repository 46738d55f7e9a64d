#pragma once

#include "realtime/matchmaking_queue.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class RedisClient;

// The players waiting for a person, kept in Redis for every instance: a hash of requests and
// their order of arrival. A request is paired, or put in line, in one script, so that a waiting
// player is never paired twice. The rules are MatchmakingQueue's: the same time control, each
// within the other's rating bounds, the longest-waiting partner first.
class SharedMatchQueue {
public:
    explicit SharedMatchQueue(RedisClient& client);

    // The partner taken out of the queue for `request`; without one the request waits (in
    // place of the player's earlier request). Throws RedisError when Redis does not answer.
    QCoro::Task<std::optional<QString>> pairOrWait(MatchRequest request);
    // Takes the player's request out of the queue; false when it was not there (any more).
    QCoro::Task<bool> withdraw(QString uid);

private:
    RedisClient& m_client;
};
