// What one client may make brevane-server spend, tried against the real binary: sign-in guesses,
// password hashes, new accounts, usage events and offline uploads. Each case that needs a limit
// of its own starts its own server with that limit as an option.

#include "server_fixture.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Sends every request at once, each on a connection of its own, and waits for all replies.
std::vector<HttpReply> inParallel(quint16 port, const QString& path,
                                  const QList<QJsonObject>& bodies) {
    std::vector<std::unique_ptr<QNetworkAccessManager>> managers;
    std::vector<QNetworkReply*> replies;
    for (const QJsonObject& body : bodies) {
        managers.push_back(std::make_unique<QNetworkAccessManager>());
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        replies.push_back(
            managers.back()->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact)));
    }
    QEventLoop loop;
    const auto allDone = [&] {
        for (QNetworkReply* reply : replies)
            if (!reply->isFinished()) return false;
        return true;
    };
    for (QNetworkReply* reply : replies)
        QObject::connect(reply, &QNetworkReply::finished, &loop, [&] {
            if (allDone()) loop.quit();
        });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    if (!allDone()) loop.exec();
    std::vector<HttpReply> results;
    for (QNetworkReply* reply : replies) {
        HttpReply result;
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.headers = reply->rawHeaderPairs();
        result.body = reply->readAll();
        results.push_back(result);
        delete reply;
    }
    return results;
}

int countStatus(const std::vector<HttpReply>& replies, int status) {
    return static_cast<int>(std::count_if(replies.begin(), replies.end(),
                                          [&](const HttpReply& r) { return r.status == status; }));
}

QJsonObject offlineGame() {
    return {{"client_game_id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
            {"bot_level", 3},
            {"moves", QJsonArray{"f2f3", "e7e5", "g2g4", "d8h4"}},
            {"started_at", "2026-03-05T14:07:09.120Z"},
            {"ended_at", "2026-03-05T14:09:00.000Z"},
            {"end_reason", "checkmate"}};
}

Session newGuest(ServerProcess& server) {
    return sessionFrom(
        server.request("POST", "/api/v1/guest", "{}", {{"Content-Type", "application/json"}}));
}

} // namespace

class RestLimitsTest : public QObject {
    Q_OBJECT

private slots:
    // Guesses sent side by side are counted before any is checked: a few are checked, the rest
    // are refused unchecked with the time to wait.
    void parallelGuessesAreHeldBack() {
        ServerProcess server;
        QVERIFY(server.start());
        QCOMPARE(server
                     .post("/api/v1/register", {{"username", "victim"},
                                                {"email", "victim@example.com"},
                                                {"password", "the right one"}})
                     .status,
                 200);
        QList<QJsonObject> guesses;
        for (int i = 0; i < 24; ++i)
            guesses << QJsonObject{{"login", "victim"}, {"password", QString("guess %1").arg(i)}};
        const auto replies = inParallel(server.port(), "/api/v1/login", guesses);
        // Refused unchecked: 429 by the throttle, or 503 when every hashing slot is busy.
        QCOMPARE(countStatus(replies, 401) + countStatus(replies, 429) + countStatus(replies, 503),
                 24);
        QVERIFY2(countStatus(replies, 401) <= 3,
                 qPrintable(QString("%1 guesses checked").arg(countStatus(replies, 401))));
        for (const HttpReply& reply : replies)
            if (reply.status != 401) QVERIFY(reply.header("Retry-After").toInt() >= 1);
    }

