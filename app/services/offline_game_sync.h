#pragma once

#include "services/settings/secure_settings_storage.h"

#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

class HttpClient;

namespace services {

class OfflineGameQueue;

inline constexpr char kOfflineGameFailuresKey[] = "offline_game_sync_failures_v1";

// Uploads the queued offline games, one request per game. At most one upload pass runs in the
// process; a flush made while one runs joins it. Made for one flush: construct, flush, dispose.
class OfflineGameSync {
public:
    // An empty base URL means the default service.
    explicit OfflineGameSync(SecureSettingsStorage storage, QString baseUrl = {});
    ~OfflineGameSync();
    OfflineGameSync(const OfflineGameSync&) = delete;
    OfflineGameSync& operator=(const OfflineGameSync&) = delete;

    // Completes when the pass it started or joined has finished. Fails only when reading the queue
    // fails. An empty token sends nothing. Only the games of the token's account (its "sub"
    // claim) go up, with those queued without an owner; the others wait for their account.
    QCoro::Task<void> flush(QString accessToken);
    // Closes the HTTP client; a pass still running goes on without it and sends nothing more.
    void dispose();

private:
    std::shared_ptr<OfflineGameQueue> m_queue;
    std::shared_ptr<HttpClient> m_client;
    SecureSettingsStorage m_failures;
    QString m_baseUrl;
};

// Makes an OfflineGameSync, flushes with the token and disposes it, whether or not the flush
// failed. A failure of the flush reaches the caller.
QCoro::Task<void> flushOfflineGames(SecureSettingsStorage storage, QString baseUrl,
                                    QString accessToken);

} // namespace services
