#pragma once

#include "services/token_provider.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class SecureStore;

namespace services {
class AuthService;
}

namespace features::auth {

// The kind of session, with its stored word ("none" is never stored).
enum class AuthMode { none, guest, registered };
QString storageWord(AuthMode mode);

// Secure-store keys of the session.
inline constexpr char kModeKey[] = "auth_mode";
inline constexpr char kTokenKey[] = "auth_token";
inline constexpr char kUsernameKey[] = "auth_username";

// The player's session as the screens see it: mode, access token and username, kept in the
// secure store so that it survives restarts. Built on the online AuthService, whose guest-token
// announcements it adopts unless the player is registered — and when the guest was opened
// because the service refused the account's own session, it adopts it then too: that account's
// session is over, and a later registration keeps the guest's games.
//
// It is the one holder of the player's token for the REST callers: they ask it for a current one
// right before each request (TokenProvider) instead of keeping a copy.
//
// Every operation may outlive the service: after each wait it touches the service only if it
// still exists, and the store's writes that follow use nothing of it. An operation that needs the
// online service after that one is gone fails with an AuthException.
class AuthService : public QObject, public services::TokenProvider {
    Q_OBJECT
public:
    // Without a secure store (`store` null) nothing is stored: the session lasts for this run.
    // `store` must outlive every operation of the service; `online` may go first.
    AuthService(QString baseUrl, services::AuthService& online, SecureStore* store,
                QObject* parent = nullptr);

    AuthMode mode() const { return m_mode; }
    const std::optional<QString>& accessToken() const { return m_accessToken; }
    const std::optional<QString>& username() const { return m_username; }
    const QString& baseUrl() const { return m_baseUrl; }

    // Restores the stored session; a stored token beginning with "stub-" is discarded. Fails when
    // the store cannot be read: until the player signs in, registers, continues as a guest or
    // signs out, a session the program opens by itself (an adopted guest token, a renewed
    // token) then lasts for this run only, and the stored one is kept for the next start.
    QCoro::Task<void> loadSession();

    QCoro::Task<void> adoptGuestSession(QString token);
    QCoro::Task<void> adoptRegisteredSession(QString token);
    QCoro::Task<void> applyAccessToken(QString token);

    // A renewed token or, failing that, the token held. Never fails.
    QCoro::Task<std::optional<QString>> ensureFreshAccessToken();

    // The token held while it is not about to expire, else a renewed one (or, failing that, the
    // one held). None without a session. Never fails.
    QCoro::Task<std::optional<QString>> currentToken() override;
    // A token renewed since `rejected` was handed out; none when renewing gives nothing new.
    QCoro::Task<std::optional<QString>> renewedToken(QString rejected) override;

    QCoro::Task<void> continueAsGuest();
    QCoro::Task<void> login(QString login, QString password);
    // Registers, keeping the guest's account. When the answer is lost, or says the name is taken
    // or the guest gone (what a registration sent again answers), a sign-in with the same e-mail
    // and password tells whether the account was made.
    QCoro::Task<void> registerAccount(QString displayName, QString email, QString password);
    QCoro::Task<void> logout();
    // True when deleted, false when the service refused the confirmation.
    QCoro::Task<bool> deleteAccount(QString confirmation);

    // Ends the subscription to the guest-token announcements.
    void dispose();

signals:
    // The session changed by itself: a guest session the online service opened was adopted.
    void sessionAdopted();

private:
    // The account's session that the service refused is over: the player is signed out of it
    // (its username forgotten) before the guest session that follows is adopted.
    void endRefusedAccountSession();
    services::AuthService& online() const;
    // The session of an account made by a registration whose answer was lost: a sign-in after
    // each of `waits`, until one works; nothing when none does.
    QCoro::Task<std::optional<QString>>
    signInAfterLostAnswer(QString email, QString password,
                          std::vector<std::chrono::milliseconds> waits);
    void openSession(AuthMode mode, QString token, std::optional<QString> username);
    // Where a session the program opened by itself is stored: nowhere while the stored session
    // is unread.
    SecureStore* adoptionStore() const { return m_storedSessionUnread ? nullptr : m_store; }

    QString m_baseUrl;
    QPointer<services::AuthService> m_online;
    SecureStore* m_store;
    AuthMode m_mode = AuthMode::none;
    bool m_storedSessionUnread = false;
    std::optional<QString> m_accessToken;
    std::optional<QString> m_username;
    QMetaObject::Connection m_subscription;
    QMetaObject::Connection m_refusalSubscription;
};

namespace detail {
// The username a registration asks for, made from the display name, else from the email's local
// part, else "user_" and a number from the clock.
QString usernameFromDisplayName(const QString& displayName, const QString& email, qint64 nowMs);
} // namespace detail

} // namespace features::auth
