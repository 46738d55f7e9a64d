/*
 * Tests the service end to end against real brevane-server processes over WebSocket and REST.
 * Scripted Players log in with guest tokens and send typed frames ("mm", "mv", "rs", "abt"…). Each
 * test then waits for the expected frame types with next() and checks their fields. pairUp() makes
 * a human pairing sorted by colour, and restCall() checks histories, ratings and account deletion
 * over HTTP. Three shared servers with different flags start once in initTestCase(). Tests that
 * kill, restart or time a service start their own ServerProcess, so the shared ones keep running.
 */
#include "rt_test_support.h"
#include "stalled_reader.h"

#include <QDir>
#include <QFile>
#include <chess/game.h>
#include <chess/notation.h>

using rt::Message;
using rt::Player;
using rt::ServerProcess;

namespace {

// Two players paired by human matchmaking, sorted by colour.
struct Pairing {
    // After pairUp() these hold the players by the colour the service gave them, not by order of
    // login.
    std::unique_ptr<Player> white;
    std::unique_ptr<Player> black;
    QString whiteUid;
    QString blackUid;
    // Tokens are kept to reconnect as the same user after a drop or restart, and for REST calls.
    QString whiteToken;
    QString blackToken;
    QString game;
};

// Logs in two guests and queues each for a human game in turn. Each request must draw a notice
// before the next is sent. Returns nullopt if a login, a notice or a pairing is missing, or if the
// two "mmf" frames name different games. If the first player was given Black, the pairs are
// swapped so that p.white always plays White.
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

// Returns "no end" when no end frame arrives, so a QCOMPARE against a result fails with a readable
// value. `reason`, when given, receives the end frame's "rsn".
QString endOf(Player& player, QString* reason = nullptr) {
    const auto end = player.next("end");
    if (!end) return QStringLiteral("no end");
    if (reason) *reason = end->data.value("rsn").toString();
    return end->data.value("res").toString();
}

// A REST request to `server` with `token` as bearer; the status and the JSON answer.
std::pair<int, QJsonObject> restCall(ServerProcess& server, const QByteArray& method,
                                     const QString& path, const QString& token,
                                     const QJsonObject& body = {}) {
    // Each call uses its own manager, and the reply is deleted when the function returns.
    QNetworkAccessManager manager;
    QNetworkRequest request(
        QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server.port()).arg(path)));
    request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    // sendCustomRequest carries any verb (GET, DELETE) the same way. The JSON body, "{}" when
    // empty, is sent even with GET.
    std::unique_ptr<QNetworkReply> reply(
        manager.sendCustomRequest(request, method, QJsonDocument(body).toJson()));
    // A timeout gives status 0 and an empty object, which fails any status comparison in the
    // tests.
    if (!QTest::qWaitFor([&] { return reply->isFinished(); }, rt::waitMs)) return {0, {}};
    // A body that is not a JSON object reads as an empty object.
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
            QJsonDocument::fromJson(reply->readAll()).object()};
}

} // namespace

class RealtimeServiceTest : public QObject {
    Q_OBJECT

    // Real clocks; pings every 300 ms so that silence is noticed within a test.
    ServerProcess m_server{{"--ping-ms", "300"}};
    // Game clocks twenty times faster: "1+0" lasts 3 s a side, a first move is due in 1.5 s.
    ServerProcess m_quick{{"--clock-scale", "0.05"}};
    // A small allowance of unread output per connection.
    ServerProcess m_tight{{"--ws-output-limit", "8192"}};

private slots:
    // All three servers must run before any slot; a failure here ends the whole test case.
    void initTestCase() {
        QVERIFY(m_server.start());
        QVERIFY(m_quick.start());
        QVERIFY(m_tight.start());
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
        // Only the "version" row sends protocol version 2. The "none" row sends no "tok" at all.
        QJsonObject hello{{"v", what == "version" ? 2 : 1}};
        // The forged token keeps the real token's length and all but its last four characters.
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
        // A refused hello also closes the connection, and no welcome is ever sent.
        QVERIFY(player.waitClosed());
        QVERIFY(!player.untakenTypes().contains("welcome"));
    }

