#include "services/offline_game_queue.h"

#include "services/serial_lock.h"
#include "services/settings/secure_settings_storage.h"

#include <QHash>

namespace services {

namespace {

using Json = nlohmann::ordered_json;
using Games = QList<QueuedOfflineGame>;

// The member of a stored entry that names the account that played it. The upload body is the
// draft alone, without it.
constexpr char kOwnerMember[] = "owner";

Games decodeQueue(const std::optional<QString>& stored) {
    Games games;
    if (!stored || stored->isEmpty()) return games;
    Json array = Json::parse(stored->toStdString(), nullptr, false);
    if (array.is_discarded() || !array.is_array()) return games;
    for (const Json& element : array) {
        if (!element.is_object()) continue;
        try {
            QueuedOfflineGame game{OfflineGameDraft::fromJson(element), std::nullopt};
            const auto owner = element.find(kOwnerMember);
            if (owner != element.end() && owner->is_string() &&
                !owner->get_ref<const std::string&>().empty())
                game.owner = QString::fromStdString(owner->get<std::string>());
            games.append(std::move(game));
        } catch (const OfflineGameDraftFormatError&) {
        }
    }
    return games;
}

QString encodeQueue(const Games& games) {
    Json array = Json::array();
    for (const QueuedOfflineGame& game : games) {
        Json entry = game.draft.toJson();
        if (game.owner) entry[kOwnerMember] = game.owner->toStdString();
        array.push_back(std::move(entry));
    }
    return QString::fromStdString(array.dump());
}

void removeId(Games& games, const QString& clientGameId) {
    games.removeIf(
        [&](const QueuedOfflineGame& game) { return game.draft.clientGameId == clientGameId; });
}

// The stored games with the held ones after them; a held game replaces a stored one of its id.
Games merged(Games stored, const Games& held) {
    for (const QueuedOfflineGame& game : held)
        removeId(stored, game.draft.clientGameId);
    stored.append(held);
    return stored;
}

// The games whose write failed, per store, for the life of the process. Shared, so that a
// coroutine waiting on the store keeps its list whatever happens to the table meanwhile.
std::shared_ptr<Games> heldFor(const SecureSettingsStorage& storage) {
    static QHash<SecureStore*, std::shared_ptr<Games>> table;
    auto& held = table[storage.store()];
    if (!held) held = std::make_shared<Games>();
    return held;
}

// Writes the stored games with the held ones; once written, nothing is held any more.
QCoro::Task<void> writeWithHeld(SecureSettingsStorage storage, std::shared_ptr<Games> held,
                                Games stored) {
    const Games games = merged(std::move(stored), *held);
    co_await storage.writeChecked(QLatin1String(kOfflineGameQueueKey), encodeQueue(games));
    held->clear();
}

class PersistentOfflineGameQueue final : public OfflineGameQueue {
public:
    explicit PersistentOfflineGameQueue(SecureSettingsStorage storage)
        : m_storage(storage), m_held(heldFor(storage)),
          m_lock(SerialLock::named(QLatin1String(kOfflineGameQueueKey))) {}

    // Every operation copies what it uses before its first wait: the queue object may go away
    // while the store answers.

    QCoro::Task<Games> queued() override {
        const SecureSettingsStorage storage = m_storage;
        const auto held = m_held;
        auto stored =
            decodeQueue(co_await storage.readChecked(QLatin1String(kOfflineGameQueueKey)));
        co_return merged(std::move(stored), *held);
    }

    QCoro::Task<void> enqueue(OfflineGameDraft draft, std::optional<QString> owner) override {
        const SecureSettingsStorage storage = m_storage;
        const auto held = m_held;
        auto hold = co_await m_lock->acquire();
        // Held first: if the store cannot take the game now, the next change writes it.
        removeId(*held, draft.clientGameId);
        held->append(QueuedOfflineGame{std::move(draft), std::move(owner)});
        auto stored =
            decodeQueue(co_await storage.readChecked(QLatin1String(kOfflineGameQueueKey)));
        co_await writeWithHeld(storage, held, std::move(stored));
    }

    QCoro::Task<void> remove(QString clientGameId) override {
        const SecureSettingsStorage storage = m_storage;
        const auto held = m_held;
        auto hold = co_await m_lock->acquire();
        removeId(*held, clientGameId);
        auto stored =
            decodeQueue(co_await storage.readChecked(QLatin1String(kOfflineGameQueueKey)));
        const auto before = stored.size();
        removeId(stored, clientGameId);
        if (stored.size() == before && held->isEmpty()) co_return;
        co_await writeWithHeld(storage, held, std::move(stored));
    }

    QCoro::Task<void> retryHeld() override {
        const SecureSettingsStorage storage = m_storage;
        const auto held = m_held;
        auto hold = co_await m_lock->acquire();
        if (held->isEmpty()) co_return;
        auto stored =
            decodeQueue(co_await storage.readChecked(QLatin1String(kOfflineGameQueueKey)));
        co_await writeWithHeld(storage, held, std::move(stored));
    }

private:
    SecureSettingsStorage m_storage;
    std::shared_ptr<Games> m_held;
    std::shared_ptr<SerialLock> m_lock;
};

} // namespace

QCoro::Task<QList<OfflineGameDraft>> OfflineGameQueue::pending() {
    const auto games = co_await queued();
    QList<OfflineGameDraft> drafts;
    drafts.reserve(games.size());
    for (const QueuedOfflineGame& game : games)
        drafts.append(game.draft);
    co_return drafts;
}

std::shared_ptr<OfflineGameQueue> makePersistentOfflineGameQueue(SecureSettingsStorage storage) {
    return std::make_shared<PersistentOfflineGameQueue>(storage);
}

} // namespace services
