#include "services/offline_game_queue.h"

#include "services/serial_lock.h"
#include "theme/secure_settings_storage.h"

namespace services {

namespace {

using Json = nlohmann::ordered_json;

QList<OfflineGameDraft> decodeQueue(const std::optional<QString>& stored) {
    QList<OfflineGameDraft> drafts;
    if (!stored || stored->isEmpty()) return drafts;
    Json array = Json::parse(stored->toStdString(), nullptr, false);
    if (array.is_discarded() || !array.is_array()) return drafts;
    for (const Json& element : array) {
        if (!element.is_object()) continue;
        try {
            drafts.append(OfflineGameDraft::fromJson(element));
        } catch (const OfflineGameDraftFormatError&) {
        }
    }
    return drafts;
}

QString encodeQueue(const QList<OfflineGameDraft>& drafts) {
    Json array = Json::array();
    for (const OfflineGameDraft& draft : drafts)
        array.push_back(draft.toJson());
    return QString::fromStdString(array.dump());
}

class PersistentOfflineGameQueue final : public OfflineGameQueue {
public:
    explicit PersistentOfflineGameQueue(SecureSettingsStorage storage)
        : m_storage(storage), m_lock(SerialLock::named(QLatin1String(kOfflineGameQueueKey))) {}

    QCoro::Task<QList<OfflineGameDraft>> pending() override {
        // Copies: the queue object may go away while the store answers.
        const SecureSettingsStorage storage = m_storage;
        auto stored = co_await storage.read(QLatin1String(kOfflineGameQueueKey));
        co_return decodeQueue(stored);
    }

    QCoro::Task<void> enqueue(OfflineGameDraft draft) override {
        const SecureSettingsStorage storage = m_storage;
        auto hold = co_await m_lock->acquire();
        auto drafts = decodeQueue(co_await storage.read(QLatin1String(kOfflineGameQueueKey)));
        drafts.removeIf(
            [&](const OfflineGameDraft& d) { return d.clientGameId == draft.clientGameId; });
        drafts.append(draft);
        co_await storage.write(QLatin1String(kOfflineGameQueueKey), encodeQueue(drafts));
    }

    QCoro::Task<void> remove(QString clientGameId) override {
        const SecureSettingsStorage storage = m_storage;
        auto hold = co_await m_lock->acquire();
        auto drafts = decodeQueue(co_await storage.read(QLatin1String(kOfflineGameQueueKey)));
        if (drafts.isEmpty()) co_return;
        const auto removed = drafts.removeIf(
            [&](const OfflineGameDraft& d) { return d.clientGameId == clientGameId; });
        if (removed > 0)
            co_await storage.write(QLatin1String(kOfflineGameQueueKey), encodeQueue(drafts));
    }

private:
    SecureSettingsStorage m_storage;
    std::shared_ptr<SerialLock> m_lock;
};

} // namespace

std::shared_ptr<OfflineGameQueue> makePersistentOfflineGameQueue(SecureSettingsStorage storage) {
    return std::make_shared<PersistentOfflineGameQueue>(storage);
}

} // namespace services
