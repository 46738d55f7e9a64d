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

std::unique_ptr<rt::Player> connectTo(quint16 port) {
    return std::make_unique<rt::Player>(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port)));
}

Guest connectGuest(quint16 port) {
    Guest guest{sessionFrom(send(postTo(port, "/api/v1/guest", {}))), connectTo(port), {}};
    guest.uid = guest.player->login(guest.session.access);
    return guest;
}

// Two guests, on the instances `first` and `second`, paired for a game.
struct Pairing {
    std::array<Guest, 2> guests;
    QString game;
    int white = 0; // which of the guests plays white

    Guest& whiteGuest() { return guests[white]; }
    Guest& blackGuest() { return guests[1 - white]; }
};

// The second request is the one that finds the first waiting.
std::optional<Pairing> pairOn(quint16 first, quint16 second, const QString& timeControl) {
    Pairing pairing{{connectGuest(first), connectGuest(second)}, {}, 0};
    for (Guest& guest : pairing.guests) {
        if (guest.uid != guest.session.userId) return std::nullopt;
        guest.player->send("mm", QJsonObject{{"tc", timeControl}, {"opp", "human"}});
        const auto queued = guest.player->next("notice");
        if (!queued || queued->data.value("c").toString() != "queued") return std::nullopt;
    }
    std::array<QString, 2> sides;
    for (int i = 0; i < 2; ++i) {
        const auto found = pairing.guests[i].player->next("mmf");
        const auto opponent = pairing.guests[i].player->next("opp");
        if (!found || !opponent) return std::nullopt;
        if (found->data.value("uid").toString() != pairing.guests[1 - i].uid ||
            opponent->data.value("uid").toString() != pairing.guests[1 - i].uid)
            return std::nullopt;
        sides[i] = found->data.value("side").toString();
        if (i == 0) pairing.game = found->data.value("g").toString();
        if (found->data.value("g").toString() != pairing.game) return std::nullopt;
    }
    if (QSet<QString>(sides.begin(), sides.end()) != QSet<QString>{"w", "b"}) return std::nullopt;
    pairing.white = sides[0] == "w" ? 0 : 1;
    return pairing;
}

// Plays `moves` from the game's ply `from` on, each checked: the mover's "mvok" and a "state"
// with every move so far for both players. The last "mvok".
std::optional<rt::Message> play(rt::Player& white, rt::Player& black, const QString& game,
                                const QStringList& moves, int from) {
    std::optional<rt::Message> ok;
    for (int i = from; i < moves.size(); ++i) {
        rt::Player& mover = i % 2 == 0 ? white : black;
        mover.move(game, moves[i]);
        ok = mover.next("mvok");
        if (!ok || rt::movesOf(*ok) != moves.mid(0, i + 1)) return std::nullopt;
        for (rt::Player* player : {&white, &black}) {
            std::optional<rt::Message> state;
            // States sent before this move come first.
            do {
                state = player->next("state");
                if (!state) return std::nullopt;
            } while (rt::movesOf(*state).size() < i + 1);
            if (rt::movesOf(*state) != moves.mid(0, i + 1)) return std::nullopt;
        }
    }
    return ok;
}

const QStringList foolsMate{"f2f3", "e7e5", "g2g4", "d8h4"};
} // namespace

class ClusterTest : public QObject {
    Q_OBJECT

