#include "game_service.h"

#include "auth/signing_secret.h"
#include "http/feedback_routes.h"
#include "http/game_routes.h"
#include "http/notice_routes.h"
#include "http/preference_routes.h"
#include "http/rating_routes.h"
#include "http/session_routes.h"
#include "http/site_pages.h"

#include <QDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>

namespace {
int hashSlots(int configured) {
    return configured > 0 ? configured : std::max(2, QThread::idealThreadCount());
}
} // namespace

GameService::GameService(const QString& dataDir, const GameServiceOptions& options, QObject* parent)
    : QObject(parent), m_dataDir(dataDir), m_limits(options.limits),
      m_hasher(hashSlots(options.limits.concurrentHashes)), m_signupLimit(options.limits.signups),
      m_usageEventLimit(options.limits.usageEvents) {
    const QDir dir(dataDir);
    const QByteArray secret =
        loadOrCreateSigningSecret(dir.filePath(QStringLiteral("signing.key")));
    m_db = std::make_unique<Database>(options.database.value_or(
        DatabaseUrl::sqliteFile(dir.filePath(QStringLiteral("brevane.sqlite")))));
    m_accounts = std::make_unique<AccountStore>(*m_db);
    m_ratings = std::make_unique<RatingStore>(*m_db);
    m_games = std::make_unique<GameStore>(*m_db);
    m_offlineUploads = std::make_unique<OfflineUploadLog>(*m_db);
    m_sessions = std::make_unique<RefreshSessions>(*m_db, secret, options.refreshGraceMs);
    m_preferences = std::make_unique<PreferenceStore>(*m_db);
    m_reports = std::make_unique<ReportStore>(*m_db, options.limits.usageRows);
    m_tokens =
        std::make_unique<AccessTokens>(secret, AccessTokens::Clock{}, options.accessTtlSeconds);

    m_pruneTimer.setInterval(
        static_cast<int>(std::clamp<qint64>(options.pruneIntervalMs, 1, 1 << 30)));
    connect(&m_pruneTimer, &QTimer::timeout, this, [this] {
        try {
            m_sessions->prune();
        } catch (const DatabaseError&) {
            // Tried again at the next interval.
        }
    });
    m_pruneTimer.start();

    m_http = new HttpServer(this);
    m_http->setLogger([](const QString& line) {
        QTextStream(stdout) << line << "\n" << Qt::flush;
    });
    m_http->route("GET", QStringLiteral("/api/v1/health"), [](const ServiceRequest&) {
        return ServiceResponse::json(200, {{"status", "ok"}});
    });
    new SessionRoutes(*this, *m_http);
    addPreferenceRoutes(*this, *m_http);
    addGameRoutes(*this, *m_http);
    addRatingRoutes(*this, *m_http);
    addFeedbackRoutes(*this, *m_http);
    addNoticeRoutes(*this, *m_http);
    m_http->setFallback(sitePages());
}

GameService::~GameService() = default;

void GameService::deleteAccount(qint64 userId) {
    emit accountRemoving(userId);
    m_db->transaction([&] {
        m_games->forgetPlayer(userId);
        m_accounts->remove(userId);
    });
}

quint16 GameService::listen(const QHostAddress& address, quint16 port) {
    return m_http->listen(address, port);
}
