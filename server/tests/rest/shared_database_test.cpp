#include "../support/test_database.h"
#include "auth/access_tokens.h"
#include "rating/rating_store.h"
#include "server_fixture.h"
#include "store/account_store.h"
#include "store/database.h"

#include <QFile>
#include <QJsonDocument>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <thread>

using Headers = QList<QPair<QByteArray, QByteArray>>;
using namespace std::chrono_literals;

// Several services on one PostgreSQL database, as behind a load balancer: what two of them do to
// the same rows at the same moment must come out as if one had done it after the other.
class SharedDatabaseTest : public QObject {
    Q_OBJECT

private:
    std::optional<DatabaseUrl> m_server;
    // Every statement of these services waits first, so that two requests arriving together
    // overlap statement by statement.
    const QStringList m_slowStore{"--store-delay-ms", "40"};

    DatabaseUrl freshDatabase() { return testdb::createPostgresDatabase(*m_server); }

    // A signing key as a service's data folder held it before the key moved into the database.
    static QByteArray placeKeyIn(const ServerProcess& server, char fill) {
        const QByteArray key(32, fill);
        QFile file(server.dataDir() + QStringLiteral("/signing.key"));
        if (!file.open(QIODevice::WriteOnly) || file.write(key) != key.size()) return {};
        return key;
    }

    static PlannedRequest refreshOn(const ServerProcess& server, const QString& cookie) {
        return {server.port(),
                "POST",
                "/api/v1/refresh",
                {},
                Headers{{"Content-Type", "application/json"}, {"Cookie", cookie.toLatin1()}}};
    }

private slots:
    void initTestCase() {
        m_server = testdb::postgresServer();
        if (!m_server)
            QSKIP("needs a PostgreSQL server: run through scripts/with-postgres (ctest -L pg)");
    }

    // One makes the schema while the other waits for it, then finds it made.
    void twoServicesMigrateAnEmptyDatabaseAtOnce() {
        for (int round = 0; round < 3; ++round) {
            const DatabaseUrl url = freshDatabase();
            ServerProcess first(url, {});
            ServerProcess second(url, {});
            QVERIFY(first.launch());
            QVERIFY(second.launch());
            QVERIFY2(first.waitUntilListening(), first.output().constData());
            QVERIFY2(second.waitUntilListening(), second.output().constData());
            for (ServerProcess* server : {&first, &second})
                QCOMPARE(server->post("/api/v1/guest", {}).status, 200);
        }
    }

    // Services with data folders of their own take the database's key: a session opened on
    // one is good on the others, its access token and its refresh credential alike. A key that
    // the first service's folder held from before is the one kept, so that its tokens stay good.
    void servicesOnOneDatabaseSignWithOneKey() {
        const DatabaseUrl url = freshDatabase();
        ServerProcess first(url, {});
        ServerProcess second(url, {});
        ServerProcess third(url, {});
        const QByteArray earlierKey = placeKeyIn(first, 'a');
        QVERIFY(!earlierKey.isEmpty());
        QVERIFY(!placeKeyIn(second, 'b').isEmpty());
        QVERIFY(first.start());
        QVERIFY(second.start());
        QVERIFY(third.start());
        const Session session = sessionFrom(second.post("/api/v1/guest", {}));
        QVERIFY(AccessTokens(earlierKey).verify(session.access.toLatin1()).ok());
        for (ServerProcess* server : {&first, &third})
            QCOMPARE(server->get("/api/v1/me/preferences", session.access).status, 200);
        QCOMPARE(sendTogether({refreshOn(third, session.refreshCookie)}).first().status, 200);
    }

    // Of two rotations of one credential, one rotates it and the other is the overlap within
    // the grace: both answer with the same successor, and the session lives on.
    void oneCredentialRefreshedOnTwoServicesAtOnce() {
        const DatabaseUrl url = freshDatabase();
        ServerProcess first(url, m_slowStore);
        ServerProcess second(url, m_slowStore);
        QVERIFY(first.start());
        QVERIFY(second.start());
        Session session = sessionFrom(first.post("/api/v1/guest", {}));
        QVERIFY(!session.refreshCookie.isEmpty());
        for (int round = 0; round < 4; ++round) {
            const QList<HttpReply> replies =
                sendTogether({refreshOn(first, session.refreshCookie),
                              refreshOn(second, session.refreshCookie)});
            QCOMPARE(replies[0].status, 200);
            QCOMPARE(replies[1].status, 200);
            const Session one = sessionFrom(replies[0]);
            QCOMPARE(sessionFrom(replies[1]).refreshCookie, one.refreshCookie);
            QVERIFY(one.refreshCookie != session.refreshCookie);
            session = one;
        }
        QCOMPARE(sendTogether({refreshOn(second, session.refreshCookie)}).first().status, 200);
    }