    // Whatever a client sends, the connection keeps working and answers with defined codes.
    void hostileFramesGetDefinedAnswers() {
        const QString token = m_server.guestToken();
        Player player(m_server.wsUrl());
        QVERIFY(player.opened());
        player.send("mm", QJsonObject{{"tc", "3+0"}});
        // Any request before hello is answered with hello_first.
        QCOMPARE(player.next("err")->data.value("c").toString(), "hello_first");
        player.send("hello", QJsonObject{{"v", 1}, {"tok", token}});
        QVERIFY(player.next("welcome"));

        // Malformed frames follow: text that is not JSON, a JSON array, an envelope without a
        // type, an empty type, a type only the service sends, and an unknown type.
        player.sendRaw("not json");
        player.sendRaw("[1,2,3]");
        player.sendRaw(R"({"i":1,"d":{}})");
        player.sendRaw(R"({"t":"","d":{}})");
        player.sendRaw(R"({"t":"welcome","d":{}})");
        player.sendRaw(R"({"t":"nonsense","d":{}})");
        // An oversized field of 16 384 characters, then two deeply nested frames, then a binary
        // frame.
        player.sendRaw(
            QStringLiteral(R"({"t":"mm","d":{"tc":"%1"}})").arg(QString(16384, QLatin1Char('x'))));
        player.sendRaw(QString(200, QLatin1Char('[')) + QString(200, QLatin1Char(']')));
        player.sendRaw(QStringLiteral(R"({"t":"mm","d":{"x":%1%2}})")
                           .arg(QString(40, QLatin1Char('[')), QString(40, QLatin1Char(']'))));
        player.sendBinary(QByteArray(64, '\1'));
        // "4+0" is not accepted as a time control, and a string "rmin" is rejected as well.
        player.send("mm", QJsonObject{{"tc", "4+0"}});
        QCOMPARE(player.next("err")->data.value("c").toString(), "bad_request");
        player.send("mm", QJsonObject{{"tc", "3+0"}, {"rmin", "low"}});
        QCOMPARE(player.next("err")->data.value("c").toString(), "bad_request");
        // A move or request naming an unknown game is answered as if that game had ended.
        player.move("nosuchgame", "e2e4");
        QCOMPARE(player.next("mvrej")->data.value("c").toString(), "game_over");
        player.send("rs", {}, "nosuchgame");
        QCOMPARE(player.next("err")->data.value("c").toString(), "game_over");
        player.send("res", QJsonObject{{"g", "nosuchgame"}});
        QCOMPARE(player.next("err")->data.value("c").toString(), "game_over");

        // Queuing and then cancelling must leave no reply except the queued notice.
        player.send("mm", QJsonObject{{"tc", "30+20"}, {"opp", "human"}});
        QCOMPARE(player.next("notice")->data.value("c").toString(), "queued");
        player.send("mmx");
        // Apart from stats and ping, nothing received may be left untaken, so every frame sent
        // above drew exactly the answers taken here.
        QStringList left = player.untakenTypes();
        left.removeAll("stats");
        left.removeAll("ping");
        QCOMPARE(left, QStringList());

        // A burst far above what a person sends is cut off with one error.
        for (int i = 0; i < 200; ++i)
            player.send("pong", QJsonObject{{"seq", i}});
        QCOMPARE(player.next("err")->data.value("c").toString(), "rate_limited");
        // The rate limit answers with an error but keeps the socket open.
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
            const QString opponentUid = player == &white ? pairing->blackUid : pairing->whiteUid;
            QCOMPARE(opp->data.value("uid").toString(), opponentUid);
            // The name to show beside the id: the opponent's username.
            QVERIFY(opp->data.value("name").toString().startsWith("guest_"));
            QCOMPARE(opp->data.value("name").toString(), m_server.username(opponentUid));
            // Both new guests are expected at rating 1500.
            QCOMPARE(opp->data.value("rtg").toInt(), 1500);
            const auto state = player->next("state");
            // The first state is the standard start position, as produced by a default
            // chess::Position.
            QCOMPARE(state->data.value("st").toObject().value("fen").toString(),
                     QString::fromStdString(chess::Position().fen()));
        }
        // A second matchmaking request during a game is refused with in_game.
        white.send("mm", QJsonObject{{"tc", "3+0"}});
        QCOMPARE(white.next("err")->data.value("c").toString(), "in_game");

        black.move(g, "e7e5"); // out of turn
        auto rejected = black.next("mvrej");
        QCOMPARE(rejected->data.value("c").toString(), "illegal_move");
        // The rejection carries the state, showing that it is White's turn; a separate state frame
        // follows.
        QCOMPARE(rejected->data.value("st").toObject().value("turn").toString(), "w");
        QVERIFY(black.next("state"));