    // The user name and the e-mail address of one account are one account to the throttle:
    // seven failures under the two make the eighth wait 8 s, 2 s with the throttle's time at a
    // quarter as here (Retry-After tells the wait the service keeps), far longer than an answer
    // takes, where three or four under each of two keys would have asked an eighth of that.
    void nameAndAddressCountAsOneAccount_data() {
        QTest::addColumn<QStringList>("logins");
        QTest::newRow("name, then e-mail") << QStringList{"pair",
                                                          "pair",
                                                          "pair",
                                                          "pair@example.com",
                                                          "pair@example.com",
                                                          "pair@example.com",
                                                          "PAIR@example.com",
                                                          "pair"};
        QTest::newRow("alternating")
            << QStringList{"pair", "pair@example.com", "Pair", "pair@example.com",
                           "pair", "Pair@Example.com", "pair", "pair@example.com"};
    }
    void nameAndAddressCountAsOneAccount() {
        QFETCH(QStringList, logins);
        ServerProcess server({"--throttle-scale", "0.25"});
        QVERIFY(server.start());
        QCOMPARE(server
                     .post("/api/v1/register", {{"username", "pair"},
                                                {"email", "pair@example.com"},
                                                {"password", "the right one"}})
                     .status,
                 200);
        for (qsizetype i = 0; i + 1 < logins.size(); ++i) {
            const QJsonObject guess{{"login", logins[i]}, {"password", "wrong!"}};
            HttpReply reply = server.post("/api/v1/login", guess);
            // Answered sooner than the wait: sent again until the wait is over, each time
            // refused unchecked and not counted.
            QList<QByteArray> retryAfter;
            QVERIFY(QTest::qWaitFor(
                [&] {
                    if (reply.status != 429) return true;
                    retryAfter << reply.header("Retry-After");
                    reply = server.post("/api/v1/login", guess);
                    return false;
                },
                10000));
            QCOMPARE(reply.status, 401);
            // The waits so far are below a second, which Retry-After rounds up to.
            for (const QByteArray& seconds : retryAfter)
                QCOMPARE(seconds, QByteArray("1"));
        }
        const HttpReply last =
            server.post("/api/v1/login", {{"login", logins.last()}, {"password", "wrong!"}});
        QCOMPARE(last.status, 429);
        QCOMPARE(last.error(), QString("too_many_attempts"));
        const int seconds = last.header("Retry-After").toInt();
        QVERIFY2(seconds >= 1 && seconds <= 2, last.header("Retry-After").constData());
    }

    // Beyond the hashes the service runs at once, a sign-in is answered 503 at once, and the
    // slots come free again.
    void hashesBeyondTheCapAreRefused() {
        ServerProcess server({"--hash-limit", "1"});
        QVERIFY(server.start());
        QList<QJsonObject> logins;
        for (int i = 0; i < 8; ++i)
            logins << QJsonObject{{"login", QString("nobody_%1").arg(i)}, {"password", "whatever"}};
        const auto replies = inParallel(server.port(), "/api/v1/login", logins);
        QCOMPARE(countStatus(replies, 401) + countStatus(replies, 503), 8);
        QVERIFY(countStatus(replies, 503) >= 1);
        for (const HttpReply& reply : replies)
            if (reply.status == 503) QCOMPARE(reply.header("Retry-After"), QByteArray("1"));
        QCOMPARE(server
                     .post("/api/v1/register", {{"username", "after_rush"},
                                                {"email", "after@example.com"},
                                                {"password", "long enough"}})
                     .status,
                 200);
    }

    // New accounts from one address, by default: guests and registrations count together.
    void signupsArePerAddress() {
        ServerProcess server;
        QVERIFY(server.start());
        QCOMPARE(server
                     .post("/api/v1/register", {{"username", "first_one"},
                                                {"email", "first@example.com"},
                                                {"password", "long enough"}})
                     .status,
                 200);
        for (int i = 1; i < 100; ++i)
            QCOMPARE(server.request("POST", "/api/v1/guest", "{}").status, 200);
        const HttpReply guest = server.request("POST", "/api/v1/guest", "{}");
        QCOMPARE(guest.status, 429);
        QCOMPARE(guest.error(), QString("too_many_signups"));
        QVERIFY(guest.header("Retry-After").toInt() > 500);
        const HttpReply registration = server.post(
            "/api/v1/register",
            {{"username", "late_one"}, {"email", "late@example.com"}, {"password", "long enough"}});
        QCOMPARE(registration.status, 429);
    }

