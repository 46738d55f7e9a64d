/*
 * Builds the whole service from a data folder and its options. With a broker configured, the
 * sign-up and usage limits and the sign-in throttle go through Redis; without one, they count in
 * this process's memory. It then opens the storage pool with the signing secret and starts a timer
 * that prunes refresh sessions on the storage threads. Last, it builds the HTTP server and
 * registers every route group. deleteAccount announces the removal, waits for storage work queued
 * before it, and then removes the account; the destructor ends the pool before the other members
 * go.
 */
#include "game_service.h"

#include "auth/local_sign_in_throttle.h"
#include "auth/signing_secret.h"
#include "broker/redis_client.h"
#include "broker/redis_rate_limiter.h"
#include "broker/redis_sign_in_throttle.h"
#include "http/feedback_routes.h"
#include "http/game_routes.h"
#include "http/notice_routes.h"
#include "http/preference_routes.h"
#include "http/rating_routes.h"
#include "http/session_routes.h"
#include "http/site_pages.h"
#include "limits/local_rate_limiter.h"

#include <QDir>
#include <QPointer>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <qcoro/qcorofuture.h>

namespace {
// A configured count above zero is used as given. Zero or less falls back to the machine's thread
// count, but never below 2: one core gives 2 and eight cores give 8.
int hashSlots(int configured) {
    return configured > 0 ? configured : std::max(2, QThread::idealThreadCount());
}

// An empty configured path means the named file inside the data folder; an empty releaseFile with
// folder "/srv/data" gives "/srv/data/release.json".
QString orInFolder(const QString& file, const QDir& dir, const QString& name) {
    return file.isEmpty() ? dir.filePath(name) : file;
}
} // namespace

GameService::GameService(const QString& dataDir, const GameServiceOptions& options, QObject* parent)
    : QObject(parent), m_dataDir(dataDir),
      m_releaseFile(orInFolder(options.releaseFile, QDir(dataDir), QStringLiteral("release.json"))),
      m_announcementsFile(orInFolder(options.announcementsFile, QDir(dataDir),
                                     QStringLiteral("announcements.json"))),
      m_limits(options.limits), m_hasher(hashSlots(options.limits.concurrentHashes)) {
    // With a broker, every counter is shared through one Redis connection. Otherwise each instance
    // counts only the requests it receives itself.
    if (options.broker) {
        // One connection for all of them, pipelining what arrives together; owned by the service.
        auto* broker = m_broker = new RedisClient(*options.broker, this);
        m_signupLimit =
            std::make_unique<RedisRateLimiter>(*broker, "signup", options.limits.signups);
        m_usageEventLimit =
            std::make_unique<RedisRateLimiter>(*broker, "usage", options.limits.usageEvents);
        m_signInThrottle =
            std::make_unique<RedisSignInThrottle>(*broker, WallClock{}, options.throttleScale);
    } else {
        m_signupLimit = std::make_unique<LocalRateLimiter>(options.limits.signups);
        m_usageEventLimit = std::make_unique<LocalRateLimiter>(options.limits.usageEvents);
        m_signInThrottle = std::make_unique<LocalSignInThrottle>(options.throttleScale);
    }
    const QDir dir(dataDir);
    StorageSettings settings;
    // With no database given, the default is the SQLite file in the data folder.
    settings.database = options.database.value_or(
        DatabaseUrl::sqliteFile(dir.filePath(QStringLiteral("brevane.sqlite"))));
    // The secret is loaded before the pool is built, and the same bytes go to both the storage
    // settings and AccessTokens.
    const QByteArray secret =
        loadOrCreateServiceSigningSecret(options.signingKeyFile, settings.database, dataDir);
    settings.signingSecret = secret;
    settings.refreshGraceMs = options.refreshGraceMs;
    settings.usageRows = options.limits.usageRows;
    settings.statementDelay = options.statementDelay;
    // The pool opens storeThreads connections, each on its own thread.
    m_storage = std::make_unique<StoragePool>(std::move(settings), options.storeThreads);
    m_tokens =
        std::make_unique<AccessTokens>(secret, AccessTokens::Clock{}, options.accessTtlSeconds);

    // QTimer takes an int, so the qint64 interval is clamped to 1 ms through 2^30 ms. A value of 0
    // becomes 1 ms, and one hour stays 3,600,000.
    m_pruneTimer.setInterval(
        static_cast<int>(std::clamp<qint64>(options.pruneIntervalMs, 1, 1 << 30)));
    // The prune job is queued on a storage thread, because Storage must not be touched from the
    // event loop; the returned future is not awaited.
    connect(&m_pruneTimer, &QTimer::timeout, this, [this] {
        // A failure is tried again at the next interval.
        m_storage->run([](Storage& storage) {
            // Only DatabaseError is caught here; any other exception leaves the job.
            try {
                storage.sessions.prune();
            } catch (const DatabaseError&) {
            }
        });
    });
    m_pruneTimer.start();

    // Passing this as the parent makes the server a QObject child of the service.
    m_http = new HttpServer(this);
    m_http->setTrustedProxies(options.trustedProxies);
    // Each log line is flushed right away, so the output keeps pace with requests.
    m_http->setLogger([](const QString& line) {
        QTextStream(stdout) << line << "\n" << Qt::flush;
    });
    // The health check touches neither storage nor authentication.
    m_http->route("GET", QStringLiteral("/api/v1/health"), [](const ServiceRequest&) {
        return ServiceResponse::json(200, {{"status", "ok"}});
    });
    new SessionRoutes(*this, *m_http);
    addPreferenceRoutes(*this, *m_http);
    addGameRoutes(*this, *m_http);
    addRatingRoutes(*this, *m_http);
    addFeedbackRoutes(*this, *m_http);
    addNoticeRoutes(*this, *m_http);
    // Site pages are set as the fallback after every route group has been registered.
    m_http->setFallback(sitePages());
}

// The timer is stopped first so no new prune job is queued while the pool shuts down. The pool is
// then reset here rather than left to member order: its queued jobs may still use the other
// members, which exist at this point.
GameService::~GameService() {
    m_pruneTimer.stop();
    m_storage.reset();
}

QCoro::Task<> GameService::deleteAccount(qint64 userId) {
    // The service may be destroyed while this coroutine is suspended; the QPointer turns null when
    // that happens.
    const QPointer<GameService> self(this);
    // Listeners hear of the removal before anything is deleted, so a running game can end and
    // queue its own storage work first.
    emit accountRemoving(userId);
    // The game the account was playing is stored first, with the account still in it.
    QFuture<void> earlier = m_storage->barrier();
    // Awaiting the barrier lets work queued before it finish before the deletion is queued.
    co_await earlier;
    // After the await, m_storage belongs to an object that may be gone, so the task throws instead
    // of touching it.
    if (!self) throw DatabaseError("the service stopped before the account was deleted");
    // userId is captured by value because the job runs later, on a storage thread.
    QFuture<void> deletion = m_storage->run([userId](Storage& s) {
        // Both steps commit together or not at all. The player is detached from games before the
        // account row is removed.
        s.db.transaction([&] {
            s.games.forgetPlayer(userId);
            s.accounts.remove(userId);
        });
    });
    // The task finishes only once the transaction job has run.
    co_await deletion;
}

quint16 GameService::listen(const QHostAddress& address, quint16 port) {
    return m_http->listen(address, port);
}
