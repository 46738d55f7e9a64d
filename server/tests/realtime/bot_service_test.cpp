// The service's bot against the real brevane-server: it plays the engine's moves in every layout
// the service is run from, refuses the bot when the engine is missing, and keeps to its clock
// when many games ask for it at once.
#include "rt_test_support.h"
#include "support/engine_oracle.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <array>
#include <chess/game.h>
#include <chess/notation.h>

using rt::Message;
using rt::Player;
using rt::ServerProcess;

namespace {

// The first legal move in the rules library's order: what a bot without an engine would play.
QString firstLegalMove(const QString& fen) {
    chess::Game game;
    if (!game.loadFen(fen.toStdString())) return {};
    const auto moves = game.legalMoves();
    return moves.empty() ? QString() : QString::fromStdString(chess::moveToUci(moves.front()));
}

// A folder holding the service as it would be laid out somewhere: `program` is where it is.
struct Layout {
    QTemporaryDir root;
    QString program;
};

// The service binary copied alone into a folder of its own, away from the build tree.
bool copyProgramAlone(Layout& layout) {
    const QDir root(layout.root.path());
    layout.program = root.filePath(QStringLiteral("bin/brevane-server"));
    return root.mkpath(QStringLiteral("bin")) &&
           QFile::copy(QStringLiteral(BREVANE_SERVER_PATH), layout.program);
}

// The service and the engine installed by `cmake --install` under a prefix.
bool install(Layout& layout) {
    for (const char* component : {"server", "engine"}) {
        QProcess cmake;
        cmake.setProcessChannelMode(QProcess::ForwardedChannels);
        cmake.start(QStringLiteral(BREVANE_CMAKE_COMMAND),
                    {"--install", QStringLiteral(BREVANE_BINARY_DIR), "--prefix",
                     layout.root.path(), "--component", QString::fromLatin1(component)});
        if (!cmake.waitForFinished(60000) || cmake.exitCode() != 0) return false;
    }
    layout.program = QDir(layout.root.path()).filePath(QStringLiteral("bin/brevane-server"));
    return QFileInfo(layout.program).isExecutable();
}

// What one scripted player saw of its game against the bot.
struct BotGame {
    std::unique_ptr<Player> player;
    QString game;
    QString side;
    QString result;
    QString reason;
    QString turn; // the side to move in the last state seen
    bool ended = false;
};

} // namespace

class BotServiceTest : public QObject {
    Q_OBJECT

    EngineOracle m_engine{QStringLiteral(ZAHAK_LIBRARY_PATH)};

private slots:
    void initTestCase() { QVERIFY(m_engine.loaded()); }

    // Each row starts the service from another layout; the bot's replies must be ones the
    // engine itself gives for the position at the game's level.
    void botPlaysTheEnginesMoves_data() {
        QTest::addColumn<QString>("layout");
        QTest::newRow("build tree, as ./run starts it") << "build";
        QTest::newRow("installed with cmake --install") << "installed";
        QTest::newRow("engine named with --engine") << "named";
    }
    void botPlaysTheEnginesMoves() {
        QFETCH(QString, layout);
        Layout place;
        QStringList args;
        if (layout == "build") place.program = QStringLiteral(BREVANE_SERVER_PATH);
        if (layout == "installed") QVERIFY(install(place));
        if (layout == "named") {
            QVERIFY(copyProgramAlone(place));
            args << "--engine" << QStringLiteral(ZAHAK_LIBRARY_PATH);
        }
        ServerProcess server(args, place.program);
        QVERIFY(server.start());
        QVERIFY(!server.errorOutput().contains("engine"));

        // Level 4 searches two plies and always plays its best move, so the engine's answers
        // for a position are few; the first legal move is rarely among them.
        constexpr int level = 4;
        const qint64 budgetMs = 90; // all the time level 4 ever takes
        Player player(server.wsUrl());
        QVERIFY(!player.login(server.guestToken()).isEmpty());
        player.send("mm", QJsonObject{{"tc", "10+0"}, {"opp", "bot"}, {"blv", level}});
        const auto found = player.next("mmf");
        QVERIFY(found);
        const QString mySide = found->data.value("side").toString();
        int checked = 0;
        int unlikeFallback = 0;
        int unseen = 0;
        QString fenBefore; // the position the bot was to move in
        while (checked < 6) {
            const auto state = player.next("state");
            QVERIFY(state);
            const QJsonObject st = state->data.value("st").toObject();
            QCOMPARE(st.value("st").toString(), "active");
            const QString fen = st.value("fen").toString();
            if (st.value("turn").toString() != mySide) {
                fenBefore = fen;
                continue;
            }
            const QStringList moves = rt::movesOf(*state);
            if (!moves.isEmpty() && !fenBefore.isEmpty()) {
                const QString botMove = moves.last();
                const QStringList engineMoves = m_engine.answers(fenBefore, level, budgetMs, 12);
                // Level 4 overlooks a capture now and then, so twelve searches may not show
                // every answer it can give: one reply in six may be one they did not show.
                if (!engineMoves.contains(botMove)) {
                    ++unseen;
                    QVERIFY2(unseen <= 1,
                             qPrintable(QStringLiteral("%1 in %2").arg(botMove, fenBefore)));
                }
                if (botMove != firstLegalMove(fenBefore)) ++unlikeFallback;
                ++checked;
            }
            // A quiet, sensible reply keeps the positions ordinary.
            const QStringList replies = m_engine.answers(fen, level, budgetMs, 1);
            QVERIFY(!replies.isEmpty());
            const QString reply = replies.first();
            chess::Game game;
            QVERIFY(game.loadFen(fen.toStdString()));
            QVERIFY(game.makeMove(reply.toStdString()));
            fenBefore = QString::fromStdString(game.fen());
            player.move(found->game, reply);
            QVERIFY(player.next("mvok"));
        }
        QVERIFY(unlikeFallback > 0);
    }

