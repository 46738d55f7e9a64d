// The service as a cluster: PostgreSQL, Redis, three brevane-server instances and HAProxy in
// front, started by server/deploy/local-cluster. What a player does through one instance holds
// on the others.

#include "../realtime/rt_test_support.h"
#include "local_cluster.h"
#include "server_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTest>
#include <array>
#include <memory>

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

HttpReply getFrom(quint16 port, const QString& path, const QString& access) {
    return send({port, "GET", path, {}, {{"Authorization", "Bearer " + access.toLatin1()}}});
}

// A guest signed in and connected to `port` directly.
struct Guest {
    Session session;
    std::unique_ptr<rt::Player> player;
    QString uid;
};

Guest connectGuest(quint16 port) {
    Guest guest{sessionFrom(send(postTo(port, "/api/v1/guest", {}))), nullptr, {}};
    guest.player =
        std::make_unique<rt::Player>(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port)));
    guest.uid = guest.player->login(guest.session.access);
    return guest;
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

    // Two players on two instances wait for the same time control, are paired and play to mate:
    // each sees every move, the end and the result, and the game is in both histories on every
    // instance.
    void playersOnTwoInstancesPlayToMate() {
        std::array<Guest, 2> guests{connectGuest(m_cluster.instancePort(1)),
                                    connectGuest(m_cluster.instancePort(2))};
        for (const Guest& guest : guests)
            QCOMPARE(guest.uid, guest.session.userId);
        for (const Guest& guest : guests) {
            guest.player->send("mm", QJsonObject{{"tc", "5+3"}, {"opp", "human"}});
            QCOMPARE(guest.player->next("notice")->data.value("c").toString(), "queued");
        }
        std::array<QString, 2> sides;
        QString game;
        for (int i = 0; i < 2; ++i) {
            const auto found = guests[i].player->next("mmf");
            QVERIFY(found);
            QCOMPARE(found->data.value("uid").toString(), guests[1 - i].uid);
            sides[i] = found->data.value("side").toString();
            if (i == 0) game = found->data.value("g").toString();
            QCOMPARE(found->data.value("g").toString(), game);
            QCOMPARE(guests[i].player->next("opp")->data.value("uid").toString(),
                     guests[1 - i].uid);
        }
        QCOMPARE(QSet<QString>(sides.begin(), sides.end()), (QSet<QString>{"w", "b"}));
        rt::Player& white = *guests[sides[0] == "w" ? 0 : 1].player;
        rt::Player& black = *guests[sides[0] == "w" ? 1 : 0].player;

        const QStringList moves{"f2f3", "e7e5", "g2g4", "d8h4"};
        for (int i = 0; i < moves.size(); ++i) {
            rt::Player& mover = i % 2 == 0 ? white : black;
            mover.move(game, moves[i]);
            const auto ok = mover.next("mvok");
            QVERIFY(ok);
            QCOMPARE(rt::movesOf(*ok), moves.mid(0, i + 1));
            for (rt::Player* player : {&white, &black}) {
                std::optional<rt::Message> state;
                // The state sent at the start, and after each earlier move, come first.
                do {
                    state = player->next("state");
                    QVERIFY(state);
                } while (rt::movesOf(*state).size() < i + 1);
                QCOMPARE(rt::movesOf(*state), moves.mid(0, i + 1));
            }
        }
        for (rt::Player* player : {&white, &black}) {
            const auto end = player->next("end");
            QVERIFY(end);
            QCOMPARE(end->game, game);
            QCOMPARE(end->data.value("res").toString(), "0-1");
            QCOMPARE(end->data.value("rsn").toString(), "checkmate");
        }
        for (int i = 0; i < 2; ++i)
            for (int instance = 1; instance <= 3; ++instance) {
                const QJsonArray history = getFrom(m_cluster.instancePort(instance),
                                                   "/api/v1/me/games", guests[i].session.access)
                                               .at("games")
                                               .toArray();
                QCOMPARE(history.size(), 1);
                const QJsonObject entry = history.first().toObject();
                QCOMPARE(entry.value("id").toString(), game);
                QCOMPARE(entry.value("opponent_id").toString(), guests[1 - i].uid);
                QCOMPARE(entry.value("result").toString(), sides[i] == "b" ? "win" : "loss");
                QCOMPARE(entry.value("end_reason").toString(), "checkmate");
            }
    }
};

QTEST_GUILESS_MAIN(ClusterTest)
#include "cluster_test.moc"
