/*
 * Runs an HTTP server on a free loopback port that stands in for the game service in session
 * tests. It also provides two peers that fail at the TCP level and a helper that returns a refused
 * port. Every route goes through route(), which records the request in `seen` and lets a matching
 * entry in `overrides` answer before the normal handler. The handlers share `sessions` and
 * `guestAccounts`: guest, login and registration open a session that sets the refresh cookie,
 * refresh looks that cookie up in `sessions`, and tokens() marks a token as a guest's from
 * `guestAccounts`. Tests then read `seen` and count() to check which calls the client made, and in
 * what order.
 */
#pragma once

#include <QHash>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <memory>
#include <optional>

// The session part of the game service on loopback: guest sessions with a refresh cookie,
// refresh by that cookie alone, sign-in, registration that keeps a guest's account, sign-out and
// account deletion. Its tokens are unsigned JWTs with "exp", "sub" and, for guests, "guest".
// Two extra paths serve the cookie tests: "/set" answers with the Set-Cookie values of
// `setCookies`, "/echo" answers with the "cookie" headers it received, one per line.
class FakeGameService {
public:
    using Override = std::function<std::optional<QHttpServerResponse>(const QHttpServerRequest&)>;

    // One recorded request: the routed path rather than the full URL, the body, and the headers as
    // they were received.
    struct Seen {
        QString path;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        // Returns the value of the first header whose name matches without regard to case, or an
        // empty array if none matches; any later duplicates are ignored.
        QByteArray header(const QByteArray& name) const {
            for (const auto& [key, value] : headers)
                if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
            return {};
        }
    };

    // Name of the refresh cookie that openSession sets, that logout clears and that
    // accountOfCookie looks for.
    static constexpr char kRefreshCookie[] = "bv_refresh";
    static constexpr char kGoodLogin[] = "kim";
    static constexpr char kGoodEmail[] = "kim@example.com"; // the same account by its email
    static constexpr char kGoodPassword[] = "correct horse";
    // Deletion requires this exact value in both the "password" and the "username" fields of the
    // body.
    static constexpr char kDeleteConfirmation[] = "kim";

    FakeGameService() {
        route("/api/v1/guest", [this](const QHttpServerRequest&) { return guest(); });
        route("/api/v1/refresh", [this](const QHttpServerRequest& r) { return refresh(r); });
        route("/api/v1/login", [this](const QHttpServerRequest& r) { return login(r); });
        route("/api/v1/register", [this](const QHttpServerRequest& r) { return registration(r); });
        route("/api/v1/logout", [this](const QHttpServerRequest&) { return logout(); });
        // This path serves only deletion, and no method is checked, so every request to it goes
        // through deletion().
        route("/api/v1/me", [this](const QHttpServerRequest& r) { return deletion(r); });
        // A fixed preferences reply; tests read bot level 6 from the settings to tell that the
        // preferences were actually fetched.
        route("/api/v1/me/preferences", [](const QHttpServerRequest&) {
            return QHttpServerResponse(QJsonObject{{"bot_level", 6}});
        });
        route("/set", [this](const QHttpServerRequest&) {
            QHttpServerResponse response(QByteArray("text/plain"), QByteArray("ok"));
            // Sends one Set-Cookie header for each entry, in the order of setCookies.
            for (const QByteArray& value : setCookies)
                response.addHeader("Set-Cookie", value);
            return response;
        });
        route("/echo", [](const QHttpServerRequest& r) {
            QByteArrayList cookies;
            // Each received cookie header goes on its own line, so a test can tell whether the
            // client sent one merged header or several.
            for (const auto& [key, value] : r.headers())
                if (key.compare("cookie", Qt::CaseInsensitive) == 0) cookies.append(value);
            return QHttpServerResponse(QByteArray("text/plain"), cookies.join('\n'));
        });
        // Port 0 lets the system pick a free port; the result is kept for base().
        port = server.listen(QHostAddress::LocalHost, 0);
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port); }

    // Builds header.claims.signature with the header {"alg":"none"} and a literal "sig" as the
    // third part. Each JSON part is compact, base64url and unpadded, so the token splits into
    // three dot-separated parts like a JWT.
    static QString makeJwt(const QJsonObject& claims) {
        auto part = [](const QJsonObject& o) {
            return QJsonDocument(o)
                .toJson(QJsonDocument::Compact)
                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        };
        return QString::fromLatin1(part({{"alg", "none"}}) + '.' + part(claims) + ".sig");
    }
    // exp is now plus secondsLeft, so a negative value gives a token that has already expired; for
    // example, -60 puts exp one minute in the past.
    static QString jwtFor(const QString& sub, bool isGuest, qint64 secondsLeft) {
        QJsonObject claims{{"sub", sub}, {"exp", QDateTime::currentSecsSinceEpoch() + secondsLeft}};
        if (isGuest) claims.insert("guest", true);
        return makeJwt(claims);
    }

    // Counts recorded requests by routed path; each repeated call to the same endpoint counts
    // again.
    int count(const QString& path) const {
        return int(std::count_if(seen.cbegin(), seen.cend(),
                                 [&](const Seen& s) { return s.path == path; }));
    }

    QHttpServer server;
    quint16 port = 0;
    QList<Seen> seen;
    QHash<QString, Override> overrides; // by path; a response replaces the normal one
    QByteArrayList setCookies;
    // Lifetime in seconds of every access token that tokens() issues.
    qint64 tokenLifetime = 900;
    // When false, registration replies without the "user" object.
    bool registrationNamesUser = true;
    // refresh id -> account
    QHash<QByteArray, QString> sessions;
    // Maps each account to its guest flag. value() on an unknown account gives false, so only
    // accounts created by guest() and not yet registered get the guest claim.
    QHash<QString, bool> guestAccounts;
    // Set by each registration to the account it chose, so a test can tell whether the guest's
    // account was kept.
    QString lastRegisteredAccount;

