/*
 * Drives a session REST service, run as separate server processes, through guest creation,
 * registration, login, refresh rotation, logout, account deletion, token checks and request
 * limits. initTestCase starts m_server with default timing and m_quick with a 250 ms refresh grace
 * and a 100 ms prune interval, so the timing tests finish quickly. Helpers send requests through
 * ServerProcess and add every token, cookie value, email, password and confirmation text they
 * handle to m_secrets. QTest runs private slots in declaration order, so logHoldsNoSecrets runs
 * last and sees everything collected. Some tests open the server's database directly to seed
 * ratings, games or refresh rows, and several rely on the two accounts registered in initTestCase.
 */
#include "auth/access_tokens.h"
#include "auth/signing_secret.h"
#include "rating/rating_store.h"
#include "server_fixture.h"
#include "store/account_store.h"
#include "store/database.h"
#include "store/game_store.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>

using Headers = QList<QPair<QByteArray, QByteArray>>;

// Test object whose private slots QTest runs one by one; its fields persist across all slots, so
// state created by one test stays visible to the later ones.
class RestSessionTest : public QObject {
    Q_OBJECT

private:
    // The main server with default settings; most tests and the secret-in-log check use it, and
    // restartKeepsAccountsAndSessions kills and restarts it.
    ServerProcess m_server;
    // Sessions on a compressed clock: the grace after a rotation lasts 250 ms, and expired
    // credentials are looked for every 100 ms.
    ServerProcess m_quick{{"--refresh-grace-ms", "250", "--prune-interval-ms", "100"}};
    QStringList m_secrets; // must never reach the server's log

    // Creates a guest on m_server and records its access token and the refresh cookie's value,
    // which is the text after the cookie name's '='.
    Session guest() {
        const HttpReply reply =
            m_server.request("POST", "/api/v1/guest", "{}", {{"Content-Type", "application/json"}});
        const Session session = sessionFrom(reply);
        // Recording these lets logHoldsNoSecrets prove that neither the bearer token nor the
        // refresh value was written to the log.
        m_secrets << session.access << session.refreshCookie.section('=', 1);
        return session;
    }
    // A non-empty bearer sends a guest's access token along, which turns that guest into a
    // registered account with the same user id instead of creating a new one.
    HttpReply registerAccount(const QString& username, const QString& email,
                              const QString& password, const QString& bearer = {}) {
        // The email and password are recorded before the request, so they are checked against the
        // log even when registration is refused.
        m_secrets << email << password;
        const HttpReply reply = m_server.post(
            "/api/v1/register", {{"username", username}, {"email", email}, {"password", password}},
            bearer);
        const Session session = sessionFrom(reply);
        m_secrets << session.access << session.refreshCookie.section('=', 1);
        return reply;
    }
    // Records whatever session the reply yields, so failed logins can be checked with the same
    // helper.
    HttpReply login(const QString& login, const QString& password) {
        const HttpReply reply =
            m_server.post("/api/v1/login", {{"login", login}, {"password", password}});
        const Session session = sessionFrom(reply);
        m_secrets << session.access << session.refreshCookie.section('=', 1);
        return reply;
    }
    // Only works on m_server; refreshOn is the form that can target m_quick.
    HttpReply refresh(const QString& cookie) {
        const HttpReply reply = refreshOn(m_server, cookie);
        const Session session = sessionFrom(reply);
        m_secrets << session.access << session.refreshCookie.section('=', 1);
        return reply;
    }
    // Adds the Cookie header only for a non-empty cookie, so the "no cookie" refusal really sends
    // no cookie at all; it records no secrets, because m_quick's log is never inspected.
    static HttpReply refreshOn(ServerProcess& server, const QString& cookie) {
        Headers headers{{"Content-Type", "application/json"}};
        if (!cookie.isEmpty()) headers.append({"Cookie", cookie.toLatin1()});
        return server.request("POST", "/api/v1/refresh", {}, headers);
    }
    // Guest creation on any server without recording secrets, used for m_quick.
    static Session guestOf(ServerProcess& server) {
        return sessionFrom(
            server.request("POST", "/api/v1/guest", "{}", {{"Content-Type", "application/json"}}));
    }
    // Puts the confirmation text in both the password and username fields, so one body serves
    // guests, who confirm with their username, and registered users, who confirm with their
    // password (see deletion).
    HttpReply deleteMe(const QString& bearer, const QString& confirmation) {
        m_secrets << confirmation;
        const QJsonObject body{{"password", confirmation}, {"username", confirmation}};
        return m_server.request("DELETE", "/api/v1/me", QJsonDocument(body).toJson(),
                                {{"Content-Type", "application/json"},
                                 {"Authorization", "Bearer " + bearer.toLatin1()}});
    }
    // Reads the signing secret from the server's own database and data directory, so tokens built
    // in the test are signed with the same key the server checks.
    QByteArray signingSecret() {
        return loadOrCreateServiceSigningSecret({}, m_server.database(), m_server.dataDir());
    }

private slots:
    // Both servers must be running before any test; Taken_Name feeds the case-insensitive conflict
    // rows of registerRefusals and login_user feeds the login tests.
    void initTestCase() {
        QVERIFY(m_server.start());
        QVERIFY(m_quick.start());
        QCOMPARE(registerAccount("Taken_Name", "Taken@Example.com", "long enough").status, 200);
        QCOMPARE(registerAccount("login_user", "Login@Example.com", "correct horse").status, 200);
    }

