#include "services/offline_game_sync.h"

#include "build_config.h"
#include "core/api_headers.h"
#include "core/http_client.h"
#include "services/auth_http_io.h"
#include "services/offline_game_queue.h"
#include "services/serial_lock.h"

#include <QObject>
#include <nlohmann/json.hpp>
#include <qcoro/qcorosignal.h>

namespace services {

namespace {

using Json = nlohmann::ordered_json;

struct ValidationFailure {
    QString body;
    int count = 1;
};
using FailureRecords = QList<std::pair<QString, ValidationFailure>>;

class PassSignal : public QObject {
    Q_OBJECT
signals:
    void finished();
};

// The upload pass in flight in the process, shared by every OfflineGameSync.
struct Pass {
    bool done = false;
    std::exception_ptr error;
    PassSignal signal;
};
std::shared_ptr<Pass>& passInFlight() {
    static std::shared_ptr<Pass> slot;
    return slot;
}

std::shared_ptr<SerialLock> failuresLock() {
    return SerialLock::named(QLatin1String(kOfflineGameFailuresKey));
}

FailureRecords::iterator findRecord(FailureRecords& records, const QString& id) {
    return std::find_if(records.begin(), records.end(),
                        [&](const auto& entry) { return entry.first == id; });
}

QCoro::Task<FailureRecords> loadFailures(SecureSettingsStorage storage) {
    FailureRecords records;
    // A store that cannot be read fails here rather than reading as no records, which the next
    // write would store over the others.
    auto stored = co_await storage.readChecked(QLatin1String(kOfflineGameFailuresKey));
    if (!stored || stored->isEmpty()) co_return records;
    Json object = Json::parse(stored->toStdString(), nullptr, false);
    if (object.is_discarded() || !object.is_object()) co_return records;
    for (const auto& [key, value] : object.items()) {
        if (!value.is_object()) continue;
        auto body = value.find("body");
        auto count = value.find("count");
        if (body == value.end() || !body->is_string()) continue;
        if (count == value.end() || !count->is_number()) continue;
        const double number = count->get<double>();
        if (!(number > -2e9 && number < 2e9)) continue;
        records.append(
            {QString::fromStdString(key),
             ValidationFailure{QString::fromStdString(body->get<std::string>()), int(number)}});
    }
    co_return records;
}

QCoro::Task<void> persistFailures(SecureSettingsStorage storage, FailureRecords records) {
    QString text;
    if (!records.isEmpty()) {
        Json object = Json::object();
        for (const auto& [id, failure] : records)
            object[id.toStdString()] =
                Json{{"body", failure.body.toStdString()}, {"count", failure.count}};
        text = QString::fromStdString(object.dump());
    }
    co_await storage.write(QLatin1String(kOfflineGameFailuresKey), text);
}

// Records one more rejection of the game with this body; true when the game is to be given up.
QCoro::Task<bool> recordValidationFailure(SecureSettingsStorage storage, QString id, QString body) {
    auto hold = co_await failuresLock()->acquire();
    FailureRecords records = co_await loadFailures(storage);
    int count = 1;
    auto it = findRecord(records, id);
    if (it != records.end()) {
        if (it->second.body == body) count = it->second.count + 1;
        it->second = ValidationFailure{body, count};
    } else {
        records.append({id, ValidationFailure{body, count}});
    }
    co_await persistFailures(storage, std::move(records));
    co_return count >= 3;
}

QCoro::Task<void> clearFailure(SecureSettingsStorage storage, QString id) {
    auto hold = co_await failuresLock()->acquire();
    FailureRecords records = co_await loadFailures(storage);
    auto it = findRecord(records, id);
    if (it == records.end()) co_return;
    records.erase(it);
    co_await persistFailures(storage, std::move(records));
}

QCoro::Task<void> uploadOne(std::shared_ptr<OfflineGameQueue> queue,
                            std::shared_ptr<HttpClient> client, SecureSettingsStorage failures,
                            QUrl url, QString token, OfflineGameDraft draft) {
    const QByteArray body = QByteArray::fromStdString(draft.toJson().dump());
    auto response = co_await client->post(url, ApiHeaders::json(token), body);
    const int status = response->statusCode();
    if (status == 200) {
        co_await queue->remove(draft.clientGameId);
        co_await clearFailure(failures, draft.clientGameId);
    } else if (status == 400) {
        const QString text = co_await response->text();
        if (co_await recordValidationFailure(failures, draft.clientGameId, text)) {
            co_await queue->remove(draft.clientGameId);
            co_await clearFailure(failures, draft.clientGameId);
        }
    }
}

// One upload pass over the queue as it stands when the pass starts. Everything it needs is
// passed in, so it goes on safely after the OfflineGameSync that started it is gone.
//
// Only the games of the token's account go up, and those played without a session; a game of
// another account waits until that account uploads.
QCoro::Task<void> flushImpl(std::shared_ptr<OfflineGameQueue> queue,
                            std::shared_ptr<HttpClient> client, SecureSettingsStorage failures,
                            QString baseUrl, QString token) {
    if (token.isEmpty()) co_return;
    try {
        co_await queue->retryHeld();
    } catch (...) {
        // Still held in memory, and uploaded below all the same.
    }
    const std::optional<QString> account = jwt::subject(token);
    const QList<QueuedOfflineGame> games = co_await queue->queued();
    const QUrl url(baseUrl + QStringLiteral("/api/v1/me/games/offline"));
    for (const QueuedOfflineGame& game : games) {
        if (game.owner && game.owner != account) continue;
        try {
            co_await uploadOne(queue, client, failures, url, token, game.draft);
        } catch (...) {
            // The game stays queued for the next pass.
        }
    }
}

QCoro::Task<void> runPass(std::shared_ptr<Pass> pass, QCoro::Task<void> work) {
    try {
        co_await std::move(work);
    } catch (...) {
        pass->error = std::current_exception();
    }
    pass->done = true;
    if (passInFlight() == pass) passInFlight().reset();
    emit pass->signal.finished();
}

} // namespace

OfflineGameSync::OfflineGameSync(SecureSettingsStorage storage, QString baseUrl)
    : m_queue(makePersistentOfflineGameQueue(storage)),
      m_client(std::make_shared<NetworkHttpClient>()), m_failures(storage),
      m_baseUrl(baseUrl.isEmpty() ? BuildConfig::apiBase() : std::move(baseUrl)) {}

OfflineGameSync::~OfflineGameSync() = default;

QCoro::Task<void> OfflineGameSync::flush(QString accessToken) {
    std::shared_ptr<Pass> pass = passInFlight();
    if (!pass) {
        pass = std::make_shared<Pass>();
        passInFlight() = pass;
        // The runner's Task is dropped on purpose: the pass runs to its end whoever waits.
        runPass(pass, flushImpl(m_queue, m_client, m_failures, m_baseUrl, accessToken));
    }
    if (!pass->done) co_await qCoro(&pass->signal, &PassSignal::finished);
    if (pass->error) std::rethrow_exception(pass->error);
}

void OfflineGameSync::dispose() {
    m_client->close();
}

QCoro::Task<void> flushOfflineGames(SecureSettingsStorage storage, QString baseUrl,
                                    QString accessToken) {
    auto sync = std::make_shared<OfflineGameSync>(storage, baseUrl);
    std::exception_ptr error;
    try {
        co_await sync->flush(accessToken);
    } catch (...) {
        error = std::current_exception();
    }
    sync->dispose();
    if (error) std::rethrow_exception(error);
}

} // namespace services

#include "offline_game_sync.moc"
