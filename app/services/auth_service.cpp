#include "services/auth_service.h"

#include "core/api_headers.h"
#include "core/async.h"

#include <QPointer>

namespace services {

namespace {

constexpr char kGuestPath[] = "/api/v1/guest";
constexpr char kRefreshPath[] = "/api/v1/refresh";
constexpr char kLoginPath[] = "/api/v1/login";
constexpr char kRegisterPath[] = "/api/v1/register";
constexpr char kLogoutPath[] = "/api/v1/logout";
constexpr char kAccountPath[] = "/api/v1/me";
// The service answers a refresh credential it no longer holds (missing, unknown, reused or
// expired) with 401.
constexpr int kRefreshRefusedStatus = 401;

bool looksClosed(const char* message) {
    return QString::fromUtf8(message).toLower().contains(QLatin1String("client is already closed"));
}

} // namespace

// The creation of the HTTP client, shared by every caller that arrives while it is pending.
struct AuthService::PendingClient {
    async::detail::CompletionSignal signal;
    bool done = false;
    std::shared_ptr<HttpClient> client;
    std::exception_ptr error;
};

AuthService::AuthService(ClientFactory createClient, QString defaultApiBase, Limits limits,
                         QObject* parent)
    : QObject(parent), m_createClient(std::move(createClient)),
      m_defaultApiBase(std::move(defaultApiBase)), m_limits(limits) {}

AuthService::~AuthService() {
    if (m_client) m_client->close();
}

void AuthService::dispose() {
    m_disposed = true;
    disconnect(this, &AuthService::guestTokenAnnounced, nullptr, nullptr);
    disconnect(this, &AuthService::accountSessionRefused, nullptr, nullptr);
    forgetClient();
}

void AuthService::forgetClient() {
    if (m_client) m_client->close();
    m_client.reset();
    m_pending.reset();
}

void AuthService::announce(const QString& token, bool endsAccountSession) {
    if (m_disposed) return;
    if (endsAccountSession) emit accountSessionRefused();
    emit guestTokenAnnounced(token);
}

QUrl AuthService::endpoint(const std::optional<QString>& apiBase, const char* path) const {
    return QUrl(apiBase.value_or(m_defaultApiBase) + QLatin1String(path));
}

QCoro::Task<void> AuthService::runCreation(ClientFactory factory,
                                           std::shared_ptr<PendingClient> pending) {
    try {
        pending->client = co_await factory();
        if (!pending->client) throw HttpException("HTTP client could not be made.");
    } catch (...) {
        pending->error = std::current_exception();
    }
    pending->done = true;
    emit pending->signal.finished();
}

QCoro::Task<std::shared_ptr<HttpClient>>
AuthService::awaitCreation(std::shared_ptr<PendingClient> pending) {
    if (!pending->done)
        co_await qCoro(&pending->signal, &async::detail::CompletionSignal::finished);
    if (pending->error) std::rethrow_exception(pending->error);
    // Copies: QCoro's co_return moves from a non-const lvalue, and members must keep theirs.
    co_return std::shared_ptr<HttpClient>(pending->client);
}

QCoro::Task<std::shared_ptr<HttpClient>> AuthService::http() {
    const QPointer<AuthService> self(this);
    if (m_disposed) throw HttpException(kHttpClientClosedMessage);
    if (m_client) co_return std::shared_ptr<HttpClient>(m_client);
    if (!m_pending) {
        m_pending = std::make_shared<PendingClient>();
        // Runs to its end by itself; a late result is simply dropped.
        runCreation(m_createClient, m_pending);
    }
    const auto pending = m_pending;
    std::optional<std::shared_ptr<HttpClient>> client;
    std::exception_ptr error;
    try {
        client = co_await async::withDeadline(awaitCreation(pending), m_limits.clientCreation);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self) {
        if (client && *client) (*client)->close();
        throw HttpException(kHttpClientClosedMessage);
    }
    if (m_pending == pending) m_pending.reset();
    if (error) std::rethrow_exception(error);
    if (!client)
        throw HttpException("HTTP client could not be made within " +
                            std::to_string(m_limits.clientCreation.count()) + " ms.");
    if (m_disposed) {
        (*client)->close();
        throw HttpException(kHttpClientClosedMessage);
    }
    if (!m_client) m_client = *client;
    co_return std::shared_ptr<HttpClient>(m_client);
}

QCoro::Task<std::unique_ptr<HttpResponse>> AuthService::postOnce(QUrl url,
                                                                 std::optional<QByteArray> body) {
    const auto limit = m_limits.tokenRequest;
    const auto client = co_await http();
    co_return co_await client->post(url, ApiHeaders::json(), body.value_or(QByteArray()), limit);
}

QCoro::Task<std::unique_ptr<HttpResponse>>
AuthService::postOrRevive(QUrl url, std::optional<QByteArray> body) {
    const QPointer<AuthService> self(this);
    bool closed = false;
    try {
        co_return co_await postOnce(url, body);
    } catch (const std::exception& error) {
        if (!looksClosed(error.what()) || !self) throw;
        closed = true;
    }
    if (closed && !m_disposed) forgetClient();
    co_return co_await postOnce(url, body);
}

QCoro::Task<QString> AuthService::createGuestSession(QString apiBase) {
    const QPointer<AuthService> self(this);
    const QUrl url = endpoint(apiBase, kGuestPath);
    const std::optional<QByteArray> body = QByteArray("{}");
    const auto response = co_await postOrRevive(url, body);
    const QString text = co_await response->text();
    if (response->statusCode() >= 300)
        throw refusedExchange("guest request", response->statusCode(), text);
    const TokenPair pair = parseTokenResponse(text.toUtf8());
    if (self) adopt(pair);
    co_return pair.access;
}

QCoro::Task<TokenPair> AuthService::refreshSession(QString apiBase) {
    const QUrl url = endpoint(apiBase, kRefreshPath);
    const std::optional<QByteArray> body;
    const auto response = co_await postOrRevive(url, body);
    const QString text = co_await response->text();
    if (response->statusCode() >= 300)
        throw refusedExchange("refresh request", response->statusCode(), text);
    co_return parseTokenResponse(text.toUtf8());
}

QCoro::Task<QString> AuthService::refreshAndTake(QString apiBase) {
    const QPointer<AuthService> self(this);
    const TokenPair pair = co_await refreshSession(apiBase);
    if (self) m_accessToken = pair.access;
    co_return pair.access;
}

QCoro::Task<QString> AuthService::openAnnouncedGuest(QString apiBase, bool endsAccountSession) {
    const QPointer<AuthService> self(this);
    const QString token = co_await createGuestSession(apiBase);
    if (self) announce(token, endsAccountSession);
    co_return token;
}

QCoro::Task<QString> AuthService::ensureAccessToken(std::optional<QString> apiBase,
                                                    bool allowGuestFallback) {
    co_return co_await renew(apiBase.value_or(m_defaultApiBase), allowGuestFallback, true);
}

QCoro::Task<QString> AuthService::renew(QString base, bool allowGuestFallback,
                                        bool heldTokenServes) {
    const QPointer<AuthService> self(this);
    const std::optional<QString> heldBefore = m_accessToken;
    std::exception_ptr refreshError;
    bool credentialRefused = false;
    // Named, not made inside co_await: GCC 12 destroys such a temporary twice. Each is called at
    // once by join, while the service is known to be there.
    async::SharedFlights<QString>::Start refresh = [self, base] {
        return self->refreshAndTake(base);
    };
    try {
        co_return co_await m_refreshes.join(base, std::move(refresh));
    } catch (const AuthException& refusal) {
        credentialRefused = refusal.status() == kRefreshRefusedStatus;
        refreshError = std::current_exception();
    } catch (...) {
        refreshError = std::current_exception();
    }
    if (!self) std::rethrow_exception(refreshError);
    // A session opened while the refresh was on its way (a sign-in, a registration, a guest
    // session after a deletion) is not what the failed refresh was about: it serves.
    if (m_accessToken != heldBefore && m_accessToken && !m_accessToken->isEmpty())
        co_return QString(*m_accessToken);
    const bool hasToken = heldTokenServes && m_accessToken && !m_accessToken->isEmpty();
    if (!allowGuestFallback) {
        if (hasToken) co_return QString(*m_accessToken);
        std::rethrow_exception(refreshError);
    }
    if (hasToken && !jwt::isExpired(*m_accessToken)) co_return QString(*m_accessToken);
    // Only a refresh credential that the service refused means the session is gone. A service
    // that is down, busy or cut off keeps the player's session (a guest's rating and games) for
    // the next try instead of giving it up for a new guest.
    if (!credentialRefused) std::rethrow_exception(refreshError);
    const bool endsAccountSession = heldBefore && jwt::isRegistered(*heldBefore);
    async::SharedFlights<QString>::Start openGuest = [self, base, endsAccountSession] {
        return self->openAnnouncedGuest(base, endsAccountSession);
    };
    co_return co_await m_guestSessions.join(base, std::move(openGuest));
}

QCoro::Task<QString> AuthService::fetchGuestToken(std::optional<QString> apiBase) {
    const QPointer<AuthService> self(this);
    const QString base = apiBase.value_or(m_defaultApiBase);
    // While a guest session is being opened (the fallback of a refused renewal), that same
    // session: two opened at once would leave the cookie of whichever answered last.
    async::SharedFlights<QString>::Start open = [self, base] {
        return self->createGuestSession(base);
    };
    co_return co_await m_guestSessions.join(base, std::move(open));
}

QCoro::Task<QString> AuthService::replaceRejectedGuest() {
    // The token the realtime service refused is never handed out again.
    co_return co_await renew(m_defaultApiBase, true, false);
}

QCoro::Task<QString> AuthService::login(QString apiBase, QString login, QString password) {
    const QPointer<AuthService> self(this);
    const QUrl url = endpoint(apiBase, kLoginPath);
    const auto client = co_await http();
    const auto response =
        co_await client->post(url, ApiHeaders::json(), authbody::login(login, password));
    const QString text = co_await response->text();
    if (response->statusCode() >= 300) throw refusedExchange("login", response->statusCode(), text);
    const TokenPair pair = parseTokenResponse(text.toUtf8());
    if (self) adopt(pair);
    co_return pair.access;
}

QCoro::Task<QString> AuthService::registerAccount(QString apiBase, QString email,
                                                  std::optional<QString> guestToken,
                                                  QString password, QString username) {
    const QPointer<AuthService> self(this);
    const QUrl url = endpoint(apiBase, kRegisterPath);
    const auto client = co_await http();
    const auto response = co_await client->post(url, ApiHeaders::json(guestToken),
                                                authbody::registration(username, email, password));
    const QString text = co_await response->text();
    if (response->statusCode() >= 300)
        throw refusedExchange("register", response->statusCode(), text);
    const TokenPair pair = parseTokenResponse(text.toUtf8());
    if (self) adopt(pair);
    co_return pair.access;
}

QCoro::Task<void> AuthService::logout(QString apiBase) {
    const QPointer<AuthService> self(this);
    const QUrl url = endpoint(apiBase, kLogoutPath);
    const auto limit = m_limits.tokenRequest;
    const auto client = co_await http();
    try {
        // Whatever the service answers, the player is signed out here; a service that does not
        // answer must not keep the player signed in, so the request has the token-request limit.
        const auto response = co_await client->post(url, ApiHeaders::json(), QByteArray(), limit);
        co_await response->readAll();
    } catch (...) {
    }
    if (self) m_accessToken.reset();
}

QCoro::Task<int> AuthService::deleteAccount(QString confirmation, QString apiBase) {
    const QPointer<AuthService> self(this);
    const QUrl url = endpoint(apiBase, kAccountPath);
    const auto limit = m_limits.accountDeletion;
    const QString token = co_await ensureAccessToken(apiBase, false);
    if (!self) throw HttpException(kHttpClientClosedMessage);
    const auto client = co_await http();
    const auto response = co_await client->deleteResource(url, ApiHeaders::json(token),
                                                          authbody::deletion(confirmation), limit);
    co_await response->readAll();
    const int status = response->statusCode();
    if (status == 204 && self) m_accessToken.reset();
    co_return status;
}

void AuthService::adopt(const TokenPair& pair) {
    m_accessToken = pair.access;
    m_lastUsername = pair.username;
}

} // namespace services