    // Checks the guest token's claims and the refresh cookie's attributes.
    void guestSessionCarriesClaimsAndCookie() {
        const HttpReply reply =
            m_server.request("POST", "/api/v1/guest", "{}", {{"Content-Type", "application/json"}});
        QCOMPARE(reply.status, 200);
        const Session session = sessionFrom(reply);
        m_secrets << session.access << session.refreshCookie.section('=', 1);
        // Guest names are "guest_" followed by digits only, which is why registerRefusals rejects
        // "guest_12" as a chosen name.
        QVERIFY(QRegularExpression("^guest_\\d+$").match(session.username).hasMatch());
        const QJsonObject claims = claimsOf(session.access);
        QCOMPARE(claims["sub"].toString(), session.userId);
        QCOMPARE(claims["guest"], QJsonValue(true));
        // An access token lives exactly 900 s, i.e. 15 minutes from its issue time.
        QCOMPARE(claims["exp"].toInteger() - claims["iat"].toInteger(), 900);
        QVERIFY(claims["exp"].toInteger() > QDateTime::currentSecsSinceEpoch());
        QCOMPARE(reply.object()["user"].toObject()["is_guest"], QJsonValue(true));

        const QByteArray cookie = reply.header("Set-Cookie");
        QVERIFY(cookie.startsWith("brevane_refresh="));
        // Splitting on ';' leaves the name=value pair at index 0 and the attributes after it.
        const QList<QByteArray> attributes = cookie.split(';');
        QVERIFY(attributes.size() > 1);
        QStringList rest;
        for (qsizetype i = 1; i < attributes.size(); ++i)
            rest << QString::fromLatin1(attributes[i].trimmed());
        // Sorting makes the comparison independent of the order in which the server writes the
        // attributes; Max-Age 2592000 s is 30 days.
        rest.sort();
        QCOMPARE(rest,
                 QStringList({"HttpOnly", "Max-Age=2592000", "Path=/api/v1", "SameSite=Lax"}));
        // The reply carries credentials, so it must not be cached.
        QCOMPARE(reply.header("Cache-Control"), QByteArray("no-store"));
    }

    void registeredTokenHasNoGuestClaim() {
        const HttpReply reply = registerAccount("plain_user", "plain@example.com", "12345678");
        QCOMPARE(reply.status, 200);
        const QJsonObject claims = claimsOf(sessionFrom(reply).access);
        // Registered tokens omit the guest claim entirely instead of setting it to false.
        QVERIFY(!claims.contains("guest"));
        QCOMPARE(reply.object()["user"].toObject()["username"].toString(), QString("plain_user"));
    }

