#include "game_service.h"

#include "auth/signing_secret.h"

#include <QDir>
#include <QTextStream>

GameService::GameService(const QString& dataDir, QObject* parent)
    : QObject(parent), m_dataDir(dataDir) {
    const QDir dir(dataDir);
    m_db = std::make_unique<Database>(dir.filePath(QStringLiteral("brevane.sqlite")));
    m_accounts = std::make_unique<AccountStore>(*m_db);
    m_ratings = std::make_unique<RatingStore>(*m_db);
    m_games = std::make_unique<GameStore>(*m_db);
    m_tokens = std::make_unique<AccessTokens>(
        loadOrCreateSigningSecret(dir.filePath(QStringLiteral("signing.key"))));

    m_http = new HttpServer(this);
    m_http->setLogger([](const QString& line) {
        QTextStream(stdout) << line << "\n" << Qt::flush;
    });
    m_http->route("GET", QStringLiteral("/api/v1/health"), [](const HttpRequest&) {
        return HttpResponse::json(200, {{"status", "ok"}});
    });
}

GameService::~GameService() = default;

quint16 GameService::listen(const QHostAddress& address, quint16 port) {
    return m_http->listen(address, port);
}
