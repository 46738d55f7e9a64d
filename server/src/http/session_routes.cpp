#include "session_routes.h"

#include "api_support.h"
#include "auth/password_hasher.h"
#include "game_service.h"
#include "limits/client_address.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTimer>
#include <memory>

namespace {

constexpr qsizetype minPasswordLength = 8;
constexpr qsizetype maxPasswordLength = 1024;

ServiceResponse refusal(int status, const char* code, const QString& message) {
    return ServiceResponse::error(status, QString::fromLatin1(code), message);
}

std::optional<ServiceResponse> checkUsername(const QString& username) {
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
    std::optional<ServiceResponse> error;
    const auto value = Api::optionalString(body, name, error);
    if (error) return *error;
    if (!value || value->trimmed().isEmpty())
        return Api::invalidField(QString::fromLatin1(name),
                                 QStringLiteral("%1 is required.").arg(QString::fromLatin1(name)));
    return *value;
}

} // namespace

SessionRoutes::SessionRoutes(GameService& service, HttpServer& http)
    : QObject(&service), m_service(service), m_http(http) {
    http.route("POST", QStringLiteral("/api/v1/guest"),
               [this](const ServiceRequest& r) { return guest(r); });
    http.route("POST", QStringLiteral("/api/v1/refresh"),
               [this](const ServiceRequest& r) { return refresh(r); });
    http.route("POST", QStringLiteral("/api/v1/logout"),
               [this](const ServiceRequest& r) { return logout(r); });
    http.routeDeferred(
        "POST", QStringLiteral("/api/v1/login"),
        [this](const ServiceRequest& r, HttpServer::Answer a) { login(r, std::move(a)); });
    http.routeDeferred("POST", QStringLiteral("/api/v1/register"),
                       [this](const ServiceRequest& r, HttpServer::Answer a) {
                           registerAccount(r, std::move(a));
                       });
    http.routeDeferred(
        "DELETE", QStringLiteral("/api/v1/me"),
        [this](const ServiceRequest& r, HttpServer::Answer a) { deleteAccount(r, std::move(a)); });
}

QByteArray SessionRoutes::refreshCookie(const QString& token) const {
    QByteArray cookie =
        QByteArray(cookieName) + '=' + token.toLatin1() +
        "; Path=/api/v1; Max-Age=" + QByteArray::number(RefreshSessions::lifetimeSeconds) +
        "; HttpOnly; SameSite=Lax";
    if (m_http.tls()) cookie += "; Secure";
    return cookie;
}

QByteArray SessionRoutes::expiredCookie() const {
    QByteArray cookie =
        QByteArray(cookieName) + "=; Path=/api/v1; Max-Age=0; HttpOnly; SameSite=Lax";
    if (m_http.tls()) cookie += "; Secure";
    return cookie;
}

ServiceResponse SessionRoutes::tokenResponse(const Account& account,
                                             const QString& refreshToken) const {
    const AccessTokens& tokens = m_service.accessTokens();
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
    response.addHeader("Cache-Control", "no-store");
    return response;
}

std::optional<ServiceResponse> SessionRoutes::signupRefusal(const ServiceRequest& request) {
    const auto wait = m_service.signupLimit().take(clientAddressKey(request.remoteAddress));
    if (!wait) return std::nullopt;
    return Api::tooManyRequests(QStringLiteral("too_many_signups"),
                                QStringLiteral("Too many new accounts from this address; try "
                                               "again later."),
                                *wait);
}

ServiceResponse SessionRoutes::guest(const ServiceRequest& request) {
    if (auto refused = signupRefusal(request)) return *refused;
    return m_service.database().transaction([&] {
        const Account account = m_service.accounts().createGuest();
        return tokenResponse(account, m_service.sessions().start(account.id));
    });
}

