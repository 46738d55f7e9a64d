/*
 * Handles guest creation, sign-in, registration, refresh-cookie rotation, logout and account
 * deletion. Routes that only touch the database run directly on a Storage through routeStored. The
 * others are coroutines that move between the storage pool, the shared sign-up limit, the sign-in
 * throttle and the password hasher, and after each co_await they check through a QPointer that the
 * routes still exist. Each successful guest creation, sign-in, registration or refresh ends in
 * tokenResponse, which puts an access token in the body and a refresh token in a cookie; logout,
 * deletion and refused refreshes send an expired cookie instead.
 */
#include "session_routes.h"

#include "api_support.h"
#include "auth/password_hasher.h"
#include "game_service.h"
#include "limits/client_address.h"
#include "stored_route.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QPointer>
#include <QRegularExpression>
#include <chrono>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

namespace {

// Password bounds are counted in QString UTF-16 code units.
constexpr qsizetype minPasswordLength = 8;
constexpr qsizetype maxPasswordLength = 1024;

ServiceResponse refusal(int status, const char* code, const QString& message) {
    return ServiceResponse::error(status, QString::fromLatin1(code), message);
}

std::optional<ServiceResponse> checkUsername(const QString& username) {
    // Compiled once and anchored at both ends, so the whole name must be 3 to 24 ASCII letters,
    // digits or underscores. For example, "ab" fails; "GUEST_x" passes the pattern but is then
    // refused by the case-insensitive prefix check.
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_]{3,24}$"));
    if (!form.match(username).hasMatch())
        return Api::invalidField(
            QStringLiteral("username"),
            QStringLiteral("A username has 3 to 24 letters a-z, digits or underscores."));
    if (username.startsWith(QLatin1String("guest_"), Qt::CaseInsensitive))
        return Api::invalidField(QStringLiteral("username"),
                                 QStringLiteral("Usernames beginning with guest_ are reserved."));
    return std::nullopt;
}

std::optional<ServiceResponse> checkEmail(const QString& email) {
    static const QRegularExpression form(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    if (email.size() > 254 || !form.match(email).hasMatch())
        return Api::invalidField(QStringLiteral("email"),
                                 QStringLiteral("The e-mail address is malformed."));
    return std::nullopt;
}

std::optional<ServiceResponse> checkPassword(const QString& password) {
    if (password.size() < minPasswordLength)
        return Api::invalidField(QStringLiteral("password"),
                                 QStringLiteral("A password has at least 8 characters."));
    if (password.size() > maxPasswordLength)
        return Api::invalidField(QStringLiteral("password"),
                                 QStringLiteral("The password is too long."));
    return std::nullopt;
}

// A required string member, or the 400 naming it.
std::variant<QString, ServiceResponse> requiredString(const Json& body, const char* name) {
    // An error reported through optionalString's out parameter is returned first. Then an absent
    // value, or one of only whitespace, becomes a 400 naming the member. The returned value itself
    // is not trimmed.
    std::optional<ServiceResponse> error;
    const auto value = Api::optionalString(body, name, error);
    if (error) return *error;
    if (!value || value->trimmed().isEmpty())
        return Api::invalidField(QString::fromLatin1(name),
                                 QStringLiteral("%1 is required.").arg(QString::fromLatin1(name)));
    return *value;
}

// The 409 for a username or an e-mail address already taken.
std::optional<ServiceResponse> nameTaken(AccountStore& accounts, const QString& username,
                                         const QString& email) {
    // The username is checked first, so when both the name and the address are taken, the 409
    // names the username.
    if (accounts.usernameTaken(username))
        return refusal(409, "username_taken", QStringLiteral("This username is taken."));
    if (accounts.emailTaken(email))
        return refusal(409, "email_taken",
                       QStringLiteral("An account with this e-mail address exists."));
    return std::nullopt;
}

// The answer of a request whose limit could not be consulted: the counts shared through the
// broker are out of reach.
ServiceResponse unchecked(const char* what, const std::exception& error) {
    // Logs the cause and answers 503 through Api::serviceBusy.
    qWarning().noquote() << "the" << what << "could not be consulted:" << error.what();
    return Api::serviceBusy();
}

// A change to the sign-in counts that the answer need not wait for a good outcome of: when the
// counts are out of reach, the attempt stays counted as a failure.
QCoro::Task<> settle(QCoro::Task<> change) {
    // Exceptions are logged and swallowed, so the awaiting route still sends its answer.
    try {
        co_await std::move(change);
    } catch (const std::exception& e) {
        qWarning().noquote() << "the sign-in throttle could not be updated:" << e.what();
    }
}

// The answer of a request whose service went away while it waited.
ServiceResponse stopping() {
    // A route that finds itself destroyed after a wait gives the same answer as an overloaded
    // service.
    return Api::serviceBusy();
}

} // namespace