    // Without the engine the service says so once at start and pairs nobody with the bot:
    // a request for the bot is refused, and players who accept anyone wait for a person.
    void withoutEngineNobodyMeetsTheBot() {
        Layout place;
        QVERIFY(copyProgramAlone(place));
        ServerProcess server({"--clock-scale", "0.05"}, place.program);
        QVERIFY(server.start());
        QVERIFY(QTest::qWaitFor([&] { return server.errorOutput().contains("engine"); }, 2000));
        QCOMPARE(server.errorOutput().count("engine did not load"), 1);

        Player asker(server.wsUrl());
        QVERIFY(!asker.login(server.guestToken()).isEmpty());
        asker.send("mm", QJsonObject{{"tc", "1+0"}, {"opp", "bot"}, {"blv", 3}});
        const auto refused = asker.next("err");
        QVERIFY(refused);
        QCOMPARE(refused->data.value("c").toString(), "bot_unavailable");

        // "Anyone" turns to the bot after 200 ms at this clock scale; here it keeps waiting.
        Player waiter(server.wsUrl());
        QVERIFY(!waiter.login(server.guestToken()).isEmpty());
        waiter.send("mm", QJsonObject{{"tc", "1+0"}, {"opp", "any"}});
        QCOMPARE(waiter.next("notice")->data.value("c").toString(), "queued");
        QVERIFY(!waiter.next("mmf", 1500));
        QVERIFY(!asker.untakenTypes().contains("mmf"));
        // A person still finds them.
        asker.send("mm", QJsonObject{{"tc", "1+0"}, {"opp", "human"}});
        const auto found = waiter.next("mmf");
        QVERIFY(found);
        QVERIFY(found->data.value("uid").toString() != "bot");
    }