ServiceResponse SessionRoutes::refresh(const ServiceRequest& request) {
    const QString presented = QString::fromLatin1(request.cookie(cookieName));
    const RefreshSessions::Outcome outcome = m_service.sessions().rotate(presented);
    std::optional<Account> account;
    if (outcome.rotation) account = m_service.accounts().find(outcome.rotation->userId);
    if (!account) {
        static const char* codes[] = {"refresh_missing", "refresh_unknown", "refresh_reused",
                                      "refresh_expired"};
        static const char* texts[] = {"No refresh cookie was sent.",
                                      "The refresh credential is not known.",
                                      "The refresh credential was already used; the session is "
                                      "revoked.",
                                      "The refresh credential has expired."};
        const int i = static_cast<int>(outcome.refusal);
        // A reused credential ends its whole session family: worth a line in the service's log
        // (never the credential itself).
        if (outcome.refusal == RefreshSessions::Refusal::Reused)
            qWarning().noquote() << "refresh: a used credential came back after its grace; the "
                                    "session of account"
                                 << outcome.refusedUserId << "is revoked";
        ServiceResponse response = refusal(401, codes[i], QString::fromLatin1(texts[i]));
        response.addHeader("Set-Cookie", expiredCookie());
        return response;
    }
    return tokenResponse(*account, outcome.rotation->token);
}

ServiceResponse SessionRoutes::logout(const ServiceRequest& request) {
    m_service.sessions().revoke(QString::fromLatin1(request.cookie(cookieName)));
    ServiceResponse response = ServiceResponse::empty(204);
    response.addHeader("Set-Cookie", expiredCookie());
    return response;
}

void SessionRoutes::login(const ServiceRequest& request, HttpServer::Answer answer) {
    auto body = Api::objectBody(request);
    if (auto* refused = std::get_if<ServiceResponse>(&body)) return answer(std::move(*refused));
    const Json& json = std::get<Json>(body);
    auto login = requiredString(json, "login");
    if (auto* refused = std::get_if<ServiceResponse>(&login)) return answer(std::move(*refused));
    auto password = requiredString(json, "password");
    if (auto* refused = std::get_if<ServiceResponse>(&password)) return answer(std::move(*refused));

    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    const QString loginText = std::get<QString>(login);
    const QString passwordText = std::get<QString>(password);
    const auto account = m_service.accounts().findByLogin(loginText);
    // A user name and an e-mail address of one account count as one; a login naming no account
    // counts under its own text.
    const QString accountKey = account ? QStringLiteral("account:%1").arg(account->id)
                                       : QStringLiteral("login:") + loginText.trimmed().toLower();
    const QString addressKey = clientAddressKey(request.remoteAddress);
    if (const auto wait = m_throttle.admit(accountKey, addressKey))
        return answer(Api::tooManyRequests(
            QStringLiteral("too_many_attempts"),
            QStringLiteral("Too many sign-in attempts; try again later."), *wait));
    auto slot = m_service.passwordHasher().reserve();
    if (!slot) {
        m_throttle.withdraw(accountKey, addressKey);
        return answer(Api::serviceBusy());
    }
    const QString hash = account ? account->passwordHash : QString();
    PasswordHasher::verify(std::move(*slot), passwordText, hash).then(this, [=, this](bool match) {
        const auto current = match ? m_service.accounts().find(account->id) : std::nullopt;
        if (current) {
            m_throttle.succeeded(accountKey, addressKey);
            return answer(tokenResponse(*current, m_service.sessions().start(current->id)));
        }
        // The attempt was counted as a failure when it was let in.
        const qint64 wait = std::max<qint64>(0, failureFloorMs - started->elapsed());
        QTimer::singleShot(wait, this, [answer] {
            answer(refusal(401, "invalid_credentials",
                           QStringLiteral("The login or the password is wrong.")));
        });
    });
}

