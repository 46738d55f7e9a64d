#include "features/auth/account_auth_service.h"

#include "core/async.h"
#include "platform/secure_store.h"
#include "services/auth_service.h"

#include <QDateTime>
#include <QRegularExpression>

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

AuthService::AuthService(QString baseUrl, services::AuthService& online, SecureStore* store,
                         QObject* parent)
    : QObject(parent), m_baseUrl(std::move(baseUrl)), m_online(online), m_store(store) {
    m_subscription = connect(&online, &services::AuthService::guestTokenAnnounced, this,
                             [this](const QString& token) {
                                 if (m_mode != AuthMode::registered)
                                     async::detached(adoptGuestSession(token));
                             });
}

void AuthService::dispose() {
    disconnect(m_subscription);
}

QCoro::Task<std::optional<QString>> AuthService::read(const char* key) {
    if (!m_store) co_return std::nullopt;
    co_return co_await m_store->read(QString::fromLatin1(key));
}

QCoro::Task<void> AuthService::write(const char* key, QString value) {
    if (m_store) co_await m_store->write(QString::fromLatin1(key), value);
}

QCoro::Task<void> AuthService::remove(const char* key) {
    if (m_store) co_await m_store->remove(QString::fromLatin1(key));
}

QCoro::Task<void> AuthService::loadSession() {
    const auto mode = co_await read(kModeKey);
    const auto token = co_await read(kTokenKey);
    const auto username = co_await read(kUsernameKey);
    if (mode == QLatin1String("guest"))
        m_mode = AuthMode::guest;
    else if (mode == QLatin1String("registered"))
        m_mode = AuthMode::registered;
    else
        m_mode = AuthMode::none;
    m_accessToken = token;
    m_username = username;
    if (token && token->startsWith(QLatin1String("stub-"))) {
        m_accessToken.reset();
        m_mode = AuthMode::none;
        co_await remove(kTokenKey);
        co_await remove(kModeKey);
    }
}

QCoro::Task<void> AuthService::adoptGuestSession(QString token) {
    if (token.isEmpty()) co_return;
    m_accessToken = token;
    m_mode = AuthMode::guest;
    m_online.setCurrentAccessToken(token);
    co_await write(kTokenKey, token);
    co_await write(kModeKey, storageWord(AuthMode::guest));
}

QCoro::Task<void> AuthService::adoptRegisteredSession(QString token) {
    if (token.isEmpty()) co_return;
    m_accessToken = token;
    m_username.reset();
    m_mode = AuthMode::registered;
    m_online.setCurrentAccessToken(token);
    co_await write(kTokenKey, token);
    co_await write(kModeKey, storageWord(AuthMode::registered));
    co_await remove(kUsernameKey);
}

QCoro::Task<void> AuthService::applyAccessToken(QString token) {
    if (token.isEmpty()) co_return;
    m_accessToken = token;
    m_online.setCurrentAccessToken(token);
    co_await write(kTokenKey, token);
}

QCoro::Task<std::optional<QString>> AuthService::ensureFreshAccessToken() {
    try {
        const QString token =
            co_await m_online.ensureAccessToken(m_baseUrl, m_mode != AuthMode::registered);
        co_await applyAccessToken(token);
        co_return token;
    } catch (...) {
    }
    // A copy: QCoro's co_return moves from a non-const lvalue.
    co_return std::optional<QString>(m_accessToken);
}

QCoro::Task<void> AuthService::writeOrDeleteUsername() {
    if (m_username && !m_username->isEmpty())
        co_await write(kUsernameKey, *m_username);
    else
        co_await remove(kUsernameKey);
}

QCoro::Task<void> AuthService::writeOpenedSession(AuthMode mode) {
    if (m_accessToken && !m_accessToken->isEmpty())
        co_await write(kTokenKey, *m_accessToken);
    else
        co_await remove(kTokenKey);
    co_await write(kModeKey, storageWord(mode));
    co_await writeOrDeleteUsername();
}

QCoro::Task<void> AuthService::continueAsGuest() {
    const QString token = co_await m_online.fetchGuestToken(m_baseUrl);
    m_accessToken = token;
    m_username = m_online.lastUsername();
    m_mode = AuthMode::guest;
    co_await writeOpenedSession(AuthMode::guest);
}

QCoro::Task<void> AuthService::login(QString login, QString password) {
    const QString token = co_await m_online.login(m_baseUrl, login, password);
    m_accessToken = token;
    m_username = m_online.lastUsername();
    m_mode = AuthMode::registered;
    co_await writeOpenedSession(AuthMode::registered);
}

QCoro::Task<void> AuthService::registerAccount(QString displayName, QString email,
                                               QString password) {
    const QString username =
        detail::usernameFromDisplayName(displayName, email, QDateTime::currentMSecsSinceEpoch());
    const std::optional<QString> guestBearer =
        m_mode == AuthMode::guest ? m_accessToken : std::nullopt;
    const QString token =
        co_await m_online.registerAccount(m_baseUrl, email, guestBearer, password, username);
    m_accessToken = token;
    m_username = m_online.lastUsername().value_or(username);
    m_mode = AuthMode::registered;
    co_await writeOpenedSession(AuthMode::registered);
}

QCoro::Task<void> AuthService::logout() {
    co_await m_online.logout(m_baseUrl);
    m_accessToken.reset();
    m_username.reset();
    m_mode = AuthMode::none;
    co_await remove(kTokenKey);
    co_await remove(kModeKey);
    co_await remove(kUsernameKey);
}

QCoro::Task<bool> AuthService::deleteAccount(QString confirmation) {
    const int status = co_await m_online.deleteAccount(confirmation, m_baseUrl);
    if (status == 403) co_return false;
    if (status != 204)
        throw AuthException(QStringLiteral("delete account failed (%1)").arg(status));
    co_await logout();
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