    LocalCluster m_cluster;

private slots:
    void initTestCase() {
        // Pings every 100 ms, so that one comes through the proxy while the test waits.
        // Leases of a second, so that a stopped instance's games are taken over soon.
        switch (m_cluster.start(3, {"--ping-ms", "100", "--broker-lease-ms", "1000"})) {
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

    // Two players on two instances wait for the same time control, are paired, chat, offer
    // draws and play to mate: each sees every message, every move, the end and the result, and
    // the game is in both histories on every instance.
    void playersOnTwoInstancesPlayToMate() {
        auto pairing = pairOn(m_cluster.instancePort(1), m_cluster.instancePort(2), "5+3");
        QVERIFY(pairing);
        rt::Player& white = *pairing->whiteGuest().player;
        rt::Player& black = *pairing->blackGuest().player;
        const QString game = pairing->game;
        // Quick chat and a declined draw offer, each way: one of the two is forwarded to the
        // game's instance, and its answers come back.
        for (int i = 0; i < 2; ++i) {
            Guest& from = pairing->guests[i];
            rt::Player& to = *pairing->guests[1 - i].player;
            from.player->send("qc", QJsonObject{{"c", "gg"}}, game);
            const auto chat = to.next("qcm");
            QVERIFY(chat);
            QCOMPARE(chat->data.value("from").toString(), from.uid);
            from.player->send("dro", {}, game);
            for (rt::Player* player : {from.player.get(), &to})
                QCOMPARE(player->next("notice")->data.value("c").toString(), "draw_offered");
            to.send("drd", {}, game);
            QCOMPARE(from.player->next("notice")->data.value("c").toString(), "draw_declined");
        }
        QVERIFY(play(white, black, game, foolsMate, 0));
        checkMated(*pairing, {1, 2, 3});
    }

    // The instances that hold the players and the game stop mid-game. Once the game's lease
    // lapses, the instance the players come back through takes the game over from storage: they
    // resume with every move and both clocks as they were, and finish it there. Last, as it
    // ends two instances.
    void aGameGoesOnWhenItsInstancesStop() {
        auto pairing = pairOn(m_cluster.instancePort(1), m_cluster.instancePort(2), "10+0");
        QVERIFY(pairing);
        const auto before = play(*pairing->whiteGuest().player, *pairing->blackGuest().player,
                                 pairing->game, foolsMate.mid(0, 2), 0);
        QVERIFY(before);
        const QJsonObject clocks = before->data.value("st").toObject();

        m_cluster.kill(1);
        m_cluster.kill(2);
        for (Guest& guest : pairing->guests) {
            guest.player = connectTo(m_cluster.instancePort(3));
            QCOMPARE(guest.player->login(guest.session.access), guest.uid);
            guest.player->send("res", QJsonObject{{"g", pairing->game}});
        }
        for (Guest& guest : pairing->guests) {
            const auto state = guest.player->next("state");
            QVERIFY(state);
            const QJsonObject st = state->data.value("st").toObject();
            QCOMPARE(rt::movesOf(*state), foolsMate.mid(0, 2));
            // Black's clock stands; white's ran only from the resumption on.
            QCOMPARE(st.value("cb").toInteger(), clocks.value("cb").toInteger());
            QVERIFY(st.value("cw").toInteger() <= clocks.value("cw").toInteger());
            QVERIFY(st.value("cw").toInteger() > clocks.value("cw").toInteger() - 200);
        }
        QVERIFY(play(*pairing->whiteGuest().player, *pairing->blackGuest().player, pairing->game,
                     foolsMate, 2));
        checkMated(*pairing, {3});
    }

private:
    // Both players saw black mate, and their histories on `instances` show the game with its
    // moves.
    void checkMated(Pairing& pairing, const QList<int>& instances) {
        for (Guest& guest : pairing.guests) {
            const auto end = guest.player->next("end");
            QVERIFY(end);
            QCOMPARE(end->game, pairing.game);
            QCOMPARE(end->data.value("res").toString(), "0-1");
            QCOMPARE(end->data.value("rsn").toString(), "checkmate");
        }
        for (int i = 0; i < 2; ++i)
            for (const int instance : instances) {
                const quint16 port = m_cluster.instancePort(instance);
                const QString access = pairing.guests[i].session.access;
                const QJsonArray history =
                    getFrom(port, "/api/v1/me/games", access).at("games").toArray();
                QCOMPARE(history.size(), 1);
                const QJsonObject entry = history.first().toObject();
                QCOMPARE(entry.value("id").toString(), pairing.game);
                QCOMPARE(entry.value("opponent_id").toString(), pairing.guests[1 - i].uid);
                QCOMPARE(entry.value("result").toString(), i == pairing.white ? "loss" : "win");
                QCOMPARE(entry.value("end_reason").toString(), "checkmate");
                const QJsonArray moves =
                    getFrom(port, "/api/v1/me/games/" + pairing.game, access).at("moves").toArray();
                QCOMPARE(moves.toVariantList(), QVariant(foolsMate).toList());
            }
    }
};

QTEST_GUILESS_MAIN(ClusterTest)
#include "cluster_test.moc"
