#pragma once

#include "services/offline_game_draft.h"

#include <QList>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

class SecureSettingsStorage;

namespace services {

inline constexpr char kOfflineGameQueueKey[] = "offline_game_queue_v1";

// The finished offline games waiting for upload, oldest first.
class OfflineGameQueue {
public:
    virtual ~OfflineGameQueue() = default;

    // Never fails on bad stored data: a foreign value reads as empty, bad entries are skipped.
    virtual QCoro::Task<QList<OfflineGameDraft>> pending() = 0;
    // Replaces an entry with the same client game id and puts the draft last.
    virtual QCoro::Task<void> enqueue(OfflineGameDraft draft) = 0;
    virtual QCoro::Task<void> remove(QString clientGameId) = 0;
};

// The queue kept in the secure store under kOfflineGameQueueKey. Every read-modify-write of that
// key in the process runs one after the other, whichever queue object makes it, so an enqueue
// that lands while an upload pass removes a game is never overwritten.
std::shared_ptr<OfflineGameQueue> makePersistentOfflineGameQueue(SecureSettingsStorage storage);

} // namespace services