    // Behind a proxy, sign-ups count per client the proxy names; a client naming itself
    // directly is not believed.
    void signupsBehindAProxyArePerClient_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("otherClientStatus");
        QTest::newRow("through a trusted proxy")
            << QStringList{"--trusted-proxy", "127.0.0.1"} << 200;
        QTest::newRow("from a peer not trusted") << QStringList{} << 429;
    }

    void signupsBehindAProxyArePerClient() {
        QFETCH(QStringList, options);
        QFETCH(int, otherClientStatus);
        ServerProcess server(options + QStringList{"--signup-limit", "1/600"});
        QVERIFY(server.start());
        const auto guestFor = [&server](const QByteArray& forwardedFor) {
            return server
                .request("POST", "/api/v1/guest", "{}", {{"X-Forwarded-For", forwardedFor}})
                .status;
        };
        QCOMPARE(guestFor("198.51.100.1"), 200);
        QCOMPARE(guestFor("198.51.100.1"), 429);
        QCOMPARE(guestFor("198.51.100.2"), otherClientStatus);
        // A client cannot escape its count by writing an address of its own before the proxy's.
        QCOMPARE(guestFor("203.0.113.9, 198.51.100.1"), 429);
    }

    // A registration sent twice at once (an HTTP client repeats a request whose connection
    // closed before the answer) makes one account; the second sending finds it made, as a
    // registration of a name that is taken does, and is not refused by the allowance the first
    // used up.
    void aRegistrationSentTwiceIsMadeOnce() {
        ServerProcess server({"--signup-limit", "2/600"});
        QVERIFY(server.start());
        const Session guest = sessionFrom(server.request("POST", "/api/v1/guest", "{}"));
        const QJsonObject body{{"username", "twice_sent"},
                               {"email", "twice@example.com"},
                               {"password", "long enough"}};
        const QList<HttpReply> replies =
            server.requestTogether(2, "POST", "/api/v1/register", QJsonDocument(body).toJson(),
                                   {{"Content-Type", "application/json"},
                                    {"Authorization", "Bearer " + guest.access.toLatin1()}});
        QList<int> statuses{replies[0].status, replies[1].status};
        std::sort(statuses.begin(), statuses.end());
        QCOMPARE(statuses, (QList<int>{200, 409}));
        const HttpReply made = replies[0].status == 200 ? replies[0] : replies[1];
        QCOMPARE(sessionFrom(made).userId, guest.userId);
        QCOMPARE(server
                     .post("/api/v1/login",
                           {{"login", "twice@example.com"}, {"password", "long enough"}})
                     .status,
                 200);
    }

    // The window slides: once the first sign-ups leave it, another goes through; refused ones
    // do not count.
    void signupWindowSlides() {
        ServerProcess server({"--signup-limit", "2/1.5"});
        QVERIFY(server.start());
        for (int i = 0; i < 2; ++i)
            QCOMPARE(server.request("POST", "/api/v1/guest", "{}").status, 200);
        QCOMPARE(server.request("POST", "/api/v1/guest", "{}").status, 429);
        QVERIFY(QTest::qWaitFor(
            [&] { return server.request("POST", "/api/v1/guest", "{}").status == 200; }, 5000));
    }

    void usageEventsArePerAddress() {
        ServerProcess server;
        QVERIFY(server.start());
        const QJsonObject event{{"type", "event"},
                                {"payload", QJsonObject{{"url", "/home"}, {"name", "pageview"}}}};
        for (int i = 0; i < 1200; ++i)
            QCOMPARE(server.post("/api/send", event).status, 200);
        const HttpReply refused = server.post("/api/send", event);
        QCOMPARE(refused.status, 429);
        QVERIFY(refused.header("Retry-After").toInt() > 500);
    }

    // Per day (429 until the oldest upload of the day is a day old) and in all (403); a game
    // already stored is still answered as a duplicate.
    void offlineUploadsHaveQuotas() {
        ServerProcess server;
        QVERIFY(server.start());
        const Session player = newGuest(server);
        QJsonObject first;
        for (int i = 0; i < 200; ++i) {
            const QJsonObject game = offlineGame();
            if (i == 0) first = game;
            QCOMPARE(server.post("/api/v1/me/games/offline", game, player.access).status, 200);
        }
        const HttpReply daily =
            server.post("/api/v1/me/games/offline", offlineGame(), player.access);
        QCOMPARE(daily.status, 429);
        QCOMPARE(daily.error(), QString("offline_quota"));
        QVERIFY(daily.header("Retry-After").toInt() > 86000);
        const HttpReply again = server.post("/api/v1/me/games/offline", first, player.access);
        QCOMPARE(again.status, 200);
        QCOMPARE(again.at("duplicate"), QJsonValue(true));

        ServerProcess small({"--offline-quota", "10/2"});
        QVERIFY(small.start());
        const Session keeper = newGuest(small);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(small.post("/api/v1/me/games/offline", offlineGame(), keeper.access).status,
                     200);
        const HttpReply full = small.post("/api/v1/me/games/offline", offlineGame(), keeper.access);
        QCOMPARE(full.status, 403);
        QCOMPARE(full.error(), QString("offline_limit_reached"));
        QCOMPARE(small.get("/api/v1/me/opponents", keeper.access)
                     .object()["opponents"]
                     .toArray()
                     .first()
                     .toObject()["games"]
                     .toInt(),
                 2);
    }
};

QTEST_GUILESS_MAIN(RestLimitsTest)
#include "rest_limits_test.moc"
