#include "rt_test_support.h"

#include <chess/game.h>
#include <chess/notation.h>

using rt::Message;
using rt::Player;
using rt::ServerProcess;

namespace {

// Two players paired by human matchmaking, sorted by colour.
struct Pairing {
    std::unique_ptr<Player> white;
    std::unique_ptr<Player> black;
    QString whiteUid;
    QString blackUid;
    QString whiteToken;
    QString blackToken;
    QString game;
};

std::optional<Pairing> pairUp(ServerProcess& server, const QString& timeControl) {
    Pairing p;
    p.whiteToken = server.guestToken();
    p.blackToken = server.guestToken();
    p.white = std::make_unique<Player>(server.wsUrl());
    p.black = std::make_unique<Player>(server.wsUrl());
    p.whiteUid = p.white->login(p.whiteToken);
    p.blackUid = p.black->login(p.blackToken);
    if (p.whiteUid.isEmpty() || p.blackUid.isEmpty()) return std::nullopt;
    for (Player* player : {p.white.get(), p.black.get()}) {
        player->send("mm", QJsonObject{{"tc", timeControl}, {"opp", "human"}});
        if (!player->next("notice")) return std::nullopt;
    }
    const auto first = p.white->next("mmf");
    const auto second = p.black->next("mmf");
    if (!first || !second || first->game != second->game) return std::nullopt;
    p.game = first->game;
    if (first->data.value("side").toString() == "b") {
        std::swap(p.white, p.black);
        std::swap(p.whiteUid, p.blackUid);
        std::swap(p.whiteToken, p.blackToken);
    }
    return p;
}

QString endOf(Player& player, QString* reason = nullptr) {
    const auto end = player.next("end");
    if (!end) return QStringLiteral("no end");
    if (reason) *reason = end->data.value("rsn").toString();
    return end->data.value("res").toString();
}

} // namespace

class RealtimeServiceTest : public QObject {
    Q_OBJECT

    // Real clocks; pings every 300 ms so that silence is noticed within a test.
    ServerProcess m_server{{"--ping-ms", "300"}};
    // Game clocks twenty times faster: "1+0" lasts 3 s a side, a first move is due in 1.5 s.
    ServerProcess m_quick{{"--clock-scale", "0.05"}};

private slots:
    void initTestCase() {
        QVERIFY(m_server.start());
        QVERIFY(m_quick.start());
    }

