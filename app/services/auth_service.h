#pragma once

#include "core/http_client.h"
#include "core/shared_flight.h"
#include "services/auth_http_io.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace services {

// The session service's side that talks to the game service: guest sessions, token renewal,
// sign-in, registration, sign-out and account deletion. It holds the current access token and
// announces each guest token that it obtains by itself.
//
// An operation may outlive the service: once the service is gone, a reply that still arrives is
// handed to the caller but sets and announces nothing, and no further request is made.
class AuthService : public QObject {
    Q_OBJECT
public:
    // Makes the cookie-keeping HTTP client; called lazily, again after a failure or a close.
    using ClientFactory = std::function<QCoro::Task<std::shared_ptr<HttpClient>>()>;

    struct Limits {
        std::chrono::milliseconds clientCreation{4000};
        std::chrono::milliseconds tokenRequest{4000};
        std::chrono::milliseconds accountDeletion{10000};
    };

    AuthService(ClientFactory createClient, QString defaultApiBase, Limits limits,
                QObject* parent = nullptr);
    AuthService(ClientFactory createClient, QString defaultApiBase, QObject* parent = nullptr)
        : AuthService(std::move(createClient), std::move(defaultApiBase), Limits{}, parent) {}
    ~AuthService() override;

    // A usable access token: a renewed one, else the current one (unexpired, with the guest
    // fallback), else — when the service refused the refresh credential — a new guest session's
    // token, which is announced. A refresh that failed otherwise (no answer, 5xx, 429) fails.
    //
    // One renewal at a time: the service takes a second use of a refresh credential as theft, so
    // every call that arrives while a refresh is on its way awaits that same refresh, and while a
    // fallback guest session is being opened, that same session. A caller that stops waiting
    // leaves the request running; its token is still taken when it comes.
    QCoro::Task<QString> ensureAccessToken(std::optional<QString> apiBase = std::nullopt,
                                           bool allowGuestFallback = true);
    // A new guest session's token, not announced; the one being opened, when one is.
    QCoro::Task<QString> fetchGuestToken(std::optional<QString> apiBase = std::nullopt);
    // A token for a guest whose token the realtime service refused, at the default base URL. Most
    // often that token had only lapsed (a reconnect after a long cut), so the session is renewed
    // and the guest keeps their account; only when the service refuses the refresh credential is
    // a new guest session opened and announced. Never the refused token; a refresh that failed
    // for a passing reason fails.
    QCoro::Task<QString> replaceRejectedGuest();

    QCoro::Task<QString> login(QString apiBase, QString login, QString password);
    QCoro::Task<QString> registerAccount(QString apiBase, QString email,
                                         std::optional<QString> guestToken, QString password,
                                         QString username);
    QCoro::Task<void> logout(QString apiBase);
    // Yields the HTTP status of the deletion request.
    QCoro::Task<int> deleteAccount(QString confirmation, QString apiBase);

    static bool isJwtExpired(const QString& token) { return jwt::isExpired(token); }
    static bool isRegisteredJwt(const QString& token) { return jwt::isRegistered(token); }
    static bool isGuestJwt(const QString& token) { return jwt::isGuest(token); }

    const std::optional<QString>& currentAccessToken() const { return m_accessToken; }
    void setCurrentAccessToken(std::optional<QString> token) { m_accessToken = std::move(token); }
    const std::optional<QString>& lastUsername() const { return m_lastUsername; }
    QString defaultApiBase() const { return m_defaultApiBase; }

    // Closes the announcements and the HTTP client.
    void dispose();

signals:
    void guestTokenAnnounced(const QString& token);
    // Sent just before the announcement of a guest session opened because the service refused
    // the refresh credential of an account's session (the account was deleted, or its sessions
    // ended): that account's session is over, and the guest that follows is the player's.
    void accountSessionRefused();

private:
    struct PendingClient;
    static QCoro::Task<void> runCreation(ClientFactory factory,
                                         std::shared_ptr<PendingClient> pending);
    static QCoro::Task<std::shared_ptr<HttpClient>>
    awaitCreation(std::shared_ptr<PendingClient> pending);

    QCoro::Task<std::shared_ptr<HttpClient>> http();
    void forgetClient();
    QCoro::Task<std::unique_ptr<HttpResponse>> postOrRevive(QUrl url,
                                                            std::optional<QByteArray> body);
    QCoro::Task<std::unique_ptr<HttpResponse>> postOnce(QUrl url, std::optional<QByteArray> body);
    QCoro::Task<QString> createGuestSession(QString apiBase);
    QCoro::Task<TokenPair> refreshSession(QString apiBase);
    QCoro::Task<QString> refreshAndTake(QString apiBase);
    // `endsAccountSession`: the guest replaces an account's session that the service refused.
    QCoro::Task<QString> openAnnouncedGuest(QString apiBase, bool endsAccountSession);
    // The renewal behind ensureAccessToken; `heldTokenServes` false never answers with the
    // token held now.
    QCoro::Task<QString> renew(QString base, bool allowGuestFallback, bool heldTokenServes);
    QUrl endpoint(const std::optional<QString>& apiBase, const char* path) const;
    void announce(const QString& token, bool endsAccountSession);
    void adopt(const TokenPair& pair);

    ClientFactory m_createClient;
    QString m_defaultApiBase;
    Limits m_limits;
    std::shared_ptr<HttpClient> m_client;
    std::shared_ptr<PendingClient> m_pending;
    std::optional<QString> m_accessToken;
    std::optional<QString> m_lastUsername;
    bool m_disposed = false;
    async::SharedFlights<QString> m_refreshes;     // by base URL
    async::SharedFlights<QString> m_guestSessions; // guest sessions being opened, by base URL
};

} // namespace services