SessionRoutes::SessionRoutes(GameService& service, HttpServer& http)
    : QObject(&service), m_service(service), m_http(http) {
    // Guest, login, register and delete are coroutine routes that manage their own threads;
    // refresh and logout run whole on a storage thread through routeStored.
    http.routeTask("POST", QStringLiteral("/api/v1/guest"),
                   [this](ServiceRequest r) { return guest(std::move(r)); });
    routeStored(http, service.storage(), "POST", QStringLiteral("/api/v1/refresh"),
                [this](const ServiceRequest& r, Storage& storage) { return refresh(r, storage); });
    routeStored(http, service.storage(), "POST", QStringLiteral("/api/v1/logout"),
                [this](const ServiceRequest& r, Storage& storage) { return logout(r, storage); });
    http.routeTask("POST", QStringLiteral("/api/v1/login"),
                   [this](ServiceRequest r) { return login(std::move(r)); });
    http.routeTask("POST", QStringLiteral("/api/v1/register"),
                   [this](ServiceRequest r) { return registerAccount(std::move(r)); });
    http.routeTask("DELETE", QStringLiteral("/api/v1/me"),
                   [this](ServiceRequest r) { return deleteAccount(std::move(r)); });
}

QByteArray SessionRoutes::refreshCookie(const QString& token) const {
    // The cookie is scoped to /api/v1 and lives as long as a refresh session. Secure is added only
    // when the HTTP server uses TLS.
    QByteArray cookie =
        QByteArray(cookieName) + '=' + token.toLatin1() +
        "; Path=/api/v1; Max-Age=" + QByteArray::number(RefreshSessions::lifetimeSeconds) +
        "; HttpOnly; SameSite=Lax";
    if (m_http.tls()) cookie += "; Secure";
    return cookie;
}

QByteArray SessionRoutes::expiredCookie() const {
    // Same attributes as refreshCookie, but with an empty value and Max-Age=0, which makes the
    // client drop it.
    QByteArray cookie =
        QByteArray(cookieName) + "=; Path=/api/v1; Max-Age=0; HttpOnly; SameSite=Lax";
    if (m_http.tls()) cookie += "; Secure";
    return cookie;
}

ServiceResponse SessionRoutes::tokenResponse(const Account& account,
                                             const QString& refreshToken) const {
    const AccessTokens& tokens = m_service.accessTokens();
    // The access token is issued from the account id and guest flag; the id is sent as a decimal
    // string.
    ServiceResponse response = ServiceResponse::json(
        200, Json{{"tokens",
                   {{"access", tokens.issue({account.id, account.guest}).toStdString()},
                    {"token_type", "Bearer"},
                    {"expires_in", tokens.lifetimeSeconds()}}},
                  {"user",
                   {{"id", std::to_string(account.id)},
                    {"username", account.username.toStdString()},
                    {"is_guest", account.guest}}}});
    response.addHeader("Set-Cookie", refreshCookie(refreshToken));
    // no-store keeps a response that carries tokens out of caches.
    response.addHeader("Cache-Control", "no-store");
    return response;
}

QCoro::Task<std::optional<ServiceResponse>> SessionRoutes::signupRefusal(ServiceRequest request) {
    RateLimiter::Wait wait;
    try {
        // The allowance is keyed by the client address. A limiter failure is answered with 503,
        // not with a refusal of this client.
        wait = co_await m_service.signupLimit().take(clientAddressKey(request.remoteAddress));
    } catch (const std::exception& e) {
        co_return unchecked("sign-up limit", e);
    }
    // An empty wait means the new account is allowed.
    if (!wait) co_return std::nullopt;
    co_return Api::tooManyRequests(QStringLiteral("too_many_signups"),
                                   QStringLiteral("Too many new accounts from this address; try "
                                                  "again later."),
                                   *wait);
}

// The storage jobs below may use the routes' own constant members: the storage pool runs its
// last job before the service, and the routes with it, are gone. A coroutine checks that the
// routes still exist after each wait before it touches them.

