#pragma once

#include "features/auth/account_auth_service.h"
#include "features/auth/account_session.h"
#include "platform/app_directories.h"
#include "rating/rating_store.h"
#include "server_fixture.h"
#include "services/auth_service.h"
#include "services/cookie_client.h"
#include "services/offline_game_draft.h"
#include "services/offline_game_queue.h"
#include "services/settings/app_settings.h"
#include "store/account_store.h"
#include "store/database.h"
#include "support/memory_secure_store.h"
#include "support/wait_for.h"

#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>
#include <memory>

// One player's client over a running brevane-server: secure store, both session services, the
// settings and the session as the screens see it.
struct ClientFixture {
    QTemporaryDir dir;
    FixedAppDirectories dirs{dir.path(), dir.path()};
    MemorySecureStore store;
    std::shared_ptr<services::AuthService> online;
    std::shared_ptr<features::auth::AuthService> account;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<AccountSession> session;

    explicit ClientFixture(const QString& base) {
        online = std::make_shared<services::AuthService>([this] { return makeClient(); }, base);
        account = std::make_shared<features::auth::AuthService>(base, *online, &store);
        settings = std::make_unique<AppSettings>(SecureSettingsStorage(&store), base);
        // As start-up wires them: the preference requests take the session's token.
        settings->setTokenProvider(account);
        session = std::make_unique<AccountSession>(account, settings.get());
    }

    QCoro::Task<std::shared_ptr<HttpClient>> makeClient() {
        co_return co_await createAuthClient(dirs, &store);
    }

    void signInAsGuest(const Session& guest) {
        waitForTask(account->adoptGuestSession(guest.access));
        session->refresh();
    }

    // A bot game lost to fool's mate, waiting in the offline queue.
    void queueFoolsMate() {
        services::OfflineGameDraft draft;
        draft.clientGameId = services::newOfflineClientGameId();
        draft.botLevel = 3;
        draft.moves = {"f2f3", "e7e5", "g2g4", "d8h4"};
        draft.endedAt = services::offlineTimestampNow();
        draft.startedAt = draft.endedAt - std::chrono::minutes(2);
        draft.endReason = QStringLiteral("checkmate");
        auto queue = services::makePersistentOfflineGameQueue(SecureSettingsStorage(&store));
        waitForTask(queue->enqueue(draft));
    }
};

inline QString baseOf(const ServerProcess& server) {
    return QStringLiteral("http://127.0.0.1:%1").arg(server.port());
}

inline Session newGuest(ServerProcess& server) {
    return sessionFrom(
        server.request("POST", "/api/v1/guest", "{}", {{"Content-Type", "application/json"}}));
}

// Gives an account `games` blitz results against a fixed opponent, straight in the service's
// database; thirty bring the rating deviation under the provisional line.
inline void seedBlitz(ServerProcess& server, const Session& player, int games, double score) {
    Database db(QDir(server.dataDir()).filePath(QStringLiteral("brevane.sqlite")));
    RatingStore ratings(db);
    for (int i = 0; i < games; ++i)
        ratings.recordResultAgainst(player.userId.toLongLong(), QStringLiteral("blitz"),
                                    {1600, 50, 0.06}, score);
}

// Adds `count` guest players with thirty blitz results each, in one write to the service's
// database; their scores step from all lost to all won, so their ratings differ.
inline void seedBlitzPlayers(ServerProcess& server, int count) {
    Database db(QDir(server.dataDir()).filePath(QStringLiteral("brevane.sqlite")));
    AccountStore accounts(db);
    RatingStore ratings(db);
    db.transaction([&] {
        for (int i = 0; i < count; ++i) {
            const qint64 id = accounts.createGuest().id;
            for (int game = 0; game < 30; ++game)
                ratings.recordResultAgainst(id, QStringLiteral("blitz"), {1600, 50, 0.06},
                                            (i % 5) / 4.0);
        }
    });
}

inline void writeDataFile(ServerProcess& server, const QString& name, const QByteArray& content) {
    QSaveFile file(QDir(server.dataDir()).filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(content);
    file.commit();
}
