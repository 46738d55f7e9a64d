#pragma once

#include "auth/access_tokens.h"
#include "auth/refresh_sessions.h"
#include "http/http_server.h"
#include "rating/rating_store.h"
#include "store/account_store.h"
#include "store/database.h"
#include "store/game_store.h"
#include "store/preference_store.h"
#include "store/report_store.h"

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <memory>

// The whole service over one data folder: storage, tokens and the HTTP server with every REST
// route and web page. Other parts attach to it before listen(): the realtime side takes the
// WebSocket upgrades from httpServer()->newWebSocketConnection() and uses the stores and the
// token check below. Everything runs on the thread that made it.
class GameService : public QObject {
    Q_OBJECT
public:
    // Opens (creating) the data folder's database and signing secret. Throws std::runtime_error
    // (DatabaseError among them) when the folder cannot be used. Access tokens last
    // `accessTtlSeconds`.
    explicit GameService(const QString& dataDir,
                         qint64 accessTtlSeconds = AccessTokens::defaultLifetimeSeconds,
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
    const AccessTokens& accessTokens() const { return *m_tokens; }
    RefreshSessions& sessions() { return *m_sessions; }
    PreferenceStore& preferences() { return *m_preferences; }
    ReportStore& reports() { return *m_reports; }

    // Deletes the account and its personal data in one transaction; games it played against
    // people stay in their history under GameStore::deletedPlayerName().
    void deleteAccount(qint64 userId);

private:
    QString m_dataDir;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<AccountStore> m_accounts;
    std::unique_ptr<RatingStore> m_ratings;
    std::unique_ptr<GameStore> m_games;
    std::unique_ptr<AccessTokens> m_tokens;
    std::unique_ptr<RefreshSessions> m_sessions;
    std::unique_ptr<PreferenceStore> m_preferences;
    std::unique_ptr<ReportStore> m_reports;
    HttpServer* m_http = nullptr;
};