    // The service comes back without its engine while a bot game is on: the game is called off
    // and not rated, and nobody's history holds it.
    void botGameThatLosesItsEngineIsCalledOffUnrated() {
        Layout alone;
        QVERIFY(copyProgramAlone(alone));
        ServerProcess server;
        QVERIFY(server.start());
        const QString token = server.guestToken();
        auto player = std::make_unique<Player>(server.wsUrl());
        QVERIFY(!player->login(token).isEmpty());
        player->send("mm", QJsonObject{{"tc", "10+0"}, {"opp", "bot"}, {"blv", 1}});
        const auto found = player->next("mmf");
        QVERIFY(found);
        const QString g = found->game;
        const QString mySide = found->data.value("side").toString();
        // Two moves of ours and the bot's answers, so that the game would count; then it is
        // our turn again.
        int myMoves = 0;
        QString fen;
        while (fen.isEmpty()) {
            const auto state = player->next("state");
            QVERIFY(state);
            const QJsonObject st = state->data.value("st").toObject();
            QCOMPARE(st.value("st").toString(), "active");
            if (st.value("turn").toString() != mySide) continue;
            if (myMoves == 2) {
                fen = st.value("fen").toString();
                break;
            }
            player->move(g, firstLegalMove(st.value("fen").toString()));
            QVERIFY(player->next("mvok"));
            ++myMoves;
        }
        server.kill();
        QVERIFY(player->waitClosed());
        server.setProgram(alone.program);
        QVERIFY(server.start());

        player = std::make_unique<Player>(server.wsUrl());
        QVERIFY(player->opened());
        player->send("hello", QJsonObject{{"v", 1}, {"tok", token}});
        QCOMPARE(player->next("welcome")->data.value("g").toString(), g);
        player->send("res", QJsonObject{{"g", g}});
        QVERIFY(player->next("state"));
        player->move(g, firstLegalMove(fen));
        QVERIFY(player->next("mvok"));
        const auto end = player->next("end");
        QVERIFY(end);
        QCOMPARE(end->data.value("res").toString(), "*");
        QCOMPARE(end->data.value("rsn").toString(), "aborted");

        QNetworkAccessManager http;
        QNetworkRequest request(
            QUrl(QStringLiteral("http://127.0.0.1:%1/api/v1/me/games").arg(server.port())));
        request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
        std::unique_ptr<QNetworkReply> reply(http.get(request));
        QVERIFY(QTest::qWaitFor([&] { return reply->isFinished(); }, rt::waitMs));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        const QJsonObject body = QJsonDocument::fromJson(reply->readAll()).object();
        QCOMPARE(body.value("games").toArray().size(), 0);
    }

    // Many players ask for the strongest bot at once in a one-minute game (three seconds a side
    // at this clock scale, a tenth of a second a move): the bot takes the games it can answer in
    // time, the others wait until it has room, and it never loses a game on time.
    void manyBotGamesAtOnceKeepTheBotsClock() {
        ServerProcess server({"--clock-scale", "0.05", "--bot-threads", "2"});
        QVERIFY(server.start());
        std::vector<BotGame> games(6);
        for (BotGame& g : games) {
            g.player = std::make_unique<Player>(server.wsUrl());
            QVERIFY(!g.player->login(server.guestToken()).isEmpty());
        }
        for (BotGame& g : games)
            g.player->send("mm", QJsonObject{{"tc", "1+0"}, {"opp", "bot"}, {"blv", 7}});

        // Each player answers at once with its first legal move whenever it is to move.
        QElapsedTimer elapsed;
        elapsed.start();
        const auto allEnded = [&] {
            return std::all_of(games.begin(), games.end(),
                               [](const BotGame& g) { return g.ended; });
        };
        while (!allEnded() && elapsed.elapsed() < 240000) {
            QTest::qWait(2);
            for (BotGame& g : games) {
                if (g.ended) continue;
                if (g.game.isEmpty()) {
                    const auto found = g.player->latest("mmf");
                    if (!found) continue;
                    g.game = found->game;
                    g.side = found->data.value("side").toString();
                }
                const auto state = g.player->latest("state");
                const QJsonObject st = state ? state->data.value("st").toObject() : QJsonObject();
                if (state) g.turn = st.value("turn").toString();
                if (const auto end = g.player->latest("end")) {
                    g.ended = true;
                    g.result = end->data.value("res").toString();
                    g.reason = end->data.value("rsn").toString();
                    continue;
                }
                if (!state) continue;
                if (st.value("st").toString() != "active" || st.value("turn").toString() != g.side)
                    continue;
                const QString move = firstLegalMove(st.value("fen").toString());
                if (!move.isEmpty()) g.player->move(g.game, move);
            }
        }
        QVERIFY(allEnded());
        // Two workers cannot answer six such games at once: some players waited for room.
        QVERIFY(std::any_of(games.begin(), games.end(), [](const BotGame& g) {
            return g.player->untakenTypes().contains("notice");
        }));
        for (const BotGame& g : games) {
            const bool botToMove = !g.turn.isEmpty() && g.turn != g.side;
            const bool onTime = g.reason == "timeout" || g.reason == "aborted";
            QVERIFY2(!(onTime && botToMove),
                     qPrintable(
                         QStringLiteral("the bot ran out of time: %1 %2").arg(g.result, g.reason)));
        }
    }
};

QTEST_GUILESS_MAIN(BotServiceTest)
#include "bot_service_test.moc"