        qint64 lastSeq = 0;
        // Fool's mate: after Qh4 White is checkmated, so the game ends 0-1.
        const QStringList moves{"f2f3", "e7e5", "g2g4", "d8h4"};
        for (int i = 0; i < moves.size(); ++i) {
            Player& mover = i % 2 == 0 ? white : black;
            // At Black's first turn, White's chat reaches Black as "qcm" with White's uid, and an
            // illegal move draws mvrej plus a fresh state before the real move.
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
            // The mover's mvok carries the state with all i + 1 moves played so far.
            QCOMPARE(
                mover.next("mvok")->data.value("st").toObject().value("moves").toArray().size(),
                i + 1);
            for (Player* player : {&white, &black}) {
                const auto state = player->next("state");
                QVERIFY(state);
                QCOMPARE(rt::movesOf(*state), moves.mid(0, i + 1));
                if (player == &white) {
                    // White's state frames must carry a strictly increasing "seq".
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
        // After the end, moves are refused as game_over.
        white.move(g, "e2e4");
        QCOMPARE(white.next("mvrej")->data.value("c").toString(), "game_over");
    }

    // Each row: moves, draw offers and answers, and resignations by "w" or "b", in order.
    void drawOffersAndResignation_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("reason");
        QTest::newRow("white resigns") << QStringList{"w rs"} << "0-1"
                                       << "resign";
        QTest::newRow("offer accepted") << QStringList{"w dro", "b dra"} << "1/2-1/2"
                                        << "draw_agreed";
        QTest::newRow("offers crossing agree") << QStringList{"b dro", "w dro"} << "1/2-1/2"
                                               << "draw_agreed";
        QTest::newRow("offer declined, then black resigns")
            << QStringList{"w dro", "b drd", "b rs"} << "1-0"
            << "resign";
        QTest::newRow("a move instead of an answer declines the offer")
            << QStringList{"w e2e4", "w dro", "b e7e5", "b dra", "b rs"} << "1-0"
            << "resign";
        QTest::newRow("the offer stands over the offerer's own move")
            << QStringList{"w dro", "w e2e4", "b dra"} << "1/2-1/2"
            << "draw_agreed";
    }
    void drawOffersAndResignation() {
        QFETCH(QStringList, steps);
        QFETCH(QString, result);
        QFETCH(QString, reason);
        auto pairing = pairUp(m_server, "5+3");
        QVERIFY(pairing);
        const QString g = pairing->game;
        QString offerBy; // the side whose offer stands
        for (const QString& step : steps) {
            const QStringList parts = step.split(' ');
            Player& actor = parts[0] == "w" ? *pairing->white : *pairing->black;
            Player& other = parts[0] == "w" ? *pairing->black : *pairing->white;
            // Every move in the rows has four letters; every other action has fewer.
            if (parts[1].size() == 4) {
                actor.move(g, parts[1]);
                QVERIFY(actor.next("mvok"));
                // A move by the side facing a standing offer declines it, and both players get
                // draw_declined.
                if (!offerBy.isEmpty() && offerBy != parts[0]) {
                    for (Player* player : {&actor, &other}) {
                        const auto notice = player->next("notice");
                        QVERIFY(notice);
                        QCOMPARE(notice->data.value("c").toString(), "draw_declined");
                    }
                    offerBy.clear();
                }
                continue;
            }
            // offerBy is updated before sending, so a crossing offer replaces the earlier one.
            if (parts[1] == "dro") offerBy = parts[0];
            if (parts[1] == "dra" || parts[1] == "drd") offerBy.clear();
            actor.send(parts[1], {}, g);
            // An offer that is the row's last step ends the game instead. In "offers crossing
            // agree", White's dro meets Black's standing offer, so no draw_offered notice is
            // expected and the game ends draw_agreed.
            if (parts[1] == "dro" && step != steps.last()) {
                for (Player* player : {&actor, &other})
                    QCOMPARE(player->next("notice")->data.value("c").toString(), "draw_offered");
            }
            if (parts[1] == "drd")
                QCOMPARE(other.next("notice")->data.value("c").toString(), "draw_declined");
        }
        for (Player* player : {pairing->white.get(), pairing->black.get()}) {
            QString why;
            QCOMPARE(endOf(*player, &why), result);
            QCOMPARE(why, reason);
        }
        // A resignation after the end is refused as game_over.
        pairing->white->send("rs", {}, g);
        QCOMPARE(pairing->white->next("err")->data.value("c").toString(), "game_over");
    }

    // A game called off before both sides have moved ends for both as aborted, unrated and out
    // of both histories; once both have moved it can only be resigned, which is rated.
    void abortBeforeBothHaveMoved_data() {
        QTest::addColumn<QStringList>("moves");
        QTest::addColumn<QString>("by");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("white, before any move") << QStringList{} << "w" << true;
        QTest::newRow("black, before any move") << QStringList{} << "b" << true;
        QTest::newRow("black, after white's first move") << QStringList{"e2e4"} << "b" << true;
        QTest::newRow("white, after its own first move") << QStringList{"e2e4"} << "w" << true;
        QTest::newRow("refused once both have moved")
            << QStringList{"e2e4", "e7e5"} << "w" << false;
    }
    // Ratings of both players are saved first, so the test can check whether the ending was rated.
    void abortBeforeBothHaveMoved() {
        QFETCH(QStringList, moves);
        QFETCH(QString, by);
        QFETCH(bool, allowed);
        auto pairing = pairUp(m_server, "5+3");
        QVERIFY(pairing);
        const QString g = pairing->game;
        // Index 0 is White and index 1 is Black, here and in the loops below.
        const QString tokens[] = {pairing->whiteToken, pairing->blackToken};
        QJsonObject ratingsBefore[2];
        for (int i = 0; i < 2; ++i) {
            const auto [status, ratings] =
                restCall(m_server, "GET", "/api/v1/me/ratings", tokens[i]);
            QCOMPARE(status, 200);
            ratingsBefore[i] = ratings;
        }
        for (int i = 0; i < moves.size(); ++i) {
            Player& mover = i % 2 == 0 ? *pairing->white : *pairing->black;
            mover.move(g, moves[i]);
            QVERIFY(mover.next("mvok"));
        }
        Player& actor = by == "w" ? *pairing->white : *pairing->black;
        actor.send("abt", {}, g);
        // When aborting is refused, the actor resigns, so the rated, recorded path is checked
        // instead.
        if (!allowed) {
            QCOMPARE(actor.next("err")->data.value("c").toString(), "illegal_move");
            actor.send("rs", {}, g);
        }
        for (Player* player : {pairing->white.get(), pairing->black.get()}) {
            QString why;
            const QString result = endOf(*player, &why);
            QCOMPARE(why, allowed ? "aborted" : "resign");
            // The refused case checks only the reason, since the result depends on who resigned.
            if (allowed) QCOMPARE(result, "*");
        }
        for (int i = 0; i < 2; ++i) {
            const auto [status, history] = restCall(m_server, "GET", "/api/v1/me/games", tokens[i]);
            QCOMPARE(status, 200);
            QCOMPARE(history.value("games").toArray().size(), allowed ? 0 : 1);
            const auto ratings = restCall(m_server, "GET", "/api/v1/me/ratings", tokens[i]).second;
            // Ratings are unchanged exactly when the abort was allowed.
            QCOMPARE(ratings == ratingsBefore[i], allowed);
        }
        // Once ended, even an abort is refused as game_over.
        actor.send("abt", {}, g);
        QCOMPARE(actor.next("err")->data.value("c").toString(), "game_over");
    }

    void clocksEndGames_data() {
        QTest::addColumn<QStringList>("moves");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no first move") << QStringList{} << "*"
                                       << "aborted";
        QTest::newRow("black's first move never comes") << QStringList{"e2e4"} << "*"
                                                        << "aborted";
        QTest::newRow("white's flag falls") << QStringList{"e2e4", "e7e5"} << "0-1"
                                            << "timeout";
    }
    // On m_quick, "1+0" gives 3 s a side and 1.5 s for a first move. A game with a missing first
    // move is aborted, while one where both have moved and White stalls ends in timeout.
    void clocksEndGames() {
        QFETCH(QStringList, moves);
        QFETCH(QString, result);
        QFETCH(QString, reason);
        auto pairing = pairUp(m_quick, "1+0");
        QVERIFY(pairing);
        for (int i = 0; i < moves.size(); ++i) {
            Player& mover = i % 2 == 0 ? *pairing->white : *pairing->black;
            mover.move(pairing->game, moves[i]);
            QVERIFY(mover.next("mvok"));
        }
        QString why;
        // Black's end frame is checked, and White must also receive a final state.
        QCOMPARE(endOf(*pairing->black, &why), result);
        QCOMPARE(why, reason);
        const auto final = pairing->white->next("state");
        QVERIFY(final);
    }

    void botPlaysToTheEnd_data() {
        QTest::addColumn<QString>("opponent");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("rating");
        // Level 1 is expected at rating 400, level 3 at rating 1000.
        QTest::newRow("bot at level 1") << "bot" << 1 << 400;
        QTest::newRow("anyone, nobody waiting: the bot") << "any" << 3 << 1000;
    }
    void botPlaysToTheEnd() {
        QFETCH(QString, opponent);
        QFETCH(int, level);
        QFETCH(int, rating);
        Player player(m_quick.wsUrl());
        QVERIFY(!player.login(m_quick.guestToken()).isEmpty());
        player.send("mm", QJsonObject{{"tc", "1+0"}, {"opp", opponent}, {"blv", level}});
        // With opp "any", the player is queued first and turns to the bot because nobody else
        // waits.
        if (opponent == "any")
            QCOMPARE(player.next("notice")->data.value("c").toString(), "queued");
        const auto found = player.next("mmf");
        QVERIFY(found);
        QCOMPARE(found->data.value("uid").toString(), "bot");
        const auto opp = player.next("opp");
        QVERIFY(opp);
        QCOMPARE(opp->data.value("rtg").toInt(), rating);
        // The client names the bot itself: the frame carries no name for it.
        QVERIFY(!opp->data.contains("name"));
        const QString mySide = found->data.value("side").toString();
        // Plays the first legal move whenever it is our turn, until the game ends.
        int bot = 0;
        // Every state with the bot to move counts in `bot`, so bot > 0 shows that the bot's turns
        // came around. A state that is no longer active, or a position without legal moves, ends
        // the loop.
        while (!player.untakenTypes().contains("end")) {
            const auto state = player.next("state");
            QVERIFY(state);
            const QJsonObject st = state->data.value("st").toObject();
            if (st.value("st").toString() != "active") break;
            if (st.value("turn").toString() != mySide) {
                ++bot;
                continue;
            }
            chess::Game game;
            QVERIFY(game.loadFen(st.value("fen").toString().toStdString()));
            const auto legal = game.legalMoves();
            if (legal.empty()) break;
            player.move(found->game, QString::fromStdString(chess::moveToUci(legal.front())));
        }
        QVERIFY(bot > 0);
        QString why;
        // The game must end with some result and some reason, whatever they are.
        QVERIFY(!endOf(player, &why).isEmpty());
        QVERIFY(!why.isEmpty());
    }

    // Black's account is deleted mid-game. Either the service deletes it (its game ends at once
    // as Black's resignation, its sockets close) or it is gone by the time the game ends; in both
    // the game stays in White's history, against a deleted player, and White is rated.
    void deletedAccountLeavesTheGameToTheOpponent_data() {
        QTest::addColumn<bool>("throughTheService");
        QTest::newRow("deleted by its player") << true;
        QTest::newRow("gone when the game ends") << false;
    }
    // Both sides move first, so the game counts and is rated.
    void deletedAccountLeavesTheGameToTheOpponent() {
        QFETCH(bool, throughTheService);
        auto pairing = pairUp(m_server, "5+3");
        QVERIFY(pairing);
        const QString g = pairing->game;
        pairing->white->move(g, "e2e4");
        QVERIFY(pairing->white->next("mvok"));
        pairing->black->move(g, "e7e5");
        QVERIFY(pairing->black->next("mvok"));

        // The test reads and changes the service's database directly.
        const DatabaseUrl dbPath = m_server.database();
        const qint64 blackId = pairing->blackUid.toLongLong();
        if (throughTheService) {
            QString username;
            {
                Database db(dbPath);
                username = AccountStore(db).find(blackId)->username;
            }
            QCOMPARE(restCall(m_server, "DELETE", "/api/v1/me", pairing->blackToken,
                              {{"username", username}})
                         .first,
                     204);
            // Black's open socket is told auth_invalid and closed.
            const auto refused = pairing->black->next("err");
            QVERIFY(refused);
            QCOMPARE(refused->data.value("c").toString(), "auth_invalid");
            QVERIFY(pairing->black->waitClosed());
        } else {
            {
                Database db(dbPath);
                // The account row is removed behind the service's back; Black's resignation then
                // ends the game with the account gone.
                db.exec("DELETE FROM users WHERE id = ?", {blackId});
            }
            pairing->black->send("rs", {}, g);
        }
        QString reason;
        QCOMPARE(endOf(*pairing->white, &reason), "1-0");
        QCOMPARE(reason, "resign");

        const auto [status, history] =
            restCall(m_server, "GET", "/api/v1/me/games", pairing->whiteToken);
        QCOMPARE(status, 200);
        const QJsonArray games = history.value("games").toArray();
        QCOMPARE(games.size(), 1);
        const QJsonObject entry = games[0].toObject();
        QCOMPARE(entry.value("id").toString(), g);
        // The deleted opponent appears as "[deleted]" with a null id, while White's win is still
        // rated.
        QCOMPARE(entry.value("opponent_name").toString(), "[deleted]");
        QVERIFY(entry.value("opponent_id").isNull());
        QCOMPARE(entry.value("result").toString(), "win");
        QVERIFY(entry.value("rating_delta").toInt() > 0);
        Database db(dbPath);
        // The ended game no longer has a row in live_games.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM live_games WHERE id = ?", {g}).toInt(), 0);
    }

    // A player who drops comes back with "res"; of two connections the newest plays.
    void dropAndResume() {
        auto pairing = pairUp(m_server, "10+0");
        QVERIFY(pairing);
        const QString g = pairing->game;
        pairing->white->move(g, "e2e4");
        QVERIFY(pairing->white->next("mvok"));
        // White drops after its move, and Black moves while White is away.
        pairing->white->close();
        QVERIFY(pairing->white->waitClosed());
        pairing->black->move(g, "e7e5");
        QVERIFY(pairing->black->next("mvok"));

        Player back(m_server.wsUrl());
        QVERIFY(back.opened());
        // The welcome frame names White's unfinished game and side, so a client knows what to
        // resume.
        back.send("hello", QJsonObject{{"v", 1}, {"tok", pairing->whiteToken}});
        const auto welcome = back.next("welcome");
        QCOMPARE(welcome->data.value("g").toString(), g);
        QCOMPARE(welcome->data.value("side").toString(), QString("w"));
        back.send("res", QJsonObject{{"g", g}, {"seq", 2}});
        QCOMPARE(back.next("opp")->data.value("uid").toString(), pairing->blackUid);
        QCOMPARE(rt::movesOf(*back.next("state")), (QStringList{"e2e4", "e7e5"}));

        // A second connection for Black receives the state after g1f3 and may move. The first
        // connection gets no mvok for that move.
        Player secondBlack(m_server.wsUrl());
        QCOMPARE(secondBlack.login(pairing->blackToken), pairing->blackUid);
        back.move(g, "g1f3");
        QCOMPARE(rt::movesOf(*secondBlack.next("state")), (QStringList{"e2e4", "e7e5", "g1f3"}));
        secondBlack.move(g, "b8c6");
        QVERIFY(secondBlack.next("mvok"));
        QVERIFY(!pairing->black->untakenTypes().contains("mvok"));
    }

    // A change of the release file is announced to every connected player, naming the platform
    // only when the release is for exactly one.
    void releaseIsAnnounced_data() {
        QTest::addColumn<QByteArray>("platforms");
        QTest::addColumn<QString>("plat");
        QTest::newRow("one platform") << QByteArray(R"(["macos"])") << "macos";
        // For two platforms or for null, "plat" comes back empty.
        QTest::newRow("two platforms") << QByteArray(R"(["macos","linux"])") << "";
        QTest::newRow("every platform") << QByteArray("null") << "";
    }

    void releaseIsAnnounced() {
        QFETCH(QByteArray, platforms);
        QFETCH(QString, plat);
        Player player(m_server.wsUrl());
        QVERIFY(!player.login(m_server.guestToken()).isEmpty());
        // Writing release.json in the data directory is the change the service must notice and
        // announce as "ver".
        QFile release(QDir(m_server.dataDir()).filePath("release.json"));
        QVERIFY(release.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The bytes are concatenated as given, so "null" yields "platforms":null.
        release.write(R"({"version":"9.9.9","build":999,"platforms":)" + platforms + "}");
        release.close();
        const auto notice = player.next("ver");
        QVERIFY(notice);
        QCOMPARE(notice->data.value("plat").toString(), plat);
    }

    // Without pongs or any other frame, the service closes the connection.
    void silentConnectionIsClosed() {
        Player talker(m_server.wsUrl());
        Player silent(m_server.wsUrl());
        QVERIFY(!talker.login(m_server.guestToken()).isEmpty());
        // This player neither answers pings nor sends anything, while the other answers as usual.
        silent.setAnswerPings(false);
        QVERIFY(!silent.login(m_server.guestToken()).isEmpty());
        const auto first = talker.next("ping");
        const auto second = talker.next("ping");
        QVERIFY(first && second);
        // Pings come every 300 ms on m_server, with rising "seq".
        QVERIFY(second->data.value("seq").toInteger() > first->data.value("seq").toInteger());
        QVERIFY(silent.waitClosed());
        QVERIFY(!talker.closed());
    }

    // A game goes on after the service restarts; the time it was down is not charged.
    void gameSurvivesRestart() {
        // This test kills its server, so it starts its own.
        ServerProcess server;
        QVERIFY(server.start());
        auto pairing = pairUp(server, "10+0");
        QVERIFY(pairing);
        const QString g = pairing->game;
        const QStringList moves{"e2e4", "e7e5", "g1f3"};
        for (int i = 0; i < moves.size(); ++i) {
            Player& mover = i % 2 == 0 ? *pairing->white : *pairing->black;
            mover.move(g, moves[i]);
            QVERIFY(mover.next("mvok"));
        }
        const auto clocks = pairing->black->next("clk");
        QVERIFY(clocks);
        // cb is Black's remaining clock from the "clk" frame after g1f3.
        const qint64 blackLeft = clocks->data.value("cb").toInteger();
        server.kill();
        QVERIFY(pairing->black->waitClosed());
        QVERIFY(server.start());

        Player black(server.wsUrl());
        QVERIFY(black.opened());
        black.send("hello", QJsonObject{{"v", 1}, {"tok", pairing->blackToken}});
        const auto welcome = black.next("welcome");
        QCOMPARE(welcome->data.value("g").toString(), g);
        QCOMPARE(welcome->data.value("side").toString(), QString("b"));
        black.send("res", QJsonObject{{"g", g}});
        const auto state = black.next("state");
        QCOMPARE(rt::movesOf(*state), moves);
        // 250 ms of slack is allowed. Example: 600000 before the kill must read at least 599750
        // after the restart.
        QVERIFY(state->data.value("st").toObject().value("cb").toInteger() >= blackLeft - 250);
        black.move(g, "b8c6");
        QVERIFY(black.next("mvok"));
    }

    // A game that ended while a player was away still ends on that player's screen after the
    // service restarted and forgot it: a resume or a move is answered with the stored end. A
    // player who was not in it learns nothing of it.
    void endedGameIsAnsweredAfterRestart() {
        ServerProcess server;
        QVERIFY(server.start());
        auto pairing = pairUp(server, "10+0");
        QVERIFY(pairing);
        const QString g = pairing->game;
        pairing->white->move(g, "e2e4");
        QVERIFY(pairing->white->next("mvok"));
        // White is away when Black resigns, so White never saw the end.
        pairing->white->close();
        QVERIFY(pairing->white->waitClosed());
        pairing->black->send("rs", {}, g);
        QString liveReason;
        QCOMPARE(endOf(*pairing->black, &liveReason), QString("1-0"));
        server.kill();
        QVERIFY(pairing->black->waitClosed());
        QVERIFY(server.start());

        // Both a resume and a move, each on a fresh connection, must deliver the stored end. The
        // move is first refused as game_over.
        for (const QString& frame : {QString("res"), QString("mv")}) {
            Player white(server.wsUrl());
            QCOMPARE(white.login(pairing->whiteToken), pairing->whiteUid);
            if (frame == "res") {
                white.send("res", QJsonObject{{"g", g}});
            } else {
                white.move(g, "d2d4");
                QCOMPARE(white.next("mvrej")->data.value("c").toString(), "game_over");
            }
            QString why;
            QCOMPARE(endOf(white, &why), QString("1-0"));
            QCOMPARE(why, liveReason);
        }
        Player stranger(server.wsUrl());
        QVERIFY(!stranger.login(server.guestToken()).isEmpty());
        // A player not in the game is told game_over, with no end frame.
        stranger.send("res", QJsonObject{{"g", g}});
        QCOMPARE(stranger.next("err")->data.value("c").toString(), "game_over");
        QVERIFY(!stranger.untakenTypes().contains("end"));
    }

    // A player whose client stops reading is cut off once what the service holds for it passes
    // the allowance; the opponent, who reads, goes on receiving.
    void connectionThatStopsReadingIsCutOff() {
        // The StalledReader sends on a raw socket and does not read what comes back. m_tight
        // limits unread output to 8192 bytes.
        rt::StalledReader stalled;
        QVERIFY(stalled.open(m_tight.port()));
        const auto json = [](const QJsonObject& envelope) {
            return QJsonDocument(envelope).toJson(QJsonDocument::Compact);
        };
        QVERIFY(
            stalled.sendText(json({{"t", "hello"},
                                   {"i", 1},
                                   {"d", QJsonObject{{"v", 1}, {"tok", m_tight.guestToken()}}}})));
        // hello and mm use ids 1 and 2, so later frames number from 3.
        QVERIFY(stalled.sendText(
            json({{"t", "mm"}, {"i", 2}, {"d", QJsonObject{{"tc", "30+0"}, {"opp", "human"}}}})));
        Player reader(m_tight.wsUrl());
        QVERIFY(!reader.login(m_tight.guestToken()).isEmpty());
        reader.send("mm", QJsonObject{{"tc", "30+0"}, {"opp", "human"}});
        const auto found = reader.next("mmf");
        QVERIFY(found);
        const QString g = found->game;
        const bool readerIsWhite = found->data.value("side").toString() == "w";

        // Both sides play, the stalled one blindly; each move sends both players the whole
        // game again, so the stalled side's backlog grows with every ply.
        chess::Game game;
        // A fixed seed keeps the random game the same on every run.
        QRandomGenerator pick(7);
        qint64 number = 3;
        bool cutOff = false;
        bool playing = true; // until the game ends or the two sides no longer agree on it
        // Up to 400 plies, stopping as soon as a send from the stalled side fails.
        for (int ply = 0; ply < 400 && !cutOff; ++ply) {
            std::string uci;
            if (playing && !game.isGameOver()) {
                const auto legal = game.legalMoves();
                uci = chess::moveToUci(legal[pick.bounded(static_cast<int>(legal.size()))]);
            }
            // The side to move in the local game decides whose turn it is.
            const bool readersTurn = (game.sideToMove() == chess::Color::White) == readerIsWhite;
            if (uci.empty() || readersTurn) {
                // After the game, or on the reader's turn: an illegal move by the stalled
                // side still earns it a refusal and the whole state.
                if (!uci.empty()) {
                    reader.move(g, QString::fromStdString(uci));
                    // No mvok within 2 s means the two sides no longer agree on the game, and
                    // moves stop.
                    playing = reader.next("mvok", 2000).has_value();
                    game.makeMove(uci);
                }
                // A failed send means the service has cut the connection.
                cutOff =
                    !stalled.sendText(json({{"t", "mv"},
                                            {"i", number++},
                                            {"g", g},
                                            {"d", QJsonObject{{"from", "e2"}, {"to", "e7"}}}}));
            } else {
                // A UCI string is split into from, to and promotion: "e7e8q" gives e7, e8 and "q",
                // and a four-letter move gives an empty promotion.
                cutOff = !stalled.sendText(
                    json({{"t", "mv"},
                          {"i", number++},
                          {"g", g},
                          {"d", QJsonObject{{"from", QString::fromStdString(uci.substr(0, 2))},
                                            {"to", QString::fromStdString(uci.substr(2, 2))},
                                            {"promo", QString::fromStdString(uci.substr(4))}}}}));
                game.makeMove(uci);
                // Paced by the reader, so that the stalled side stays within its move rate.
                playing = reader.next("state", 2000).has_value();
            }
            // 30 ms pass between plies, and none once the connection is cut off.
            QTest::qWait(cutOff ? 0 : 30);
        }
        // Once cut off, the service answers whatever the client still sends with a reset.
        QVERIFY(QTest::qWaitFor(
            [&] {
                // Pongs are sent until a send fails, for at most 5 s; the assignment records the
                // cut-off.
                return cutOff || (cutOff = !stalled.sendText(json({{"t", "pong"}})));
            },
            5000));
        // The opponent's connection stays open throughout.
        QVERIFY(!reader.closed());
    }
};

QTEST_GUILESS_MAIN(RealtimeServiceTest)
#include "realtime_service_test.moc"