QCoro::Task<ServiceResponse> SessionRoutes::guest(ServiceRequest request) {
    // The QPointer becomes null if the routes are destroyed while a coroutine waits; every later
    // check relies on it.
    const QPointer<SessionRoutes> self(this);
    const auto refused = co_await signupRefusal(request);
    if (!self) co_return stopping();
    if (refused) co_return *refused;
    // The guest account and its first refresh session are made inside one database transaction on
    // a storage thread.
    QFuture<ServiceResponse> answer = m_service.storage().run([this](Storage& storage) {
        return storage.db.transaction([&] {
            const Account account = storage.accounts.createGuest();
            return tokenResponse(account, storage.sessions.start(account.id));
        });
    });
    // Nothing of the routes is touched after this last await, so self is not checked again.
    co_return co_await answer;
}

ServiceResponse SessionRoutes::refresh(const ServiceRequest& request, Storage& storage) const {
    // A missing cookie becomes an empty string, and rotate reports it as a refusal.
    const QString presented = QString::fromLatin1(request.cookie(cookieName));
    const RefreshSessions::Outcome outcome = storage.sessions.rotate(presented);
    std::optional<Account> account;
    // A rotation whose account can no longer be found is answered as a refusal too.
    if (outcome.rotation) account = storage.accounts.find(outcome.rotation->userId);
    if (!account) {
        static const char* codes[] = {"refresh_missing", "refresh_unknown", "refresh_reused",
                                      "refresh_expired"};
        static const char* texts[] = {"No refresh cookie was sent.",
                                      "The refresh credential is not known.",
                                      "The refresh credential was already used; the session is "
                                      "revoked.",
                                      "The refresh credential has expired."};
        // codes and texts are indexed by the refusal's enumerator value, so their order must
        // follow RefreshSessions::Refusal.
        const int i = static_cast<int>(outcome.refusal);
        // A reused credential ends its whole session family: worth a line in the service's log
        // (never the credential itself).
        if (outcome.refusal == RefreshSessions::Refusal::Reused)
            qWarning().noquote() << "refresh: a used credential came back after its grace; the "
                                    "session of account"
                                 << outcome.refusedUserId << "is revoked";
        // Every refused refresh is a 401 that also clears the cookie.
        ServiceResponse response = refusal(401, codes[i], QString::fromLatin1(texts[i]));
        response.addHeader("Set-Cookie", expiredCookie());
        return response;
    }
    // The rotated token replaces the old cookie.
    return tokenResponse(*account, outcome.rotation->token);
}

ServiceResponse SessionRoutes::logout(const ServiceRequest& request, Storage& storage) const {
    // Revokes whatever cookie was sent, including none, and then answers 204 with an expired
    // cookie.
    storage.sessions.revoke(QString::fromLatin1(request.cookie(cookieName)));
    ServiceResponse response = ServiceResponse::empty(204);
    response.addHeader("Set-Cookie", expiredCookie());
    return response;
}

QCoro::Task<ServiceResponse> SessionRoutes::login(ServiceRequest request) {
    // The body and both required members are checked before any storage or throttle work is spent.
    auto body = Api::objectBody(request);
    if (auto* refused = std::get_if<ServiceResponse>(&body)) co_return std::move(*refused);
    const Json& json = std::get<Json>(body);
    auto login = requiredString(json, "login");
    if (auto* refused = std::get_if<ServiceResponse>(&login)) co_return std::move(*refused);
    auto password = requiredString(json, "password");
    if (auto* refused = std::get_if<ServiceResponse>(&password)) co_return std::move(*refused);

    // Timing starts before the account lookup, so the failure floor covers the lookup, the
    // throttle and the hashing.
    QElapsedTimer started;
    started.start();
    const QString loginText = std::get<QString>(login);
    const QString passwordText = std::get<QString>(password);
    const QPointer<SessionRoutes> self(this);
    // loginText is copied into the job, which runs on a storage thread.
    QFuture<std::optional<Account>> lookup = m_service.storage().run(
        [loginText](Storage& storage) { return storage.accounts.findByLogin(loginText); });
    const std::optional<Account> account = co_await lookup;
    if (!self) co_return stopping();
    // A user name and an e-mail address of one account count as one; a login naming no account
    // counts under its own text.
    const QString accountKey = account ? QStringLiteral("account:%1").arg(account->id)
                                       : QStringLiteral("login:") + loginText.trimmed().toLower();
    const QString addressKey = clientAddressKey(request.remoteAddress);
    SignInThrottle::Wait wait;
    try {
        // A non-empty wait refuses with 429; a throttle failure refuses with 503.
        wait = co_await m_service.signInThrottle().admit(accountKey, addressKey);
    } catch (const std::exception& e) {
        co_return unchecked("sign-in throttle", e);
    }
    if (!self) co_return stopping();
    if (wait)
        co_return Api::tooManyRequests(
            QStringLiteral("too_many_attempts"),
            QStringLiteral("Too many sign-in attempts; try again later."), *wait);
    // With no free hashing slot, the attempt that admit counted is withdrawn before answering 503.
    auto slot = m_service.passwordHasher().reserve();
    if (!slot) {
        co_await settle(m_service.signInThrottle().withdraw(accountKey, addressKey));
        co_return Api::serviceBusy();
    }
    // When no account matched, verification still runs against an empty hash.
    const QString hash = account ? account->passwordHash : QString();
    QFuture<bool> verified = PasswordHasher::verify(std::move(*slot), passwordText, hash);
    const bool match = co_await verified;
    if (!self) co_return stopping();
    if (match) {
        const qint64 id = account->id;
        QFuture<std::optional<ServiceResponse>> signIn =
            m_service.storage().run([this, id](Storage& storage) -> std::optional<ServiceResponse> {
                const auto current = storage.accounts.find(id);
                if (!current) return std::nullopt;
                return tokenResponse(*current, storage.sessions.start(current->id));
            });
        const std::optional<ServiceResponse> signedIn = co_await signIn;
        if (!self) co_return stopping();
        if (signedIn) {
            // Only a completed sign-in reports success to the throttle; a failure to report it is
            // just logged.
            co_await settle(m_service.signInThrottle().succeeded(accountKey, addressKey));
            co_return *signedIn;
        }
    }
    // The attempt was counted as a failure when it was let in.
    const std::chrono::milliseconds floor(std::max<qint64>(0, failureFloorMs - started.elapsed()));
    co_await QCoro::sleepFor(floor);
    co_return refusal(401, "invalid_credentials",
                      QStringLiteral("The login or the password is wrong."));
}