void SessionRoutes::registerAccount(const ServiceRequest& request, HttpServer::Answer answer) {
    std::optional<Account> guestAccount;
    if (!request.header("authorization").isEmpty()) {
        auto caller = Api::authenticate(request, m_service.accessTokens(), m_service.accounts());
        if (auto* refused = std::get_if<ServiceResponse>(&caller))
            return answer(std::move(*refused));
        guestAccount = std::get<Account>(caller);
        if (!guestAccount->guest)
            return answer(refusal(409, "already_registered",
                                  QStringLiteral("This session already has an account.")));
    }
    auto body = Api::objectBody(request);
    if (auto* refused = std::get_if<ServiceResponse>(&body)) return answer(std::move(*refused));
    const Json& json = std::get<Json>(body);
    QString fields[3];
    const char* names[] = {"username", "email", "password"};
    for (int i = 0; i < 3; ++i) {
        auto value = requiredString(json, names[i]);
        if (auto* refused = std::get_if<ServiceResponse>(&value))
            return answer(std::move(*refused));
        fields[i] = std::get<QString>(value);
    }
    const QString username = fields[0].trimmed();
    const QString email = fields[1].trimmed();
    const QString password = fields[2];
    for (const auto& problem :
         {checkUsername(username), checkEmail(email), checkPassword(password)})
        if (problem) return answer(*problem);

    const auto taken = [this](const QString& name,
                              const QString& mail) -> std::optional<ServiceResponse> {
        if (m_service.accounts().usernameTaken(name))
            return refusal(409, "username_taken", QStringLiteral("This username is taken."));
        if (m_service.accounts().emailTaken(mail))
            return refusal(409, "email_taken",
                           QStringLiteral("An account with this e-mail address exists."));
        return std::nullopt;
    };
    if (auto conflict = taken(username, email)) return answer(*conflict);

    auto slot = m_service.passwordHasher().reserve();
    if (!slot) return answer(Api::serviceBusy());
    if (auto refused = signupRefusal(request)) return answer(std::move(*refused));
    const std::optional<qint64> guestId =
        guestAccount ? std::optional<qint64>(guestAccount->id) : std::nullopt;
    PasswordHasher::hash(std::move(*slot), password).then(this, [=, this](const QString& hash) {
        if (hash.isEmpty())
            return answer(
                refusal(500, "internal", QStringLiteral("The password could not be kept.")));
        // Checked again: another registration may have taken the name while hashing.
        if (auto conflict = taken(username, email)) return answer(*conflict);
        const auto stillGuest = guestId ? m_service.accounts().find(*guestId) : std::nullopt;
        if (guestId && (!stillGuest || !stillGuest->guest))
            return answer(refusal(401, "auth_invalid",
                                  QStringLiteral("The guest account no longer exists.")));
        try {
            answer(m_service.database().transaction([&] {
                Account account;
                if (guestId) {
                    account = m_service.accounts().upgradeGuest(*guestId, username, email, hash);
                    m_service.sessions().revokeAll(account.id);
                } else {
                    account = m_service.accounts().createRegistered(username, email, hash);
                }
                return tokenResponse(account, m_service.sessions().start(account.id));
            }));
        } catch (const DuplicateKey&) {
            // Another service on the same database took the name or the address just now.
            answer(taken(username, email)
                       .value_or(refusal(409, "username_taken",
                                         QStringLiteral("This username is taken."))));
        }
    });
}

void SessionRoutes::deleteAccount(const ServiceRequest& request, HttpServer::Answer answer) {
    auto caller = Api::authenticate(request, m_service.accessTokens(), m_service.accounts());
    if (auto* refused = std::get_if<ServiceResponse>(&caller)) return answer(std::move(*refused));
    const Account account = std::get<Account>(caller);
    auto body = Api::objectBody(request);
    if (auto* refused = std::get_if<ServiceResponse>(&body)) return answer(std::move(*refused));
    std::optional<ServiceResponse> error;
    const Json& json = std::get<Json>(body);
    const auto password = Api::optionalString(json, "password", error);
    const auto username = Api::optionalString(json, "username", error);
    if (error) return answer(std::move(*error));

    const auto finish = [this, answer, id = account.id](bool confirmed) {
        if (!confirmed)
            return answer(refusal(403, "confirmation_mismatch",
                                  QStringLiteral("The confirmation does not match.")));
        m_service.deleteAccount(id);
        ServiceResponse response = ServiceResponse::empty(204);
        response.addHeader("Set-Cookie", expiredCookie());
        answer(std::move(response));
    };
    if (account.passwordHash.isEmpty())
        return finish((username && *username == account.username) ||
                      (password && *password == account.username));
    auto slot = m_service.passwordHasher().reserve();
    if (!slot) return answer(Api::serviceBusy());
    PasswordHasher::verify(std::move(*slot), password.value_or(username.value_or(QString())),
                           account.passwordHash)
        .then(this, finish);
}