    void oneNameOrAddressRegisteredOnTwoServicesAtOnce_data() {
        QTest::addColumn<QString>("otherName");
        QTest::addColumn<QString>("otherEmail");
        QTest::addColumn<QString>("error");
        QTest::newRow("user name") << "Same_Name"
                                   << "other@example.com"
                                   << "username_taken";
        QTest::newRow("e-mail address") << "other_name"
                                        << "Same@Example.com"
                                        << "email_taken";
    }

    // Both services find the name free; the database keeps it unique, and the one that loses
    // says so as it would have on finding the name taken.
    void oneNameOrAddressRegisteredOnTwoServicesAtOnce() {
        QFETCH(QString, otherName);
        QFETCH(QString, otherEmail);
        QFETCH(QString, error);
        const DatabaseUrl url = freshDatabase();
        ServerProcess first(url, m_slowStore);
        ServerProcess second(url, m_slowStore);
        QVERIFY(first.start());
        QVERIFY(second.start());
        const auto registration = [](const ServerProcess& server, const QString& name,
                                     const QString& email) {
            const QJsonObject body{
                {"username", name}, {"email", email}, {"password", "a long password"}};
            return PlannedRequest{server.port(), "POST", "/api/v1/register",
                                  QJsonDocument(body).toJson(QJsonDocument::Compact),
                                  Headers{{"Content-Type", "application/json"}}};
        };
        const QList<HttpReply> replies =
            sendTogether({registration(first, "same_name", "same@example.com"),
                          registration(second, otherName, otherEmail)});
        QList<int> statuses{replies[0].status, replies[1].status};
        std::sort(statuses.begin(), statuses.end());
        QCOMPARE(statuses, (QList<int>{200, 409}));
        const HttpReply& refused = replies[0].status == 409 ? replies[0] : replies[1];
        QCOMPARE(refused.error(), error);
    }

    // Two clients of one account change different settings through two services at once.
    void oneAccountsPreferencesChangedOnTwoServicesAtOnce() {
        const DatabaseUrl url = freshDatabase();
        ServerProcess first(url, m_slowStore);
        ServerProcess second(url, m_slowStore);
        QVERIFY(first.start());
        QVERIFY(second.start());
        const Session session = sessionFrom(first.post("/api/v1/guest", {}));
        const auto change = [&session](const ServerProcess& server, const QByteArray& body) {
            return PlannedRequest{
                server.port(), "PATCH", "/api/v1/me/preferences", body,
                Headers{{"Content-Type", "application/json"},
                        {"Authorization", "Bearer " + session.access.toLatin1()}}};
        };
        for (const auto& [one, other] :
             {std::pair{"{\"bot_level\":4}", "{\"locale\":\"tr\"}"},
              std::pair{"{\"bot_level\":6}", "{\"sound_enabled\":false}"}}) {
            const QList<HttpReply> replies =
                sendTogether({change(first, one), change(second, other)});
            QCOMPARE(replies[0].status, 200);
            QCOMPARE(replies[1].status, 200);
        }
        const QJsonObject kept = first.get("/api/v1/me/preferences", session.access).object();
        QCOMPARE(kept.value("bot_level").toInt(), 6);
        QCOMPARE(kept.value("locale").toString(), "tr");
        QCOMPARE(kept.value("sound_enabled").toBool(true), false);
    }

    // Rating games of one account from two connections at once: each update starts from the
    // other's result, none is lost.
    void oneAccountRatedFromTwoConnectionsAtOnce() {
        const DatabaseUrl url = freshDatabase();
        qint64 userId = 0;
        {
            Database db(url);
            AccountStore accounts(db);
            RatingStore ratings(db);
            userId = accounts.createGuest().id;
        }
        constexpr int gamesEach = 20;
        std::atomic<int> failures{0};
        const auto play = [&] {
            try {
                Database db(url);
                db.setStatementDelay(2ms);
                RatingStore ratings(db);
                for (int i = 0; i < gamesEach; ++i)
                    ratings.recordResultAgainst(userId, "blitz", Glicko2Rating{}, 1.0);
            } catch (const std::exception&) {
                ++failures;
            }
        };
        std::thread a(play);
        std::thread b(play);
        a.join();
        b.join();
        QCOMPARE(failures.load(), 0);
        Database db(url);
        QCOMPARE(RatingStore(db).rating(userId, "blitz").gamesPlayed, 2 * gamesEach);
    }
};

QTEST_GUILESS_MAIN(SharedDatabaseTest)
#include "shared_database_test.moc"