QCoro::Task<ServiceResponse> SessionRoutes::registerAccount(ServiceRequest request) {
    const QPointer<SessionRoutes> self(this);
    std::optional<qint64> guestId;
    // Any Authorization header makes this the upgrade of a guest. Authentication reads accounts,
    // so it runs on a storage thread, and its refusal is returned as it is.
    if (!request.header("authorization").isEmpty()) {
        QFuture<std::variant<Account, ServiceResponse>> check =
            m_service.storage().run([this, request](Storage& storage) {
                return Api::authenticate(request, m_service.accessTokens(), storage.accounts);
            });
        const auto caller = co_await check;
        if (!self) co_return stopping();
        if (auto* refused = std::get_if<ServiceResponse>(&caller)) co_return *refused;
        const Account& caller_ = std::get<Account>(caller);
        // Only a guest caller can register; a caller that already has an account gets 409.
        if (!caller_.guest)
            co_return refusal(409, "already_registered",
                              QStringLiteral("This session already has an account."));
        guestId = caller_.id;
    }
    auto body = Api::objectBody(request);
    if (auto* refused = std::get_if<ServiceResponse>(&body)) co_return std::move(*refused);
    const Json& json = std::get<Json>(body);
    // The three members are read in order, and the first one missing or blank is the one reported.
    QString fields[3];
    const char* names[] = {"username", "email", "password"};
    for (int i = 0; i < 3; ++i) {
        auto value = requiredString(json, names[i]);
        if (auto* refused = std::get_if<ServiceResponse>(&value)) co_return std::move(*refused);
        fields[i] = std::get<QString>(value);
    }
    // The username and e-mail address are trimmed before checking and storing; the password is
    // kept exactly as sent.
    const QString username = fields[0].trimmed();
    const QString email = fields[1].trimmed();
    const QString password = fields[2];
    // One check at a time: GCC 12 destroys the temporaries of a braced list in a coroutine twice.
    if (auto problem = checkUsername(username)) co_return *problem;
    if (auto problem = checkEmail(email)) co_return *problem;
    if (auto problem = checkPassword(password)) co_return *problem;

    // One registration per address at a time: the same one sent again waits for the first and
    // then finds the account made (409), where a sign-in with what it sent finds it too.
    QCoro::Task<KeyedTurns::Turn> turnTaking = m_registrations.take(email.toLower());
    const KeyedTurns::Turn turn = co_await std::move(turnTaking);
    if (!self) co_return stopping();

    // An early conflict check, done before a hashing slot or any sign-up allowance is spent.
    QFuture<std::optional<ServiceResponse>> lookup =
        m_service.storage().run([username, email](Storage& storage) {
            return nameTaken(storage.accounts, username, email);
        });
    const auto conflict = co_await lookup;
    if (!self) co_return stopping();
    if (conflict) co_return *conflict;

    // The slot is reserved before the sign-up limit is consulted, so a 503 for a busy hasher uses
    // none of the address's allowance.
    auto slot = m_service.passwordHasher().reserve();
    if (!slot) co_return Api::serviceBusy();
    const auto refused = co_await signupRefusal(request);
    if (!self) co_return stopping();
    if (refused) co_return *refused;
    QFuture<QString> hashing = PasswordHasher::hash(std::move(*slot), password);
    const QString hash = co_await hashing;
    if (!self) co_return stopping();
    // An empty hash is taken as a hashing failure and answered with 500.
    if (hash.isEmpty())
        co_return refusal(500, "internal", QStringLiteral("The password could not be kept."));
    QFuture<ServiceResponse> answer = m_service.storage().run(
        [this, guestId, username, email, hash](Storage& storage) -> ServiceResponse {
            // Checked again: another registration may have taken the name while hashing.
            if (auto taken = nameTaken(storage.accounts, username, email)) return *taken;
            try {
                // The guest upgrade or new account, and its first session, are made inside one
                // transaction; DuplicateKey from it is mapped back to a 409.
                return storage.db.transaction([&] {
                    Account account;
                    if (guestId) {
                        // Of two registrations of one guest at once, the second finds it
                        // registered.
                        storage.accounts.lock(*guestId);
                        const auto stillGuest = storage.accounts.find(*guestId);
                        if (!stillGuest || !stillGuest->guest)
                            return refusal(401, "auth_invalid",
                                           QStringLiteral("The guest account no longer exists."));
                        // The upgraded account keeps the guest's id. All its earlier refresh
                        // sessions are revoked before the new one starts, so older guest cookies
                        // stop working.
                        account = storage.accounts.upgradeGuest(*guestId, username, email, hash);
                        storage.sessions.revokeAll(account.id);
                    } else {
                        account = storage.accounts.createRegistered(username, email, hash);
                    }
                    return tokenResponse(account, storage.sessions.start(account.id));
                });
            } catch (const DuplicateKey&) {
                // Another connection took the name or the address just now.
                return nameTaken(storage.accounts, username, email)
                    .value_or(
                        refusal(409, "username_taken", QStringLiteral("This username is taken.")));
            }
        });
    // The answer comes from the storage job; nothing of the routes is touched after it.
    co_return co_await answer;
}

