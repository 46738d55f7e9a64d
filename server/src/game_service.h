#pragma once

#include "auth/access_tokens.h"
#include "auth/password_hasher.h"
#include "auth/refresh_sessions.h"
#include "http/http_server.h"
#include "limits/service_limits.h"
#include "limits/sliding_window_limit.h"
#include "rating/rating_store.h"
#include "store/account_store.h"
#include "store/database.h"
#include "store/game_store.h"
#include "store/offline_upload_log.h"
#include "store/preference_store.h"
#include "store/report_store.h"

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

// Timings and limits of the service; the defaults are the service's own values.
struct GameServiceOptions {
    // Where the data is kept; none: the SQLite file "brevane.sqlite" in the data folder.
    std::optional<DatabaseUrl> database;
    // A refresh credential presented again this long after its rotation is an overlap of two
    // requests, later it is theft.
    qint64 refreshGraceMs = RefreshSessions::defaultGraceMs;
    // Expired refresh credentials are dropped this often (and at start).
    qint64 pruneIntervalMs = 60LL * 60 * 1000;
    // What one client may make the service spend.
    ServiceLimits limits;
    // How long an access token lasts.
    qint64 accessTtlSeconds = AccessTokens::defaultLifetimeSeconds;
};

// The whole service over one data folder: storage, tokens and the HTTP server with every REST
// route and web page. Other parts attach to it before listen(): the realtime side takes the
// WebSocket upgrades from httpServer()->newWebSocketConnection() and uses the stores and the
// token check below. Everything runs on the thread that made it.
class GameService : public QObject {
    Q_OBJECT
public:
    // Opens (creating) the database and the data folder's signing secret. Throws
    // std::runtime_error (DatabaseError among them) when either cannot be used.
    explicit GameService(const QString& dataDir, const GameServiceOptions& options = {},
                         QObject* parent = nullptr);
    ~GameService() override;

    // Listens on `address`:`port` (0: a free port); yields the port, or 0 when it is taken.
    quint16 listen(const QHostAddress& address, quint16 port);

    QString dataDir() const { return m_dataDir; }
    HttpServer* httpServer() { return m_http; }
    Database& database() { return *m_db; }
    AccountStore& accounts() { return *m_accounts; }
    RatingStore& ratings() { return *m_ratings; }
    GameStore& games() { return *m_games; }
    OfflineUploadLog& offlineUploads() { return *m_offlineUploads; }
    const AccessTokens& accessTokens() const { return *m_tokens; }
    RefreshSessions& sessions() { return *m_sessions; }
    PreferenceStore& preferences() { return *m_preferences; }
    ReportStore& reports() { return *m_reports; }
    const ServiceLimits& limits() const { return m_limits; }
    PasswordHasher& passwordHasher() { return m_hasher; }
    // Sign-ups (guests and registrations) and usage events, per client address.
    SlidingWindowLimit& signupLimit() { return m_signupLimit; }
    SlidingWindowLimit& usageEventLimit() { return m_usageEventLimit; }

    // Deletes the account and its personal data in one transaction; games it played against
    // people stay in their history under GameStore::deletedPlayerName(). Announced first with
    // accountRemoving(), so that a game the account is playing ends while it still exists.
    void deleteAccount(qint64 userId);

signals:
    // The account is about to be deleted: whatever it is doing elsewhere ends now.
    void accountRemoving(qint64 userId);

private:
    QString m_dataDir;
    ServiceLimits m_limits;
    PasswordHasher m_hasher;
    SlidingWindowLimit m_signupLimit;
    SlidingWindowLimit m_usageEventLimit;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<AccountStore> m_accounts;
    std::unique_ptr<RatingStore> m_ratings;
    std::unique_ptr<GameStore> m_games;
    std::unique_ptr<OfflineUploadLog> m_offlineUploads;
    std::unique_ptr<AccessTokens> m_tokens;
    std::unique_ptr<RefreshSessions> m_sessions;
    std::unique_ptr<PreferenceStore> m_preferences;
    std::unique_ptr<ReportStore> m_reports;
    HttpServer* m_http = nullptr;
    QTimer m_pruneTimer;
};
