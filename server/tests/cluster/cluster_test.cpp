// The service as a cluster: PostgreSQL, Redis, three brevane-server instances and HAProxy in
// front, started by server/deploy/local-cluster. What a player does through one instance holds
// on the others.

#include "../realtime/rt_test_support.h"
#include "local_cluster.h"
#include "server_fixture.h"

#include <QJsonDocument>
#include <QTest>

namespace {
using Headers = QList<QPair<QByteArray, QByteArray>>;

PlannedRequest postTo(quint16 port, const QString& path, const QJsonObject& body,
                      const Headers& extra = {}) {
    Headers headers{{"Content-Type", "application/json"}};
    headers += extra;
    return {port, "POST", path, QJsonDocument(body).toJson(QJsonDocument::Compact), headers};
}

HttpReply send(const PlannedRequest& request) {
    return sendTogether({request}).first();
}
} // namespace

class ClusterTest : public QObject {
    Q_OBJECT

    LocalCluster m_cluster;

private slots:
    void initTestCase() {
        // Pings every 100 ms, so that one comes through the proxy while the test waits.
        switch (m_cluster.start(3, {"--ping-ms", "100"})) {
        case LocalCluster::Start::Running:
            return;
        case LocalCluster::Start::Skipped:
            QSKIP("needs PostgreSQL, Redis and HAProxy (scripts/setup installs them)");
        case LocalCluster::Start::Failed:
            QFAIL(m_cluster.output().constData());
        }
    }

    void cleanupTestCase() { m_cluster.stop(); }

    // An account made through one instance signs in through another and through the proxy, and
    // the token one instance gave is good on the third.
    void anAccountMadeOnOneInstanceSignsInOnAnother() {
        const HttpReply made = send(postTo(m_cluster.instancePort(1), "/api/v1/register",
                                           {{"username", "across_instances"},
                                            {"email", "across@example.com"},
                                            {"password", "long enough"}}));
        QCOMPARE(made.status, 200);
        const QJsonObject login{{"login", "across_instances"}, {"password", "long enough"}};
        const HttpReply second = send(postTo(m_cluster.instancePort(2), "/api/v1/login", login));
        QCOMPARE(second.status, 200);
        QCOMPARE(send(postTo(m_cluster.proxyPort(), "/api/v1/login", login)).status, 200);
        const Session session = sessionFrom(second);
        const HttpReply preferences =
            sendTogether({{m_cluster.instancePort(3),
                           "GET",
                           "/api/v1/me/preferences",
                           {},
                           {{"Authorization", "Bearer " + session.access.toLatin1()}}}})
                .first();
        QCOMPARE(preferences.status, 200);
    }

    // Two refreshes of one credential on two instances at once: one rotates it, the other is
    // the overlap of the two requests, and the session lives on.
    void oneCredentialRefreshedOnTwoInstancesAtOnce() {
        Session session = sessionFrom(send(postTo(m_cluster.proxyPort(), "/api/v1/guest", {})));
        QVERIFY(!session.refreshCookie.isEmpty());
        const auto refreshOn = [&session](quint16 port) {
            return postTo(port, "/api/v1/refresh", {},
                          {{"Cookie", session.refreshCookie.toLatin1()}});
        };
        const QList<HttpReply> replies = sendTogether(
            {refreshOn(m_cluster.instancePort(1)), refreshOn(m_cluster.instancePort(2))});
        QCOMPARE(replies[0].status, 200);
        QCOMPARE(replies[1].status, 200);
        const Session one = sessionFrom(replies[0]);
        QCOMPARE(sessionFrom(replies[1]).refreshCookie, one.refreshCookie);
        session = one;
        QCOMPARE(send(refreshOn(m_cluster.instancePort(3))).status, 200);
    }

    // The realtime endpoint through HAProxy: the WebSocket is upgraded and stays open.
    void theRealtimeEndpointThroughTheProxy() {
        const Session session =
            sessionFrom(send(postTo(m_cluster.proxyPort(), "/api/v1/guest", {})));
        rt::Player player(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(m_cluster.proxyPort())));
        QCOMPARE(player.login(session.access), session.userId);
        QVERIFY(player.next("ping").has_value());
    }
};

QTEST_GUILESS_MAIN(ClusterTest)
#include "cluster_test.moc"