QCoro::Task<ServiceResponse> SessionRoutes::deleteAccount(ServiceRequest request) {
    const QPointer<SessionRoutes> self(this);
    // Authentication reads accounts, so it runs on a storage thread.
    QFuture<std::variant<Account, ServiceResponse>> check =
        m_service.storage().run([this, request](Storage& storage) {
            return Api::authenticate(request, m_service.accessTokens(), storage.accounts);
        });
    const auto caller = co_await check;
    if (!self) co_return stopping();
    if (auto* refused = std::get_if<ServiceResponse>(&caller)) co_return *refused;
    const Account account = std::get<Account>(caller);
    auto body = Api::objectBody(request);
    if (auto* refused = std::get_if<ServiceResponse>(&body)) co_return std::move(*refused);
    std::optional<ServiceResponse> error;
    const Json& json = std::get<Json>(body);
    // Both members are read before the error check, so a wrongly typed member in either one is
    // reported.
    const auto password = Api::optionalString(json, "password", error);
    const auto username = Api::optionalString(json, "username", error);
    if (error) co_return std::move(*error);

    bool confirmed = false;
    // An account with no password hash is confirmed when either member equals its username
    // exactly.
    if (account.passwordHash.isEmpty()) {
        confirmed = (username && *username == account.username) ||
                    (password && *password == account.username);
    } else {
        auto slot = m_service.passwordHasher().reserve();
        if (!slot) co_return Api::serviceBusy();
        // The password member is preferred, then the username member, then an empty string, which
        // is verified against the stored hash.
        const QString confirmation = password.value_or(username.value_or(QString()));
        QFuture<bool> verified =
            PasswordHasher::verify(std::move(*slot), confirmation, account.passwordHash);
        confirmed = co_await verified;
        if (!self) co_return stopping();
    }
    if (!confirmed)
        co_return refusal(403, "confirmation_mismatch",
                          QStringLiteral("The confirmation does not match."));
    // Deletion is left to the service; after it the answer is 204 with the refresh cookie cleared.
    QCoro::Task<> deletion = m_service.deleteAccount(account.id);
    co_await std::move(deletion);
    if (!self) co_return stopping();
    ServiceResponse response = ServiceResponse::empty(204);
    response.addHeader("Set-Cookie", expiredCookie());
    co_return response;
}
