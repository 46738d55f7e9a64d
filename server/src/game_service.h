#pragma once

#include "auth/access_tokens.h"
#include "auth/password_hasher.h"
#include "auth/refresh_sessions.h"
#include "auth/sign_in_throttle.h"
#include "broker/redis_url.h"
#include "http/http_server.h"
#include "limits/client_address.h"
#include "limits/rate_limiter.h"
#include "limits/service_limits.h"
#include "store/storage_pool.h"

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// Timings and limits of the service; the defaults are the service's own values.
struct GameServiceOptions {
    // Where the data is kept; none: the SQLite file "brevane.sqlite" in the data folder.
    std::optional<DatabaseUrl> database;
    // The Redis server through which instances on one database count sign-ins and limits
    // together; none: this instance counts alone, in memory.
    std::optional<RedisUrl> broker;
    // A refresh credential presented again this long after its rotation is an overlap of two
    // requests, later it is theft.
    qint64 refreshGraceMs = RefreshSessions::defaultGraceMs;
    // Expired refresh credentials are dropped this often (and at start).
    qint64 pruneIntervalMs = 60LL * 60 * 1000;
    // What one client may make the service spend.
    ServiceLimits limits;
    // For tests: the sign-in throttle's times multiplied by this (0.01: the longest wait 0.1 s).
    double throttleScale = 1.0;
    // How long an access token lasts.
    qint64 accessTtlSeconds = AccessTokens::defaultLifetimeSeconds;
    // Database connections, each on its own thread, that the storage work runs on.
    int storeThreads = 2;
    // For tests: every statement waits this long first, as on a slow disk.
    std::chrono::milliseconds statementDelay{0};
    // What the services behind one address must agree on. Empty: the signing key comes from a
    // PostgreSQL database, which services share, or else from "signing.key" in the data folder;
    // the release and the announcements are "release.json" and "announcements.json" there.
    QString signingKeyFile;
    QString releaseFile;
    QString announcementsFile;
    // Proxies in front of the service, believed when they name the client of a request.
    ProxyNetworks trustedProxies;
};

// The whole service over one data folder: storage, tokens and the HTTP server with every REST
// route and web page. Other parts attach to it before listen(): the realtime side takes the
// WebSocket upgrades from httpServer()->newWebSocketConnection() and uses the stores and the
// token check below. Everything runs on the thread that made it, except the database work: that
// runs on the storage pool's threads, each with its own connection and stores.
class RedisClient;

class GameService : public QObject {
    Q_OBJECT
public:
    // Opens (creating) the database and the signing secret. Throws std::runtime_error
    // (DatabaseError among them) when either cannot be used.
    explicit GameService(const QString& dataDir, const GameServiceOptions& options = {},
                         QObject* parent = nullptr);
    ~GameService() override;

    // Listens on `address`:`port` (0: a free port); yields the port, or 0 when it is taken.
    quint16 listen(const QHostAddress& address, quint16 port);

    QString dataDir() const { return m_dataDir; }
    // The watched files of the release on offer and of the announcements.
    QString releaseFile() const { return m_releaseFile; }
    QString announcementsFile() const { return m_announcementsFile; }
    HttpServer* httpServer() { return m_http; }
    StoragePool& storage() { return *m_storage; }
    // Safe to use from the storage threads as well.
    const AccessTokens& accessTokens() const { return *m_tokens; }
    const ServiceLimits& limits() const { return m_limits; }
    PasswordHasher& passwordHasher() { return m_hasher; }
    // Sign-ups (guests and registrations) and usage events, per client address.
    RateLimiter& signupLimit() { return *m_signupLimit; }
    RateLimiter& usageEventLimit() { return *m_usageEventLimit; }
    SignInThrottle& signInThrottle() { return *m_signInThrottle; }
    // The connection to the Redis server the instances share; null without one.
    RedisClient* broker() const { return m_broker; }

    // Deletes the account and its personal data in one transaction; games it played against
    // people stay in their history under GameStore::deletedPlayerName(). Announced first with
    // accountRemoving(), so that a game the account is playing ends (and is stored) while it
    // still exists. Throws DatabaseError.
    QCoro::Task<> deleteAccount(qint64 userId);

signals:
    // The account is about to be deleted: whatever it is doing elsewhere ends now.
    void accountRemoving(qint64 userId);

private:
    // Ended first by the destructor, which waits for the jobs still queued: they may use the
    // rest of the service.
    std::unique_ptr<StoragePool> m_storage;
    QString m_dataDir;
    QString m_releaseFile;
    QString m_announcementsFile;
    ServiceLimits m_limits;
    PasswordHasher m_hasher;
    std::unique_ptr<RateLimiter> m_signupLimit;
    std::unique_ptr<RateLimiter> m_usageEventLimit;
    std::unique_ptr<SignInThrottle> m_signInThrottle;
    std::unique_ptr<AccessTokens> m_tokens;
    HttpServer* m_http = nullptr;
    RedisClient* m_broker = nullptr; // owned as a child
    QTimer m_pruneTimer;
};
