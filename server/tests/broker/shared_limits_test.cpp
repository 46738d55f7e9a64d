// Two brevane-server instances, as behind one address, counting the sign-in throttle and the
// rate limits together through one Redis server; without a broker each counts alone.

#include "../rest/server_fixture.h"
#include "../support/private_redis.h"
#include "broker/redis_client.h"
#include "support/wait_for.h"

#include <QJsonDocument>
#include <QTest>
#include <algorithm>

namespace {

const QJsonObject usageEvent{{"type", "event"},
                             {"payload", QJsonObject{{"url", "/home"}, {"name", "pageview"}}}};

QJsonObject wrongSignIn() {
    return {{"login", "nobody_here"}, {"password", "not the password"}};
}

} // namespace

class SharedLimitsTest : public QObject {
    Q_OBJECT

private:
    PrivateRedis m_redis;

    QStringList brokerArguments(bool broker) const {
        if (!broker) return {};
        return {QStringLiteral("--broker"), m_redis.url().displayed()};
    }

private slots:
    void initTestCase() {
        if (PrivateRedis::program().isEmpty()) QSKIP(PrivateRedis::missing);
        QVERIFY2(m_redis.start(), qPrintable(m_redis.error()));
    }

    void init() {
        RedisClient client(m_redis.url());
        QCOMPARE(waitForTask(client.command({"FLUSHALL"})), RedisReply::status("OK"));
    }

    // Requests sent to two instances in turn; their statuses, in order of status.
    void countedTogether_data() {
        QTest::addColumn<bool>("broker");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QList<int>>("statuses");
        QTest::newRow("sign-ups, shared")
            << true << "/api/v1/guest" << QList<int>{200, 200, 200, 429, 429};
        QTest::newRow("sign-ups, each alone")
            << false << "/api/v1/guest" << QList<int>{200, 200, 200, 200, 200};
        QTest::newRow("sign-ins, shared")
            << true << "/api/v1/login" << QList<int>{401, 401, 401, 429, 429};
        QTest::newRow("sign-ins, each alone")
            << false << "/api/v1/login" << QList<int>{401, 401, 401, 401, 401};
        QTest::newRow("usage events, shared")
            << true << "/api/send" << QList<int>{200, 200, 200, 429, 429};
        QTest::newRow("usage events, each alone")
            << false << "/api/send" << QList<int>{200, 200, 200, 200, 200};
    }

    void countedTogether() {
        QFETCH(bool, broker);
        QFETCH(QString, path);
        QFETCH(QList<int>, statuses);
        const QStringList options =
            QStringList{"--signup-limit", "3/600", "--usage-limit", "3/600", "--hash-limit", "8"} +
            brokerArguments(broker);
        ServerProcess first(options);
        ServerProcess second(options);
        QVERIFY2(first.start(), first.output().constData());
        QVERIFY2(second.start(), second.output().constData());
        const QJsonObject body = path == QLatin1String("/api/v1/login") ? wrongSignIn()
                                 : path == QLatin1String("/api/send")   ? usageEvent
                                                                        : QJsonObject{};
        // All at once, so that each is counted well within the wait that the ones before it
        // set, however long their answers take.
        QList<PlannedRequest> requests;
        for (int i = 0; i < statuses.size(); ++i)
            requests.append({(i % 2 ? second : first).port(),
                             "POST",
                             path,
                             QJsonDocument(body).toJson(),
                             {{"Content-Type", "application/json"}}});
        QList<int> answered;
        for (const HttpReply& reply : sendTogether(requests)) {
            answered.append(reply.status);
            if (reply.status == 429) QVERIFY(reply.header("Retry-After").toInt() >= 1);
        }
        std::sort(answered.begin(), answered.end());
        QCOMPARE(answered, statuses);
    }

    // With the broker out of reach nothing is let through uncounted: 503, and service again
    // once it is back.
    void brokerOutOfReach() {
        ServerProcess server(brokerArguments(true));
        QVERIFY2(server.start(), server.output().constData());
        QCOMPARE(server.post("/api/v1/guest", {}).status, 200);
        m_redis.kill();
        for (const char* path : {"/api/v1/guest", "/api/v1/login", "/api/send"}) {
            const HttpReply refused =
                server.post(path, QByteArray(path) == "/api/v1/login" ? wrongSignIn() : usageEvent);
            QCOMPARE(refused.status, 503);
            QCOMPARE(refused.error(), QStringLiteral("busy"));
        }
        QVERIFY2(m_redis.restart(), qPrintable(m_redis.error()));
        QCOMPARE(server.post("/api/v1/guest", {}).status, 200);
    }
};

QTEST_GUILESS_MAIN(SharedLimitsTest)
#include "shared_limits_test.moc"
