#pragma once

#include "services/offline_game_draft.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class SecureSettingsStorage;

namespace services {

inline constexpr char kOfflineGameQueueKey[] = "offline_game_queue_v1";

// A queued game and the account that played it: the user id of the session when the game ended.
// No owner (a game played without a session, or queued before owners were kept) means whichever
// account uploads next.
struct QueuedOfflineGame {
    OfflineGameDraft draft;
    std::optional<QString> owner;

    bool operator==(const QueuedOfflineGame& other) const = default;
};

// The finished offline games waiting for upload, oldest first.
//
// A store that cannot be read is never taken for an empty one: the operations that need the
// stored list fail with SecureStoreError and write nothing. A game whose write fails is held in
// memory for the life of the process, listed with the stored games, and written with the next
// change of the queue (or by retryHeld), so it is neither lost nor written over.
class OfflineGameQueue {
public:
    virtual ~OfflineGameQueue() = default;

    // The stored games, then those held in memory. Never fails on bad stored data: a foreign
    // value reads as empty, bad entries are skipped.
    virtual QCoro::Task<QList<QueuedOfflineGame>> queued() = 0;
    // Replaces an entry with the same client game id and puts the game last. Fails when the game
    // could not be stored; it is then held in memory.
    virtual QCoro::Task<void> enqueue(OfflineGameDraft draft,
                                      std::optional<QString> owner = std::nullopt) = 0;
    virtual QCoro::Task<void> remove(QString clientGameId) = 0;
    // Writes the games held in memory, if any, into the stored queue.
    virtual QCoro::Task<void> retryHeld() = 0;

    // The drafts of queued(), in the same order.
    QCoro::Task<QList<OfflineGameDraft>> pending();
};

// The queue kept in the secure store under kOfflineGameQueueKey. Every read-modify-write of that
// key in the process runs one after the other, whichever queue object makes it, so an enqueue
// that lands while an upload pass removes a game is never overwritten. The games held in memory
// belong to the store, not to one queue object.
std::shared_ptr<OfflineGameQueue> makePersistentOfflineGameQueue(SecureSettingsStorage storage);

} // namespace services
