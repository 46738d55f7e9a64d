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

GameService::GameService(const QString& dataDir, qint64 accessTtlSeconds, QObject* parent)
    : QObject(parent), m_dataDir(dataDir) {
    const QDir dir(dataDir);
    m_db = std::make_unique<Database>(dir.filePath(QStringLiteral("brevane.sqlite")));
    m_accounts = std::make_unique<AccountStore>(*m_db);
    m_ratings = std::make_unique<RatingStore>(*m_db);
    m_games = std::make_unique<GameStore>(*m_db);
    m_sessions = std::make_unique<RefreshSessions>(*m_db);
    m_preferences = std::make_unique<PreferenceStore>(*m_db);
    m_reports = std::make_unique<ReportStore>(*m_db);
    m_tokens = std::make_unique<AccessTokens>(
        loadOrCreateSigningSecret(dir.filePath(QStringLiteral("signing.key"))),
        AccessTokens::Clock{}, accessTtlSeconds);

    m_http = new HttpServer(this);
    m_http->setLogger([](const QString& line) {
        QTextStream(stdout) << line << "\n" << Qt::flush;
    });
    m_http->route("GET", QStringLiteral("/api/v1/health"), [](const HttpRequest&) {
        return HttpResponse::json(200, {{"status", "ok"}});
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
    m_db->transaction([&] {
        m_games->forgetPlayer(userId);
        m_accounts->remove(userId);
    });
}

quint16 GameService::listen(const QHostAddress& address, quint16 port) {
    return m_http->listen(address, port);
}