    void helloIsRefused_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("code");
        QTest::newRow("no token") << "none"
                                  << "auth_invalid";
        QTest::newRow("forged token") << "forged"
                                      << "auth_invalid";
        QTest::newRow("expired token") << "expired"
                                       << "auth_expired";
        QTest::newRow("other protocol version") << "version"
                                                << "bad_version";
    }
    void helloIsRefused() {
        QFETCH(QString, what);
        QFETCH(QString, code);
        const QString token = m_server.guestToken();
        QVERIFY(!token.isEmpty());
        QJsonObject hello{{"v", what == "version" ? 2 : 1}};
        if (what == "forged") hello.insert("tok", token.left(token.size() - 4) + "AAAA");
        if (what == "version") hello.insert("tok", token);
        if (what == "expired")
            hello.insert("tok", m_server.guestToken(QDateTime::currentDateTimeUtc().addDays(-1)));
        Player player(m_server.wsUrl());
        QVERIFY(player.opened());
        player.send("hello", hello);
        const auto error = player.next("err");
        QVERIFY(error);
        QCOMPARE(error->data.value("c").toString(), code);
        QVERIFY(player.waitClosed());
        QVERIFY(!player.untakenTypes().contains("welcome"));
    }

    // Whatever a client sends, the connection keeps working and answers with defined codes.
    void hostileFramesGetDefinedAnswers() {
        const QString token = m_server.guestToken();
        Player player(m_server.wsUrl());
        QVERIFY(player.opened());
        player.send("mm", QJsonObject{{"tc", "3+0"}});
        QCOMPARE(player.next("err")->data.value("c").toString(), "hello_first");
        player.send("hello", QJsonObject{{"v", 1}, {"tok", token}});
        QVERIFY(player.next("welcome"));

        player.sendRaw("not json");
        player.sendRaw("[1,2,3]");
        player.sendRaw(R"({"i":1,"d":{}})");
        player.sendRaw(R"({"t":"","d":{}})");
        player.sendRaw(R"({"t":"welcome","d":{}})");
        player.sendRaw(R"({"t":"nonsense","d":{}})");
        player.sendRaw(
            QStringLiteral(R"({"t":"mm","d":{"tc":"%1"}})").arg(QString(16384, QLatin1Char('x'))));
        player.sendRaw(QString(200, QLatin1Char('[')) + QString(200, QLatin1Char(']')));
        player.sendRaw(QStringLiteral(R"({"t":"mm","d":{"x":%1%2}})")
                           .arg(QString(40, QLatin1Char('[')), QString(40, QLatin1Char(']'))));
        player.sendBinary(QByteArray(64, '\1'));
        player.send("mm", QJsonObject{{"tc", "4+0"}});
        QCOMPARE(player.next("err")->data.value("c").toString(), "bad_request");
        player.send("mm", QJsonObject{{"tc", "3+0"}, {"rmin", "low"}});
        QCOMPARE(player.next("err")->data.value("c").toString(), "bad_request");
        player.move("nosuchgame", "e2e4");
        QCOMPARE(player.next("mvrej")->data.value("c").toString(), "game_over");
        player.send("rs", {}, "nosuchgame");
        QCOMPARE(player.next("err")->data.value("c").toString(), "game_over");
        player.send("res", QJsonObject{{"g", "nosuchgame"}});
        QCOMPARE(player.next("err")->data.value("c").toString(), "game_over");

        player.send("mm", QJsonObject{{"tc", "30+20"}, {"opp", "human"}});
        QCOMPARE(player.next("notice")->data.value("c").toString(), "queued");
        player.send("mmx");
        QStringList left = player.untakenTypes();
        left.removeAll("stats");
        left.removeAll("ping");
        QCOMPARE(left, QStringList());

        // A burst far above what a person sends is cut off with one error.
        for (int i = 0; i < 200; ++i)
            player.send("pong", QJsonObject{{"seq", i}});
        QCOMPARE(player.next("err")->data.value("c").toString(), "rate_limited");
        QVERIFY(!player.closed());
    }

    void fullGameEndsInMate() {
        auto pairing = pairUp(m_server, "3+0");
        QVERIFY(pairing);
        Player& white = *pairing->white;
        Player& black = *pairing->black;
        const QString g = pairing->game;
        for (Player* player : {&white, &black}) {
            const auto opp = player->next("opp");
            QVERIFY(opp);
            QCOMPARE(opp->data.value("uid").toString(),
                     player == &white ? pairing->blackUid : pairing->whiteUid);
            QCOMPARE(opp->data.value("rtg").toInt(), 1500);
            const auto state = player->next("state");
            QCOMPARE(state->data.value("st").toObject().value("fen").toString(),
                     QString::fromStdString(chess::Position().fen()));
        }
        white.send("mm", QJsonObject{{"tc", "3+0"}});
        QCOMPARE(white.next("err")->data.value("c").toString(), "in_game");

        black.move(g, "e7e5"); // out of turn
        auto rejected = black.next("mvrej");
        QCOMPARE(rejected->data.value("c").toString(), "illegal_move");
        QCOMPARE(rejected->data.value("st").toObject().value("turn").toString(), "w");
        QVERIFY(black.next("state"));

        qint64 lastSeq = 0;
        const QStringList moves{"f2f3", "e7e5", "g2g4", "d8h4"};
        for (int i = 0; i < moves.size(); ++i) {
            Player& mover = i % 2 == 0 ? white : black;
            if (i == 1) {
                white.send("qc", QJsonObject{{"g", g}, {"c", "gg"}}, g);
                const auto chat = black.next("qcm");
                QCOMPARE(chat->data.value("from").toString(), pairing->whiteUid);
                QCOMPARE(chat->data.value("c").toString(), "gg");
                mover.move(g, "e7e1"); // not a legal move
                QCOMPARE(mover.next("mvrej")->data.value("c").toString(), "illegal_move");
                QVERIFY(mover.next("state"));
            }
            mover.move(g, moves[i]);
            QCOMPARE(
                mover.next("mvok")->data.value("st").toObject().value("moves").toArray().size(),
                i + 1);
            for (Player* player : {&white, &black}) {
                const auto state = player->next("state");
                QVERIFY(state);
                QCOMPARE(rt::movesOf(*state), moves.mid(0, i + 1));
                if (player == &white) {
                    QVERIFY(state->data.value("seq").toInteger() > lastSeq);
                    lastSeq = state->data.value("seq").toInteger();
                }
            }
        }
        for (Player* player : {&white, &black}) {
            QString reason;
            QCOMPARE(endOf(*player, &reason), "0-1");
            QCOMPARE(reason, "checkmate");
        }
        white.move(g, "e2e4");
        QCOMPARE(white.next("mvrej")->data.value("c").toString(), "game_over");
    }
};

QTEST_GUILESS_MAIN(RealtimeServiceTest)
#include "realtime_service_test.moc"