private:
    // The request is recorded before anything else, so overridden calls still show in seen. An
    // override for the same path answers first; if it returns nullopt, the normal handler answers.
    template <typename Handler> void route(const char* path, Handler handler) {
        server.route(QString::fromLatin1(path), [this, path = QString::fromLatin1(path),
                                                 handler](const QHttpServerRequest& r) {
            seen.append(Seen{path, r.body(), r.headers()});
            if (auto it = overrides.constFind(path); it != overrides.constEnd())
                if (auto response = (*it)(r)) return std::move(*response);
            return handler(r);
        });
    }

    // Plain-text reply with the given code cast to the status enum.
    static QHttpServerResponse status(int code, const QByteArray& body = {}) {
        return QHttpServerResponse(QByteArray("text/plain"), body,
                                   static_cast<QHttpServerResponse::StatusCode>(code));
    }

    // The access token carries the account as sub, the guest claim taken from guestAccounts, and
    // tokenLifetime. "refresh_hint" says the refresh token travels only as the cookie. The user
    // object is added only when a username is given, so refresh replies never include it.
    QHttpServerResponse tokens(const QString& account, std::optional<QString> username) {
        QJsonObject body{
            {"tokens",
             QJsonObject{{"access", jwtFor(account, guestAccounts.value(account), tokenLifetime)},
                         {"refresh_hint", "cookie"}}}};
        if (username) body.insert("user", QJsonObject{{"username", *username}});
        return QHttpServerResponse(body);
    }

    // The refresh id is a random 64-bit number in hex. It is stored before the reply, so a later
    // refresh with this cookie finds the account. Each call adds a new id, and earlier ids stay in
    // sessions.
    QHttpServerResponse openSession(const QString& account, std::optional<QString> username) {
        const QByteArray id = QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        sessions.insert(id, account);
        auto response = tokens(account, username);
        response.addHeader("Set-Cookie",
                           QByteArray(kRefreshCookie) + '=' + id + "; Path=/api/v1; HttpOnly");
        return response;
    }

    // Splits the cookie header on ';', trims each pair and returns the account of the first
    // bv_refresh value found in sessions. A value that is not in sessions is skipped, not
    // rejected, so a later matching pair still counts.
    std::optional<QString> accountOfCookie(const QHttpServerRequest& r) const {
        for (const QByteArray& pair : r.value("cookie").split(';')) {
            const QByteArray item = pair.trimmed();
            if (item.startsWith(QByteArray(kRefreshCookie) + '=')) {
                const auto it = sessions.constFind(item.mid(qstrlen(kRefreshCookie) + 1));
                if (it != sessions.constEnd()) return *it;
            }
        }
        return std::nullopt;
    }

    // Skips seven bytes, the length of "Bearer ", then decodes the middle part. A missing header,
    // a value that doesn't split into exactly three parts, or claims with no sub all give an empty
    // string.
    static QString subOf(const QByteArray& authorization) {
        const QList<QByteArray> parts = authorization.mid(7).split('.');
        if (parts.size() != 3) return {};
        const auto claims = QJsonDocument::fromJson(
            QByteArray::fromBase64(parts[1], QByteArray::Base64UrlEncoding));
        return claims.object().value("sub").toString();
    }

    // Guest numbers come from the size of guestAccounts, which also holds registered accounts. On
    // a fresh service the first guest is guest-1 with username guest_1; after one other account
    // has registered, the next guest is guest-2.
    QHttpServerResponse guest() {
        const QString account = QStringLiteral("guest-%1").arg(guestAccounts.size() + 1);
        guestAccounts.insert(account, true);
        return openSession(account, QStringLiteral("guest_%1").arg(guestAccounts.size()));
    }

    // Needs only the cookie: no Authorization header is checked, and the reply has no user object.
    QHttpServerResponse refresh(const QHttpServerRequest& r) {
        const auto account = accountOfCookie(r);
        if (!account) return status(401, "no session");
        return tokens(*account, std::nullopt);
    }

    // The login name or its email, with the one good password, both open a session on the same
    // fixed account.
    QHttpServerResponse login(const QHttpServerRequest& r) {
        const QJsonObject body = QJsonDocument::fromJson(r.body()).object();
        const QString login = body.value("login").toString();
        if ((login != kGoodLogin && login != kGoodEmail) ||
            body.value("password").toString() != kGoodPassword)
            return status(401, "bad credentials");
        return openSession(QStringLiteral("user-kim"), QStringLiteral("kim"));
    }

    // With a guest's bearer token, the guest account becomes registered. With no token, a
    // registered account's token or an unknown sub, the account is "user-" plus the username. In
    // both cases the guest flag becomes false, so later tokens for that account are not guest
    // tokens.
    QHttpServerResponse registration(const QHttpServerRequest& r) {
        const QJsonObject body = QJsonDocument::fromJson(r.body()).object();
        const QString username = body.value("username").toString();
        // A registering guest keeps the guest's account, and so its rating.
        QString account = subOf(r.value("Authorization"));
        if (!guestAccounts.value(account)) account = QStringLiteral("user-") + username;
        guestAccounts.insert(account, false);
        lastRegisteredAccount = account;
        return openSession(account,
                           registrationNamesUser ? std::optional<QString>(username) : std::nullopt);
    }

    // Leaves sessions untouched and only tells the client to drop the cookie: Max-Age=0, with the
    // same Path the cookie was set with.
    QHttpServerResponse logout() {
        auto response = status(200, "{}");
        response.addHeader("Set-Cookie", QByteArray(kRefreshCookie) + "=; Max-Age=0; Path=/api/v1");
        return response;
    }

    // Checks run in order: first a bearer token with a sub (otherwise 401), then the confirmation
    // in both fields (otherwise 403). Success is a 204 with no body, and nothing is removed from
    // sessions or guestAccounts.
    QHttpServerResponse deletion(const QHttpServerRequest& r) {
        const QJsonObject body = QJsonDocument::fromJson(r.body()).object();
        if (subOf(r.value("Authorization")).isEmpty()) return status(401);
        if (body.value("password").toString() != kDeleteConfirmation ||
            body.value("username").toString() != kDeleteConfirmation)
            return status(403, "confirmation does not match");
        return status(204);
    }
};

// A loopback peer that misbehaves at the TCP level: it accepts and never answers (`Silent`), or
// it accepts and closes the connection at once (`Hangup`).
class FaultyPeer {
public:
    enum Kind { Silent, Hangup };
    // Silent keeps every accepted socket in held, so the connection stays open and the client
    // waits. Hangup waits for the first request bytes and then aborts the socket, so the
    // connection drops in the middle of the request.
    explicit FaultyPeer(Kind kind) {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, kind] {
            // Takes every pending connection in a loop, because one newConnection signal can stand
            // for several.
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                if (kind == Hangup) {
                    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                        socket->abort();
                        socket->deleteLater();
                    });
                } else {
                    held.append(socket);
                }
            }
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }

    QTcpServer server;
    QList<QTcpSocket*> held;
};

// A loopback port on which nothing listens.
inline QString refusingBase() {
    // Binds a free loopback port and closes it again at once, so the returned address points at a
    // port with no listener.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}