    // Each row pairs a request body with the expected status, error code and, for validation
    // errors, the field named; an empty field means the reply names none.
    void registerRefusals_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("field");
        // Serializes a JSON object into the body column, so most rows can be written as objects.
        const auto row = [](const char* name, const QJsonObject& body, int status,
                            const char* error, const char* field) {
            QTest::newRow(name) << QJsonDocument(body).toJson() << status << QString(error)
                                << QString(field);
        };
        // These two rows are raw bytes rather than objects: text that is not JSON and valid JSON
        // that is not an object both count as invalid_json.
        QTest::newRow("not JSON") << QByteArray("username=a") << 400 << "invalid_json"
                                  << "";
        QTest::newRow("array") << QByteArray("[]") << 400 << "invalid_json"
                               << "";
        row("missing email", {{"username", "someone"}, {"password", "12345678"}}, 400,
            "invalid_field", "email");
        row("username a number", {{"username", 5}, {"email", "a@b.cd"}, {"password", "12345678"}},
            400, "invalid_field", "username");
        row("empty username", {{"username", ""}, {"email", "a@b.cd"}, {"password", "12345678"}},
            400, "invalid_field", "username");
        row("username with spaces",
            {{"username", "two words"}, {"email", "a@b.cd"}, {"password", "12345678"}}, 400,
            "invalid_field", "username");
        // Chosen names may not take the guest form, which keeps guest and registered names apart.
        row("guest name reserved",
            {{"username", "guest_12"}, {"email", "a@b.cd"}, {"password", "12345678"}}, 400,
            "invalid_field", "username");
        row("malformed email",
            {{"username", "someone"}, {"email", "a.b.cd"}, {"password", "12345678"}}, 400,
            "invalid_field", "email");
        // Seven characters is refused while the eight-character "12345678" used elsewhere passes,
        // so the minimum password length is 8.
        row("password of 7",
            {{"username", "someone"}, {"email", "a@b.cd"}, {"password", "1234567"}}, 400,
            "invalid_field", "password");
        row("username taken in another case",
            {{"username", "taken_NAME"}, {"email", "new@b.cd"}, {"password", "12345678"}}, 409,
            "username_taken", "");
        row("email taken in another case",
            {{"username", "fresh_name"}, {"email", "taken@EXAMPLE.com"}, {"password", "12345678"}},
            409, "email_taken", "");
    }
    // Sends each body raw and also checks that a refusal never issues a refresh cookie.
    void registerRefusals() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, error);
        QFETCH(QString, field);
        const HttpReply reply = m_server.request("POST", "/api/v1/register", body,
                                                 {{"Content-Type", "application/json"}});
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.error(), error);
        QCOMPARE(reply.at("field").toString(), field);
        QVERIFY(reply.header("Set-Cookie").isEmpty());
    }

    // A guest plays an offline game and gets a seeded rating, then registers with its own token;
    // the account keeps its id, ratings and games.
    void guestRegistrationKeepsRatingAndGames() {
        const Session session = guest();
        const QJsonObject draft{{"client_game_id", "5f0c2a8e-1d3b-4c5a-9e7f-0a1b2c3d4e5f"},
                                {"bot_level", 2},
                                {"moves", QJsonArray{"f2f3", "e7e5", "g2g4", "d8h4"}},
                                {"started_at", "2026-01-02T10:00:00.000Z"},
                                {"ended_at", "2026-01-02T10:01:00.000Z"},
                                {"end_reason", "checkmate"}};
        // The four moves end in checkmate by black, and the guest's entry later reads as a loss.
        QCOMPARE(m_server.post("/api/v1/me/games/offline", draft, session.access).status, 200);
        {
            // The scope closes this direct database connection before the HTTP requests below run.
            Database db(m_server.database());
            AccountStore accounts(db);
            RatingStore ratings(db);
            // Writes one blitz result straight into the rating store, so the snapshot taken next
            // already includes it.
            ratings.recordResultAgainst(session.userId.toLongLong(), "blitz", {1700, 60, 0.06},
                                        1.0);
        }
        const auto before =
            m_server.get("/api/v1/me/ratings", session.access).at("ratings").toArray();

        const HttpReply reply =
            registerAccount("former_guest", "former@example.com", "a password", session.access);
        QCOMPARE(reply.status, 200);
        const Session registered = sessionFrom(reply);
        QCOMPARE(registered.userId, session.userId);
        QVERIFY(!claimsOf(registered.access).contains("guest"));

        // Ratings after registration must equal the snapshot taken as a guest.
        QCOMPARE(m_server.get("/api/v1/me/ratings", registered.access).at("ratings").toArray(),
                 before);
        // The rating entry at index 1 shows one game played, so the snapshot does contain the
        // seeded result.
        QCOMPARE(before[1].toObject()["games_played"].toInt(), 1);
        const auto games =
            m_server.get("/api/v1/me/games", registered.access).at("games").toArray();
        QCOMPARE(games.size(), 1);
        QCOMPARE(games[0].toObject()["result"].toString(), QString("loss"));
        // The guest's own refresh credential ended with the guest.
        QCOMPARE(refresh(session.refreshCookie).status, 401);
        // The upgraded account can now log in with the password given at registration.
        QCOMPARE(login("former_guest", "a password").status, 200);
    }

    // The same guest token is used for two registrations; only the first can upgrade the guest.
    void registeringTwiceWithOneToken() {
        const Session session = guest();
        QCOMPARE(
            registerAccount("first_try", "first@example.com", "12345678", session.access).status,
            200);
        // The guest token still verifies, but its account is no guest any more.
        QCOMPARE(
            registerAccount("second_try", "second@example.com", "12345678", session.access).error(),
            QString("already_registered"));
    }

    void login_data() {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("status");
        QTest::newRow("username") << "login_user"
                                  << "correct horse" << 200;
        QTest::newRow("username in capitals") << "LOGIN_USER"
                                              << "correct horse" << 200;
        QTest::newRow("email") << "login@example.com"
                               << "correct horse" << 200;
        // The password differs only in the case of its last letter and still fails, so password
        // comparison is case-sensitive.
        QTest::newRow("wrong password") << "login_user"
                                        << "correct horsE" << 401;
        QTest::newRow("unknown login") << "nobody_here"
                                       << "correct horse" << 401;
        // An empty password is refused as a bad request (400) before any credential check, not as
        // 401.
        QTest::newRow("empty password") << "login_user"
                                        << "" << 400;
    }
    void login() {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(int, status);
        // The QFETCH local named login hides the member function, so the member is called through
        // this.
        const HttpReply reply = this->login(login, password);
        QCOMPARE(reply.status, status);
        if (status == 200) {
            QCOMPARE(reply.object()["user"].toObject()["username"].toString(),
                     QString("login_user"));
            QVERIFY(!sessionFrom(reply).refreshCookie.isEmpty());
        }
    }

    // Wrong password, unknown name and guest name must give byte-identical bodies, so a caller
    // cannot learn which names exist or which ones belong to guests.
    void loginFailuresLookAlike() {
        const HttpReply wrong = login("login_user", "not the password");
        const HttpReply unknown = login("no_such_user", "not the password");
        // Guests have no password, so their names can never log in.
        const HttpReply guestName = login(guest().username, "not the password");
        QCOMPARE(wrong.status, 401);
        QCOMPARE(unknown.body, wrong.body);
        QCOMPARE(guestName.body, wrong.body);
    }

    // Each refresh returns a new cookie for the same user and name, and the new cookie is itself
    // usable.
    void refreshRotates() {
        const Session first = guest();
        const HttpReply second = refresh(first.refreshCookie);
        QCOMPARE(second.status, 200);
        const Session rotated = sessionFrom(second);
        QVERIFY(!rotated.refreshCookie.isEmpty());
        QVERIFY(rotated.refreshCookie != first.refreshCookie);
        QCOMPARE(claimsOf(rotated.access)["sub"].toString(), first.userId);
        QCOMPARE(rotated.username, first.username);
        QCOMPARE(refresh(rotated.refreshCookie).status, 200);
    }

    // Two screens renewing at once send the same credential twice before either answer is back.
    void overlappingRefreshesKeepTheSession() {
        const Session first = guest();
        // requestTogether sends both requests before reading either reply, so the server sees the
        // same credential twice at once.
        const QList<HttpReply> replies = m_server.requestTogether(
            2, "POST", "/api/v1/refresh", {},
            {{"Content-Type", "application/json"}, {"Cookie", first.refreshCookie.toLatin1()}});
        QList<Session> renewed;
        for (const HttpReply& reply : replies) {
            QCOMPARE(reply.status, 200);
            renewed.append(sessionFrom(reply));
            m_secrets << renewed.last().access << renewed.last().refreshCookie.section('=', 1);
            QCOMPARE(claimsOf(renewed.last().access)["sub"].toString(), first.userId);
        }
        // Both callers hold the family's one live credential, whichever answer the client keeps.
        QCOMPARE(renewed[0].refreshCookie, renewed[1].refreshCookie);
        QVERIFY(renewed[0].refreshCookie != first.refreshCookie);

        // The second refresh moves the family on to a newer credential, which the late copy must
        // then be led to.
        const HttpReply next = refresh(renewed[0].refreshCookie);
        QCOMPARE(next.status, 200);
        // A late copy of the first credential is led to the newest one.
        const HttpReply late = refresh(first.refreshCookie);
        QCOMPARE(late.status, 200);
        QCOMPARE(sessionFrom(late).refreshCookie, sessionFrom(next).refreshCookie);
        QCOMPARE(refresh(sessionFrom(next).refreshCookie).status, 200);
    }

    // Within the grace a reused credential is led to the newest one; after the grace, reuse is
    // refused and the whole family is revoked.
    void reuseAfterTheGraceRevokes() {
        const Session first = guestOf(m_quick);
        const HttpReply second = refreshOn(m_quick, first.refreshCookie);
        QCOMPARE(second.status, 200);
        const Session rotated = sessionFrom(second);
        // The grace of this service is compressed to a quarter of a second.
        QTest::qWait(600);
        // 600 ms is well past the 250 ms grace set for m_quick, so this reuse falls outside it.
        const HttpReply reused = refreshOn(m_quick, first.refreshCookie);
        QCOMPARE(reused.status, 401);
        QCOMPARE(reused.error(), QString("refresh_reused"));
        // Reuse revoked the whole family, the newest credential too.
        QCOMPARE(refreshOn(m_quick, rotated.refreshCookie).status, 401);
    }

    // Seeds a live row and an already expired one into refresh_tokens and waits for the background
    // pass to remove only the expired one.
    void expiredCredentialsArePrunedWhileRunning() {
        const Session session = guestOf(m_quick);
        const DatabaseUrl path = m_quick.database();
        // Opens a fresh connection on every call, so each count reads the current state of the
        // table.
        const auto rows = [&path](const QString& hash) {
            Database db(path);
            return db.scalar("SELECT COUNT(*) FROM refresh_tokens WHERE token_hash = ?", {hash})
                .toInt();
        };
        // Each seeded row uses its hash as its own family and is marked used, tied to the guest's
        // user id.
        const auto insert = [&](const QString& hash, qint64 expiresAt) {
            Database db(path);
            return db
                .exec("INSERT INTO refresh_tokens (token_hash, family, user_id, used, expires_at) "
                      "VALUES (?, ?, ?, 1, ?)",
                      {hash, hash, session.userId.toLongLong(), expiresAt})
                .numRowsAffected();
        };
        // The pruning pass of this service runs every tenth of a second, so the lapsed row may be
        // gone before it can be looked at: the insert's own count shows that it was there.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // The live row goes in first, so the pass that removes the lapsed one has seen it too.
        QCOMPARE(insert("current", now + 3600), 1);
        QCOMPARE(insert("lapsed", now - 1), 1);
        // Polls the count for up to 10 s, far longer than the 100 ms prune interval.
        QTRY_COMPARE_WITH_TIMEOUT(rows("lapsed"), 0, 10000);
        QCOMPARE(rows("current"), 1);
        // The guest's real credential survived pruning and still refreshes.
        QCOMPARE(refreshOn(m_quick, session.refreshCookie).status, 200);
    }

    // Each row gives a cookie header and the expected error; the refresh cookie must be present by
    // name, so an unrelated cookie alone counts as missing.
    void refreshRefusals_data() {
        QTest::addColumn<QString>("cookie");
        QTest::addColumn<QString>("error");
        QTest::newRow("no cookie") << ""
                                   << "refresh_missing";
        QTest::newRow("other cookie only") << "theme=dark"
                                           << "refresh_missing";
        // A well-formed value that matches no stored credential gives refresh_unknown rather than
        // refresh_missing.
        QTest::newRow("unknown credential")
            << "brevane_refresh=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
            << "refresh_unknown";
    }
    void refreshRefusals() {
        QFETCH(QString, cookie);
        QFETCH(QString, error);
        const HttpReply reply = refresh(cookie);
        QCOMPARE(reply.status, 401);
        QCOMPARE(reply.error(), error);
        // Every refusal also clears the client's cookie with Max-Age=0.
        QVERIFY(reply.header("Set-Cookie").contains("Max-Age=0"));
    }

    // Logout answers 204, clears the cookie with an empty value and revokes the credential on the
    // server side.
    void logoutEndsTheSession() {
        const Session session = guest();
        const HttpReply reply = m_server.request("POST", "/api/v1/logout", {},
                                                 {{"Cookie", session.refreshCookie.toLatin1()}});
        QCOMPARE(reply.status, 204);
        QVERIFY(reply.header("Set-Cookie").startsWith("brevane_refresh=;"));
        QVERIFY(reply.header("Set-Cookie").contains("Max-Age=0"));
        QCOMPARE(refresh(session.refreshCookie).status, 401);
    }

    // Columns pick the account kind and whether the right confirmation text is sent; a wrong text
    // gives 403 and leaves the account intact.
    void deletion_data() {
        QTest::addColumn<bool>("registered");
        QTest::addColumn<bool>("confirmWithTheRightText");
        QTest::addColumn<int>("status");
        QTest::newRow("guest, username") << false << true << 204;
        QTest::newRow("guest, other text") << false << false << 403;
        QTest::newRow("registered, password") << true << true << 204;
        QTest::newRow("registered, username instead of password") << true << false << 403;
    }
    void deletion() {
        QFETCH(bool, registered);
        QFETCH(bool, confirmWithTheRightText);
        QFETCH(int, status);
        // A static counter gives each data row a unique name, since every row registers a fresh
        // account.
        static int serial = 0;
        const QString name = QStringLiteral("leaver_%1").arg(++serial);
        const Session session =
            registered ? sessionFrom(registerAccount(name, name + "@example.com", "leaving now"))
                       : guest();
        const QString username = registered ? name : session.username;
        // The right text is the password for a registered account and the username for a guest.
        const QString rightText = registered ? QString("leaving now") : username;
        // A registered user's wrong text is their username, which proves that the username alone
        // does not confirm; a guest's wrong text is the name with an extra "x".
        const QString wrongText = registered ? username : username + "x";
        const HttpReply reply =
            deleteMe(session.access, confirmWithTheRightText ? rightText : wrongText);
        QCOMPARE(reply.status, status);
        const bool deleted = status == 204;
        // After deletion the still correctly signed access token is refused with 401, because its
        // account is gone.
        QCOMPARE(m_server.get("/api/v1/me/ratings", session.access).status, deleted ? 401 : 200);
        QCOMPARE(refresh(session.refreshCookie).status, deleted ? 401 : 200);
        // A deleted account can no longer log in; a kept one still can.
        if (registered) QCOMPARE(login(name, "leaving now").status, deleted ? 401 : 200);
    }

    // A registered user loses a rated game to a guest, then deletes the account; the guest's
    // history keeps the game under a placeholder name.
    void deletionLeavesOpponentsGames() {
        const Session leaver =
            sessionFrom(registerAccount("leaves_soon", "leaves@example.com", "12345678"));
        const Session stayer = guest();
        {
            // The game is stored directly, with the leaver as white and result "0-1", so the guest
            // playing black is the winner.
            Database db(m_server.database());
            AccountStore accounts(db);
            GameStore games(db);
            FinishedGame game;
            game.white.userId = leaver.userId.toLongLong();
            game.black.userId = stayer.userId.toLongLong();
            game.timeControl = "3+0";
            game.category = "blitz";
            game.moves = {"e2e4", "e7e5"};
            game.result = "0-1";
            game.endReason = "resignation";
            game.rated = true;
            game.startedAt = QDateTime::currentDateTimeUtc().addSecs(-60);
            game.endedAt = QDateTime::currentDateTimeUtc();
            games.store(game);
        }
        QCOMPARE(m_server.get("/api/v1/me/games", stayer.access)
                     .at("games")
                     .toArray()[0]
                     .toObject()["opponent_name"]
                     .toString(),
                 QString("leaves_soon"));
        QCOMPARE(deleteMe(leaver.access, "12345678").status, 204);
        const QJsonObject entry =
            m_server.get("/api/v1/me/games", stayer.access).at("games").toArray()[0].toObject();
        // Deletion replaces the opponent's name with GameStore's placeholder and clears the
        // opponent id, but keeps the result.
        QCOMPARE(entry["opponent_name"].toString(), GameStore::deletedPlayerName());
        QVERIFY(entry["opponent_id"].isNull());
        QCOMPARE(entry["result"].toString(), QString("win"));
    }

    // Builds Authorization headers that must all be refused, each failing in a different way.
    void tokenRefusals_data() {
        QTest::addColumn<QByteArray>("authorization");
        QTest::addColumn<QString>("error");
        const QByteArray secret = signingSecret();
        const QString valid = guest().access;
        // Tokens from this issuer carry times one hour in the past, so with the 900 s lifetime
        // they have already expired.
        const AccessTokens past(secret,
                                [] { return QDateTime::currentDateTimeUtc().addSecs(-3600); });
        const AccessTokens strange(QByteArray(32, 'x'));
        // A token splits into header, claims and signature at its two dots.
        QStringList parts = valid.split('.');
        // Keeps the real header and signature around new claims, so only the signature check can
        // catch the swap.
        const QByteArray forgedClaims =
            QByteArray("{\"sub\":\"1\",\"exp\":9999999999}")
                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        QTest::newRow("none") << QByteArray() << "auth_missing";
        QTest::newRow("not a token") << QByteArray("Bearer abc") << "auth_invalid";
        QTest::newRow("not bearer") << ("Basic " + valid.toLatin1()) << "auth_invalid";
        QTest::newRow("other key")
            << ("Bearer " + strange.issue({1, false}).toLatin1()) << "auth_invalid";
        QTest::newRow("claims swapped")
            << ("Bearer " + parts[0].toLatin1() + "." + forgedClaims + "." + parts[2].toLatin1())
            << "auth_invalid";
        QTest::newRow("unsigned") << ("Bearer " + parts[0].toLatin1() + "." + parts[1].toLatin1() +
                                      ".")
                                  << "auth_invalid";
        // One token has one spelling: its signature in canonical base64url without padding.
        const QByteArray unsigned_ = parts[0].toLatin1() + "." + parts[1].toLatin1() + ".";
        const QByteArray signature = parts[2].toLatin1();
        // The base64url alphabet, in which a character's index is its 6-bit value.
        static const QByteArray alphabet =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
        // 32 bytes take 43 characters; the last one's two low bits carry nothing.
        QByteArray otherEnding = signature;
        // Flips the lowest bit of the last character's value, e.g. 'E' (4) becomes 'F' (5); those
        // bits are ignored when decoding, so the bytes stay the same while the spelling is no
        // longer canonical.
        otherEnding.back() = alphabet[alphabet.indexOf(signature.back()) ^ 1];
        QTest::newRow("signature padded")
            << ("Bearer " + unsigned_ + signature + "=") << "auth_invalid";
        QTest::newRow("signature with a stray character")
            << ("Bearer " + unsigned_ + signature.left(20) + "*" + signature.mid(20))
            << "auth_invalid";
        QTest::newRow("signature not canonical")
            << ("Bearer " + unsigned_ + otherEnding) << "auth_invalid";
        // Signed with the real key for a real user, so expiry is the only fault and the error is
        // auth_expired rather than auth_invalid.
        QTest::newRow("expired")
            << ("Bearer " +
                past.issue({claimsOf(valid)["sub"].toString().toLongLong(), true}).toLatin1())
            << "auth_expired";
    }
    void tokenRefusals() {
        QFETCH(QByteArray, authorization);
        QFETCH(QString, error);
        Headers headers;
        // The header is left out entirely for the "none" row, which is what yields auth_missing.
        if (!authorization.isEmpty()) headers.append({"Authorization", authorization});
        const HttpReply reply = m_server.request("GET", "/api/v1/me/ratings", {}, headers);
        QCOMPARE(reply.status, 401);
        QCOMPARE(reply.error(), error);
    }

    // Routing and size errors: an unknown path, a known path with the wrong method, and a 200 KiB
    // body above the server's limit.
    void badRequests_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("unknown route")
            << QByteArray("GET") << "/api/v1/nothing" << QByteArray() << 404;
        QTest::newRow("wrong method")
            << QByteArray("GET") << "/api/v1/login" << QByteArray() << 405;
        QTest::newRow("huge body")
            << QByteArray("POST") << "/api/v1/register" << QByteArray(200 * 1024, 'a') << 413;
    }
    void badRequests() {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        const HttpReply reply =
            m_server.request(method, path, body, {{"Content-Type", "application/json"}});
        QCOMPARE(reply.status, status);
        // Even these errors carry an error code in the body.
        QVERIFY(!reply.error().isEmpty());
        // A 405 names the allowed method, and login accepts only POST.
        if (status == 405) QCOMPARE(reply.header("Allow"), QByteArray("POST"));
    }

    // Kills and restarts the server on the same data; the old access token still verifies, so the
    // signing secret persists, and the refresh credential still works.
    void restartKeepsAccountsAndSessions() {
        const Session session =
            sessionFrom(registerAccount("survivor", "survivor@example.com", "12345678"));
        m_server.kill();
        QVERIFY(m_server.start());
        QCOMPARE(m_server.get("/api/v1/me/preferences", session.access).status, 200);
        const HttpReply renewed = refresh(session.refreshCookie);
        QCOMPARE(renewed.status, 200);
        QCOMPARE(sessionFrom(renewed).username, QString("survivor"));
        QCOMPARE(login("survivor", "12345678").status, 200);
    }

    // The first check shows that the log records requests, so an empty log cannot pass; strings
    // shorter than 8 characters are skipped.
    void logHoldsNoSecrets() {
        const QByteArray log = m_server.output();
        QVERIFY(log.contains("POST /api/v1/login 200"));
        for (const QString& secret : std::as_const(m_secrets))
            if (secret.size() >= 8)
                QVERIFY2(!log.contains(secret.toUtf8()), "a secret reached the log");
    }
};

// Runs the tests with a QCoreApplication and no GUI; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(RestSessionTest)
#include "rest_session_test.moc"
