#include "features/auth/account_auth_service.h"

#include "core/async.h"
#include "platform/secure_store.h"
#include "services/auth_service.h"

#include <QDateTime>
#include <QRegularExpression>

using namespace std::chrono_literals;

namespace features::auth {

QString storageWord(AuthMode mode) {
    switch (mode) {
    case AuthMode::guest:
        return QStringLiteral("guest");
    case AuthMode::registered:
        return QStringLiteral("registered");
    case AuthMode::none:
        break;
    }
    return QStringLiteral("none");
}

namespace {

// The store operations touch nothing of the service, so they may go on after it is gone.
QCoro::Task<std::optional<QString>> readKey(SecureStore* store, const char* key) {
    if (!store) co_return std::nullopt;
    co_return co_await store->read(QString::fromLatin1(key));
}

QCoro::Task<void> writeKey(SecureStore* store, const char* key, QString value) {
    if (store) co_await store->write(QString::fromLatin1(key), std::move(value));
}

QCoro::Task<void> removeKey(SecureStore* store, const char* key) {
    if (store) co_await store->remove(QString::fromLatin1(key));
}

// Writes an opened session: the token (deleted when there is none), the mode, and the username
// (deleted when there is none or it is empty).
QCoro::Task<void> writeSession(SecureStore* store, AuthMode mode, std::optional<QString> token,
                               std::optional<QString> username) {
    if (token && !token->isEmpty())
        co_await writeKey(store, kTokenKey, *token);
    else
        co_await removeKey(store, kTokenKey);
    co_await writeKey(store, kModeKey, storageWord(mode));
    if (username && !username->isEmpty())
        co_await writeKey(store, kUsernameKey, *username);
    else
        co_await removeKey(store, kUsernameKey);
}

QCoro::Task<void> removeSession(SecureStore* store) {
    co_await removeKey(store, kTokenKey);
    co_await removeKey(store, kModeKey);
    co_await removeKey(store, kUsernameKey);
}

} // namespace

AuthService::AuthService(QString baseUrl, services::AuthService& online, SecureStore* store,
                         QObject* parent)
    : QObject(parent), m_baseUrl(std::move(baseUrl)), m_online(&online), m_store(store) {
    // The task is not kept: adoptGuestSession touches nothing of this service after its first wait.
    m_subscription = connect(&online, &services::AuthService::guestTokenAnnounced, this,
                             [this](const QString& token) {
                                 if (m_mode == AuthMode::registered) return;
                                 async::detached(adoptGuestSession(token));
                                 emit sessionAdopted();
                             });
    m_refusalSubscription = connect(&online, &services::AuthService::accountSessionRefused, this,
                                    &AuthService::endRefusedAccountSession);
}

void AuthService::dispose() {
    disconnect(m_subscription);
    disconnect(m_refusalSubscription);
}

void AuthService::endRefusedAccountSession() {
    if (m_mode != AuthMode::registered) return;
    m_accessToken.reset();
    m_username.reset();
    m_mode = AuthMode::none;
    // The token and the mode are written by the adoption that follows at once; the username is
    // the only stored part of the account's session that it leaves.
    async::detached(removeKey(adoptionStore(), kUsernameKey));
}

services::AuthService& AuthService::online() const {
    if (!m_online) throw AuthException(QStringLiteral("the online session service is gone"));
    return *m_online;
}

void AuthService::openSession(AuthMode mode, QString token, std::optional<QString> username) {
    m_storedSessionUnread = false; // the player's choice replaces the stored session
    m_accessToken = std::move(token);
    m_username = std::move(username);
    m_mode = mode;
}

QCoro::Task<void> AuthService::loadSession() {
    const QPointer<AuthService> self(this);
    SecureStore* const store = m_store;
    std::optional<QString> mode, token, username;
    try {
        mode = co_await readKey(store, kModeKey);
        token = co_await readKey(store, kTokenKey);
        username = co_await readKey(store, kUsernameKey);
    } catch (...) {
        if (self) m_storedSessionUnread = true;
        throw;
    }
    if (token && token->startsWith(QLatin1String("stub-"))) {
        if (self) {
            m_accessToken.reset();
            m_username = username;
            m_mode = AuthMode::none;
        }
        co_await removeKey(store, kTokenKey);
        co_await removeKey(store, kModeKey);
        co_return;
    }
    if (!self) co_return;
    if (mode == QLatin1String("guest"))
        m_mode = AuthMode::guest;
    else if (mode == QLatin1String("registered"))
        m_mode = AuthMode::registered;
    else
        m_mode = AuthMode::none;
    m_accessToken = token;
    m_username = username;
}

QCoro::Task<void> AuthService::adoptGuestSession(QString token) {
    if (token.isEmpty()) co_return;
    m_accessToken = token;
    m_mode = AuthMode::guest;
    if (m_online) m_online->setCurrentAccessToken(token);
    SecureStore* const store = adoptionStore();
    co_await writeKey(store, kTokenKey, token);
    co_await writeKey(store, kModeKey, storageWord(AuthMode::guest));
}

QCoro::Task<void> AuthService::adoptRegisteredSession(QString token) {
    if (token.isEmpty()) co_return;
    m_accessToken = token;
    m_username.reset();
    m_mode = AuthMode::registered;
    if (m_online) m_online->setCurrentAccessToken(token);
    SecureStore* const store = adoptionStore();
    co_await writeKey(store, kTokenKey, token);
    co_await writeKey(store, kModeKey, storageWord(AuthMode::registered));
    co_await removeKey(store, kUsernameKey);
}

QCoro::Task<void> AuthService::applyAccessToken(QString token) {
    if (token.isEmpty()) co_return;
    m_accessToken = token;
    if (m_online) m_online->setCurrentAccessToken(token);
    co_await writeKey(adoptionStore(), kTokenKey, token);
}

QCoro::Task<std::optional<QString>> AuthService::ensureFreshAccessToken() {
    const QPointer<AuthService> self(this);
    try {
        const QString token =
            co_await online().ensureAccessToken(m_baseUrl, m_mode != AuthMode::registered);
        if (self) co_await applyAccessToken(token);
        co_return token;
    } catch (...) {
    }
    if (!self) co_return std::nullopt;
    // A copy: QCoro's co_return moves from a non-const lvalue.
    co_return std::optional<QString>(m_accessToken);
}

QCoro::Task<std::optional<QString>> AuthService::currentToken() {
    if (m_mode == AuthMode::none || !m_accessToken || m_accessToken->isEmpty())
        co_return std::nullopt;
    if (!services::AuthService::isJwtExpired(*m_accessToken))
        co_return std::optional<QString>(m_accessToken);
    co_return co_await ensureFreshAccessToken();
}

QCoro::Task<std::optional<QString>> AuthService::renewedToken(QString rejected) {
    if (m_mode == AuthMode::none) co_return std::nullopt;
    // Another request may have renewed it meanwhile; the service refuses a token only once.
    if (m_accessToken && !m_accessToken->isEmpty() && *m_accessToken != rejected &&
        !services::AuthService::isJwtExpired(*m_accessToken))
        co_return std::optional<QString>(m_accessToken);
    const std::optional<QString> renewed = co_await ensureFreshAccessToken();
    if (!renewed || renewed->isEmpty() || *renewed == rejected) co_return std::nullopt;
    co_return renewed;
}

QCoro::Task<void> AuthService::continueAsGuest() {
    const QPointer<AuthService> self(this);
    const QString token = co_await online().fetchGuestToken(m_baseUrl);
    if (!self) co_return;
    openSession(AuthMode::guest, token, m_online ? m_online->lastUsername() : std::nullopt);
    co_await writeSession(m_store, m_mode, m_accessToken, m_username);
}

QCoro::Task<void> AuthService::login(QString login, QString password) {
    const QPointer<AuthService> self(this);
    const QString token = co_await online().login(m_baseUrl, login, password);
    if (!self) co_return;
    openSession(AuthMode::registered, token, m_online ? m_online->lastUsername() : std::nullopt);
    co_await writeSession(m_store, m_mode, m_accessToken, m_username);
}

QCoro::Task<void> AuthService::registerAccount(QString displayName, QString email,
                                               QString password) {
    const QPointer<AuthService> self(this);
    const QString username =
        detail::usernameFromDisplayName(displayName, email, QDateTime::currentMSecsSinceEpoch());
    const std::optional<QString> guestBearer =
        m_mode == AuthMode::guest ? m_accessToken : std::nullopt;
    std::exception_ptr failure;
    // Whether a sign-in with what was sent may find the account made: not after a refusal that
    // made nothing (a bad field, too many sign-ups, a busy service).
    std::optional<std::vector<std::chrono::milliseconds>> signInWaits;
    QString token;
    try {
        token =
            co_await online().registerAccount(m_baseUrl, email, guestBearer, password, username);
    } catch (const AuthException& refusal) {
        const int status = refusal.status();
        if (status == 409 || status == 401)
            // "Taken" or "the guest account is gone" is also the answer to this very
            // registration sent again after its first answer was lost on a cut connection: the
            // account is there already.
            signInWaits = {{0ms}};
        else if (status == 0 || status >= 500)
            // No answer, or a gateway's: a registration still being hashed at the service is
            // not there yet, so a few tries over some seconds.
            signInWaits = {{500ms, 1000ms, 2000ms}};
        failure = std::current_exception();
    } catch (...) {
        signInWaits = {{500ms, 1000ms, 2000ms}};
        failure = std::current_exception();
    }
    // Gone while the registration was on its way: nothing here may be touched any more.
    if (!self) {
        if (failure) std::rethrow_exception(failure);
        co_return;
    }
    if (failure && signInWaits) {
        // The account may have been made all the same, and with it the guest's session ended:
        // signing in with what was just sent tells, and keeps the player in their account.
        const auto registered = co_await signInAfterLostAnswer(email, password, *signInWaits);
        if (registered) {
            token = *registered;
            failure = nullptr;
        }
    }
    if (failure) std::rethrow_exception(failure);
    if (!self) co_return;
    const std::optional<QString> named = m_online ? m_online->lastUsername() : std::nullopt;
    openSession(AuthMode::registered, token, named.value_or(username));
    co_await writeSession(m_store, m_mode, m_accessToken, m_username);
}

QCoro::Task<std::optional<QString>>
AuthService::signInAfterLostAnswer(QString email, QString password,
                                   std::vector<std::chrono::milliseconds> waits) {
    const QPointer<AuthService> self(this);
    for (const auto wait : waits) {
        if (wait.count() > 0) co_await async::sleep(wait);
        if (!self || !m_online) co_return std::nullopt;
        try {
            co_return co_await m_online->login(m_baseUrl, email, password);
        } catch (...) {
        }
    }
    co_return std::nullopt;
}

QCoro::Task<void> AuthService::logout() {
    const QPointer<AuthService> self(this);
    SecureStore* const store = m_store;
    co_await online().logout(m_baseUrl);
    if (self) {
        m_accessToken.reset();
        m_username.reset();
        m_mode = AuthMode::none;
        m_storedSessionUnread = false;
    }
    co_await removeSession(store);
}

QCoro::Task<bool> AuthService::deleteAccount(QString confirmation) {
    const QPointer<AuthService> self(this);
    SecureStore* const store = m_store;
    const int status = co_await online().deleteAccount(confirmation, m_baseUrl);
    if (status == 403) co_return false;
    if (status != 204)
        throw AuthException(QStringLiteral("delete account failed (%1)").arg(status));
    if (self) {
        co_await logout();
    } else {
        // The account is gone at the service; its session must not be restored at the next start.
        co_await removeSession(store);
    }
    co_return true;
}

QString detail::usernameFromDisplayName(const QString& displayName, const QString& email,
                                        qint64 nowMs) {
    static const QRegularExpression outside(QStringLiteral("[^a-z0-9_]+"));
    static const QRegularExpression underscores(QStringLiteral("_+"));
    QString name = displayName.trimmed().toLower();
    name.replace(outside, QStringLiteral("_"));
    name.replace(underscores, QStringLiteral("_"));
    if (name.startsWith(QLatin1Char('_'))) name.remove(0, 1);
    if (name.endsWith(QLatin1Char('_'))) name.chop(1);
    if (name.size() >= 3) return name;

    QString local = email.section(QLatin1Char('@'), 0, 0).toLower();
    local.remove(outside);
    if (local.size() >= 3) return local;

    return QStringLiteral("user_") + QString::number(nowMs % 1'000'000);
}

} // namespace features::auth
