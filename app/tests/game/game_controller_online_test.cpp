// The controller's online play against a scripted realtime service on loopback, with the real
// session service (and its guest sessions) against the session part of the game service.
#include "features/game/game_controller.h"
#include "game_test_support.h"
#include "platform/app_directories.h"
#include "realtime/ws_test_server.h"
#include "services/auth_service.h"
#include "services/cookie_client.h"
#include "session/fake_game_service.h"
#include "support/memory_secure_store.h"
#include "support/wait_for.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString frame(const QString& type, const QJsonObject& data, const QString& game = {}) {
    QJsonObject envelope{{"t", type}, {"i", 1}, {"d", data}};
    if (!game.isEmpty()) envelope.insert("g", game);
    return QString::fromUtf8(QJsonDocument(envelope).toJson(QJsonDocument::Compact));
}

QJsonObject gameState(const QStringList& moves, std::optional<QString> fen = std::nullopt,
                      const QString& status = {}) {
    const QString position = fen.value_or(fenAfter(moves));
    QJsonObject state{{"fen", position},
                      {"turn", moves.size() % 2 == 0 ? "w" : "b"},
                      {"moves", QJsonArray::fromStringList(moves)},
                      {"cw", 180000},
                      {"cb", 175000}};
    if (!status.isEmpty()) state.insert("st", status);
    return state;
}

// The claims of a token, unverified.
QJsonObject claimsOf(const QString& token) {
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3) return {};
    return QJsonDocument::fromJson(
               QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding))
        .object();
}

const QString kGame = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");

} // namespace

class OnlineFixture {
public:
    OnlineFixture()
        : now(std::chrono::steady_clock::now()), m_dirs(m_dir.path(), m_dir.path()),
          m_auth([this] { return makeClient(); }, m_service.base()), controller(&m_auth, options()),
          recorder(controller) {}

    // Starts online and waits until the service has the "hello"; the service then welcomes.
    bool connect() {
        waitForTask(controller.initOnline());
        if (!waitForFrames(QStringLiteral("hello"), 1)) return false;
        ws.send(frame(QStringLiteral("welcome"), {}));
        return QTest::qWaitFor(
            [this] { return controller.wsState() == WsConnectionState::connected; });
    }
    // Connected and matched into kGame on `side`.
    bool match(const QString& side = QStringLiteral("w")) {
        if (!connect()) return false;
        QJsonObject found{{"g", kGame}, {"uid", "u-opponent"}};
        if (!side.isEmpty()) found.insert("side", side);
        ws.send(frame(QStringLiteral("mmf"), found));
        return QTest::qWaitFor([this] { return controller.gameId() == kGame; });
    }
    bool waitForFrames(const QString& type, int count) {
        return QTest::qWaitFor([&] { return ws.framesOfType(type).size() >= count; });
    }
    // Sends a frame and waits until the controller has handled its event (the controller hears
    // the client's events before any listener connected later) and the queued changes are out.
    bool deliver(const QString& text) {
        QSignalSpy handled(controller.wsClient(), &WsClient::events);
        ws.send(text);
        if (!handled.wait(5000)) return false;
        QCoreApplication::processEvents();
        return true;
    }
    int guestSessions() const { return static_cast<int>(m_service.guestAccounts.size()); }
    // Tokens issued from now on last longer, so that a renewal within the same second differs.
    void renewedTokensDiffer() { m_service.tokenLifetime += 60; }
    // The service forgets every refresh credential: the next renewal is refused.
    void forgetSessions() { m_service.sessions.clear(); }

    // The controller's clock: moves only when the test moves it.
    std::chrono::steady_clock::time_point now;
    WsTestServer ws;

private:
    GameControllerOptions options() {
        GameControllerOptions o;
        o.ws.endpoint = ws.url();
        o.clock = [this] { return now; };
        return o;
    }
    QCoro::Task<std::shared_ptr<HttpClient>> makeClient() {
        co_return co_await createAuthClient(m_dirs, &m_store);
    }

    QTemporaryDir m_dir;
    FixedAppDirectories m_dirs;
    MemorySecureStore m_store;
    FakeGameService m_service;
    services::AuthService m_auth;

public:
    GameController controller;
    ControllerRecorder recorder;
};

class GameControllerOnlineTest : public QObject {
    Q_OBJECT

private slots:
    void connectsWithAGuestTokenAndMatches() {
        OnlineFixture f;
        QVERIFY(f.connect());
        const auto hello = f.ws.framesOfType(QStringLiteral("hello")).first().data();
        QVERIFY(services::AuthService::isGuestJwt(hello.value("tok").toString()));
        QCOMPARE(f.controller.mode(), GameMode::online);

        f.controller.findMatch(3, QStringLiteral("any"), 1350, 1650, QStringLiteral("5+3"));
        QCOMPARE(f.controller.matchmakingStatus(), MatchmakingStatus::searching);
        QVERIFY(f.waitForFrames(QStringLiteral("mm"), 1));
        QCOMPARE(f.controller.timeControl(), QStringLiteral("5+3"));

        QVERIFY(f.deliver(
            frame(QStringLiteral("mmf"), {{"g", kGame}, {"uid", "u-opponent"}, {"side", "b"}})));
        QCOMPARE(f.controller.matchmakingStatus(), MatchmakingStatus::matched);
        QCOMPARE(f.controller.playerSide(), 1);
        QCOMPARE(f.controller.state().orientation, chess::Black);
        QCOMPARE(f.ws.framesOfType(QStringLiteral("mm")).size(), 1);
    }

    void matchFoundWithoutSideLeavesWhite() {
        OnlineFixture f;
        QVERIFY(f.match(QString()));
        QCOMPARE(f.controller.playerSide(), 0);
    }

    void findMatchSendsOnlyWhatItMay_data() {
        QTest::addColumn<QString>("timeControl");
        QTest::addColumn<QString>("opponent");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<int>("sentLevel"); // -1: no "blv"

        QTest::newRow("bot at 7") << "3+0"
                                  << "bot" << 7 << true << 7;
        QTest::newRow("any at 1") << "30+20"
                                  << "any" << 1 << true << 1;
        QTest::newRow("any at 0 has no level") << "1+0"
                                               << "any" << 0 << true << -1;
        QTest::newRow("any at 8 has no level") << "1+0"
                                               << "any" << 8 << true << -1;
        QTest::newRow("human has no level") << "10+5"
                                            << "human" << 4 << true << -1;
        QTest::newRow("unknown time control") << "4+0"
                                              << "any" << 3 << false << -1;
        QTest::newRow("unknown opponent") << "3+0"
                                          << "robot" << 3 << false << -1;
    }
    void findMatchSendsOnlyWhatItMay() {
        QFETCH(QString, timeControl);
        QFETCH(QString, opponent);
        QFETCH(int, level);
        QFETCH(bool, sent);
        QFETCH(int, sentLevel);

        OnlineFixture f;
        QVERIFY(f.connect());
        f.controller.findMatch(level, opponent, QVariant(), QVariant(), timeControl);
        // The cancel that follows always goes out, so once it has arrived anything sent before
        // it has arrived too.
        f.controller.cancelMatchmaking();
        QVERIFY(f.waitForFrames(QStringLiteral("mmx"), 1));
        const auto mm = f.ws.framesOfType(QStringLiteral("mm"));
        QCOMPARE(mm.size(), sent ? 1 : 0);
        QCOMPARE(f.controller.matchmakingStatus(), MatchmakingStatus::cancelled);
        if (!sent) {
            QCOMPARE(f.controller.timeControl(), QStringLiteral("3+0"));
            return;
        }
        const QJsonObject data = mm.first().data();
        QCOMPARE(data.value("tc").toString(), timeControl);
        QCOMPARE(data.value("opp").toString(), opponent);
        QCOMPARE(data.contains("blv"), sentLevel > 0);
        if (sentLevel > 0) QCOMPARE(data.value("blv").toInt(), sentLevel);
        QVERIFY(!data.contains("rmin") && !data.contains("rmax"));
    }

    // The user's move goes out at once with one sound; the service's echo confirms it without a
    // second sound; an older state arriving late does not move the board back.
    void ownMoveEchoAndStaleState() {
        OnlineFixture f;
        QVERIFY(f.match());
        QCOMPARE(f.controller.onMove(chess::BoardMove{52, 36, {}}), MoveResult::accepted); // e2e4
        // Not legal now: Black is to move in the game.
        QCOMPARE(f.controller.onMove(chess::BoardMove{51, 35, {}}), MoveResult::rejected);
        QVERIFY(f.waitForFrames(QStringLiteral("mv"), 1));
        const QJsonObject mv = f.ws.framesOfType(QStringLiteral("mv")).first().data();
        QCOMPARE(mv.value("from").toString(), QStringLiteral("e2"));
        QCOMPARE(mv.value("to").toString(), QStringLiteral("e4"));
        QCOMPARE(f.ws.framesOfType(QStringLiteral("mv")).first().json.value("g").toString(), kGame);
        QTRY_COMPARE(f.recorder.sounds, QList<MoveSoundKind>{MoveSoundKind::move});

        QVERIFY(f.deliver(
            frame(QStringLiteral("state"), {{"seq", 4}, {"st", gameState({"e2e4"})}}, kGame)));
        QCOMPARE(f.controller.serverMoves(), QStringList{"e2e4"});
        QCOMPARE(f.controller.sanMoves(), QStringList{"e4"});
        QCOMPARE(f.controller.seq(), 4);
        QCOMPARE(f.controller.lastPly(), 1);

        // The state before the move, with a newer number: only the number is kept.
        QVERIFY(
            f.deliver(frame(QStringLiteral("state"), {{"seq", 5}, {"st", gameState({})}}, kGame)));
        QCOMPARE(QString::fromStdString(f.controller.game().fen()), fenAfter({"e2e4"}));
        QCOMPARE(f.controller.sanMoves(), QStringList{"e4"});
        QCOMPARE(f.controller.seq(), 5);
        QCOMPARE(f.controller.wsClient()->lastSequence(), 5);
        QCOMPARE(f.recorder.sounds.size(), 1);
    }

    // An opponent's move arriving as one more move plays exactly one sound of its kind; a state
    // the board cannot follow move by move reloads the position silently.
    void opponentMoveSounds_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("opponentMove");
        QTest::addColumn<MoveSoundKind>("kind");
        QTest::newRow("quiet") << QStringList{} << "e2e4" << MoveSoundKind::move;
        QTest::newRow("capture") << QStringList{"e2e4", "d7d5"} << "e4d5" << MoveSoundKind::capture;
        QTest::newRow("en passant")
            << QStringList{"e2e4", "a7a6", "e4e5", "d7d5"} << "e5d6" << MoveSoundKind::capture;
    }
    void opponentMoveSounds() {
        QFETCH(QStringList, before);
        QFETCH(QString, opponentMove);
        QFETCH(MoveSoundKind, kind);

        OnlineFixture f;
        QVERIFY(f.match(QStringLiteral("b")));
        QVERIFY(f.deliver(
            frame(QStringLiteral("state"), {{"seq", 1}, {"st", gameState(before)}}, kGame)));
        QCOMPARE(QString::fromStdString(f.controller.game().fen()), fenAfter(before));
        QVERIFY(f.recorder.sounds.isEmpty()); // a reload is silent

        QStringList after = before;
        after.append(opponentMove);
        QVERIFY(f.deliver(
            frame(QStringLiteral("state"), {{"seq", 2}, {"st", gameState(after)}}, kGame)));
        QCOMPARE(QString::fromStdString(f.controller.game().fen()), fenAfter(after));
        QTRY_COMPARE(f.recorder.sounds, QList<MoveSoundKind>{kind});
        QCOMPARE(f.controller.state().lastMoveTo.has_value(), true);
        QCOMPARE(f.controller.sanMoves().size(), after.size());
    }

    // Looking back while the game goes on: the moves the service sends reach the live board with
    // their sounds while the view stays where it is; the view of a game the service loaded from
    // its FEN is replayed from the move list. A move made while looking back is judged on the
    // live position, which the board then shows again.
    void lookingBackWhileTheOpponentMoves() {
        OnlineFixture f;
        QVERIFY(f.match(QStringLiteral("b")));
        const QStringList before{"e2e4", "e7e5", "g1f3"};
        QVERIFY(f.deliver(
            frame(QStringLiteral("state"), {{"seq", 1}, {"st", gameState(before)}}, kGame)));
        f.controller.viewPly(1);
        const chess::BoardViewState shown = f.controller.state();
        QCOMPARE(shown.orientation, chess::Black);
        QCOMPARE(shown.lastMoveTo, std::optional<chess::Square>(36)); // e4
        QVERIFY(f.controller.boardMovesList().empty());

        QVERIFY(
            f.deliver(frame(QStringLiteral("state"),
                            {{"seq", 2}, {"st", gameState(before + QStringList{"b8c6"})}}, kGame)));
        QCOMPARE(QString::fromStdString(f.controller.game().fen()),
                 fenAfter(before + QStringList{"b8c6"}));
        QTRY_COMPARE(f.recorder.sounds.size(), 1);
        QCOMPARE(f.controller.viewedPly(), std::optional<int>(1));
        QVERIFY(f.controller.state().squares == shown.squares);

        QVERIFY(f.deliver(
            frame(QStringLiteral("state"),
                  {{"seq", 3}, {"st", gameState(before + QStringList{"b8c6", "f1b5"})}}, kGame)));
        QTRY_COMPARE(f.recorder.sounds.size(), 2);
        QCOMPARE(f.controller.viewedPly(), std::optional<int>(1));
        f.controller.viewPly(4);
        QCOMPARE(f.controller.property("fen").toString(), fenAfter(before + QStringList{"b8c6"}));

        QCOMPARE(f.controller.onMove(chess::BoardMove{1, 18, {}}),
                 MoveResult::rejected); // no knight
        QVERIFY(!f.controller.viewingHistory());
        f.controller.viewPly(0);
        QCOMPARE(f.controller.onMove(chess::BoardMove{8, 16, {}}), MoveResult::accepted); // a6
        QVERIFY(!f.controller.viewingHistory());
        QVERIFY(f.waitForFrames(QStringLiteral("mv"), 1));
    }

    void rejectedMoveRestoresTheServicePosition() {
        OnlineFixture f;
        QVERIFY(f.match());
        QVERIFY(
            f.deliver(frame(QStringLiteral("state"), {{"seq", 1}, {"st", gameState({})}}, kGame)));
        QCOMPARE(f.controller.onMove(chess::BoardMove{52, 36, {}}), MoveResult::accepted);
        QVERIFY(f.deliver(
            frame(QStringLiteral("mvrej"), {{"c", "illegal_move"}, {"st", gameState({})}}, kGame)));
        QCOMPARE(f.controller.lastCode(), QStringLiteral("illegal_move"));
        QCOMPARE(QString::fromStdString(f.controller.game().fen()), fenAfter({}));
        QCOMPARE(f.controller.state().sideToMove, chess::White);
    }

    // A state the board cannot follow move by move (a resumption after the service restarted,
    // with a move of ours it never had) takes the service's moves with their history, so the
    // board's moves stay the confirmed ones; moves that do not lead to its position leave the
    // position alone on the board.
    void aStateTheBoardCannotFollowKeepsTheServiceMoves_data() {
        QTest::addColumn<QStringList>("moves");
        QTest::addColumn<QString>("fen");
        QTest::addColumn<int>("boardMoves");
        const QStringList opening{"e2e4", "e7e5", "g1f3", "b8c6"};
        QTest::newRow("moves that lead to the position") << opening << fenAfter(opening) << 4;
        QTest::newRow("moves that do not") << QStringList{"e2e4", "e7e5"} << fenAfter(opening) << 0;
    }
    void aStateTheBoardCannotFollowKeepsTheServiceMoves() {
        QFETCH(QStringList, moves);
        QFETCH(QString, fen);
        QFETCH(int, boardMoves);
        OnlineFixture f;
        QVERIFY(f.match());
        QCOMPARE(f.controller.onMove(chess::BoardMove{51, 35, {}}), MoveResult::accepted); // d2d4
        QVERIFY(f.deliver(
            frame(QStringLiteral("state"), {{"seq", 3}, {"st", gameState(moves, fen)}}, kGame)));
        QCOMPARE(QString::fromStdString(f.controller.game().fen()), fen);
        QCOMPARE(static_cast<int>(f.controller.game().moves().size()), boardMoves);
        QCOMPARE(f.controller.serverMoves(), moves);
    }

    void kingOnItsRookCastles() {
        OnlineFixture f;
        QVERIFY(f.match());
        const QStringList opening{"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6"};
        QVERIFY(f.deliver(
            frame(QStringLiteral("state"), {{"seq", 1}, {"st", gameState(opening)}}, kGame)));
        const auto hints = f.controller.castlingHintsFor(60);
        QCOMPARE(hints.size(), 2); // h1 rook target, g1 landing
        QCOMPARE(f.controller.onMove(chess::BoardMove{60, 63, {}}), MoveResult::accepted);
        QVERIFY(f.waitForFrames(QStringLiteral("mv"), 1));
        QCOMPARE(f.ws.framesOfType(QStringLiteral("mv")).first().data().value("to").toString(),
                 QStringLiteral("g1"));
    }

    void drawOffers() {
        OnlineFixture f;
        QVERIFY(f.match());
        // Incoming: the user cannot offer back while it is pending.
        QVERIFY(f.deliver(frame(QStringLiteral("notice"), {{"c", "draw_offered"}}, kGame)));
        QCOMPARE(f.controller.drawOfferPhase(), DrawOfferPhase::incoming);
        f.controller.offerDraw();
        QCOMPARE(f.controller.drawOfferPhase(), DrawOfferPhase::incoming);
        f.controller.declineDraw();
        QCOMPARE(f.controller.drawOfferPhase(), DrawOfferPhase::none);

        // Outgoing: the service's echo keeps it outgoing; its decline is reported once.
        f.controller.offerDraw();
        QCOMPARE(f.controller.drawOfferPhase(), DrawOfferPhase::outgoing);
        f.controller.offerDraw();
        QVERIFY(f.deliver(frame(QStringLiteral("notice"), {{"c", "draw_offered"}}, kGame)));
        QCOMPARE(f.controller.drawOfferPhase(), DrawOfferPhase::outgoing);
        QVERIFY(f.deliver(frame(QStringLiteral("notice"), {{"c", "draw_declined"}}, kGame)));
        QCOMPARE(f.controller.drawOfferPhase(), DrawOfferPhase::none);
        QVERIFY(!f.controller.drawOfferedByMe());
        QVERIFY(f.controller.consumeDrawDeclined());
        QVERIFY(!f.controller.consumeDrawDeclined());

        f.controller.offerDraw();
        f.controller.acceptDraw(); // sent last: everything before it has arrived with it
        QVERIFY(f.waitForFrames(QStringLiteral("dra"), 1));
        QCOMPARE(f.ws.framesOfType(QStringLiteral("drd")).size(), 1);
        QCOMPARE(f.ws.framesOfType(QStringLiteral("dro")).size(), 2);
        QCOMPARE(f.ws.framesOfType(QStringLiteral("dro")).first().json.value("g").toString(),
                 kGame);
    }

    void quickChatKeepsTheNewestTwenty() {
        OnlineFixture f;
        f.controller.sendQuickChat(QStringLiteral("gg")); // no game yet: ignored
        QVERIFY(f.match());
        const QStringList codes = GameController::quickChatCodes();
        for (int i = 0; i < 20; ++i)
            f.controller.sendQuickChat(codes[i % codes.size()]);
        f.controller.sendQuickChat(QStringLiteral("hello")); // not one of the codes
        QCOMPARE(f.controller.quickChatMessages().size(), 20);
        QCOMPARE(f.controller.quickChatMessages().first(), QStringLiteral("gl"));

        QVERIFY(f.deliver(
            frame(QStringLiteral("qcm"), {{"from", "u-opponent"}, {"c", "custom"}}, kGame)));
        QCOMPARE(f.controller.quickChatMessages().size(), 20);
        QCOMPARE(f.controller.quickChatMessages().first(), QStringLiteral("hf"));
        QCOMPARE(f.controller.quickChatMessages().last(), QStringLiteral("custom"));
        const auto sent = f.ws.framesOfType(QStringLiteral("qc"));
        QCOMPARE(sent.size(), 20);
        QCOMPARE(sent.first().data().value("c").toString(), QStringLiteral("gl"));
        QCOMPARE(sent.first().data().value("g").toString(), kGame);
    }

    // A clock runs as the service runs it: the side to move's, from the second move on, while
    // the game goes on.
    void clockRunsOnlyWhenTheServiceRunsIt_data() {
        QTest::addColumn<QStringList>("moves");
        QTest::addColumn<QString>("status"); // empty: none said
        QTest::addColumn<qint64>("white");   // shown 4 s after the state
        QTest::addColumn<qint64>("black");
        QTest::addColumn<QString>("running");

        QTest::newRow("before the first move")
            << QStringList{} << "active" << qint64(180000) << qint64(175000) << "";
        QTest::newRow("before Black's first move")
            << QStringList{"e2e4"} << "active" << qint64(180000) << qint64(175000) << "";
        QTest::newRow("White after both first moves")
            << QStringList{"e2e4", "e7e5"} << "active" << qint64(176000) << qint64(175000) << "w";
        QTest::newRow("Black after that") << QStringList{"e2e4", "e7e5", "g1f3"} << "active"
                                          << qint64(180000) << qint64(171000) << "b";
        QTest::newRow("no status said")
            << QStringList{"e2e4", "e7e5"} << "" << qint64(176000) << qint64(175000) << "w";
        QTest::newRow("game over") << QStringList{"f2f3", "e7e5", "g2g4", "d8h4"} << "ended"
                                   << qint64(180000) << qint64(175000) << "";
    }
    void clockRunsOnlyWhenTheServiceRunsIt() {
        QFETCH(QStringList, moves);
        QFETCH(QString, status);
        QFETCH(qint64, white);
        QFETCH(qint64, black);
        QFETCH(QString, running);

        OnlineFixture f;
        QVERIFY(f.match());
        QVERIFY(
            f.deliver(frame(QStringLiteral("state"),
                            {{"seq", 1}, {"st", gameState(moves, std::nullopt, status)}}, kGame)));
        f.now += std::chrono::milliseconds(4000);
        QCOMPARE(f.controller.clockWhiteMs(), white);
        QCOMPARE(f.controller.clockBlackMs(), black);
        QCOMPARE(f.controller.property("clockTurn").toString(), running);

        // A clock message keeps whose clock runs and starts counting afresh.
        QVERIFY(f.deliver(frame(QStringLiteral("clk"), {{"cw", 100000}, {"cb", 90000}}, kGame)));
        f.now += std::chrono::milliseconds(1000);
        QCOMPARE(f.controller.clockWhiteMs(), running == "w" ? 99000 : 100000);
        QCOMPARE(f.controller.clockBlackMs(), running == "b" ? 89000 : 90000);
    }

    // After the end message neither clock runs.
    void clocksFrozenAfterTheEnd() {
        OnlineFixture f;
        QVERIFY(f.match());
        QVERIFY(f.deliver(frame(QStringLiteral("state"),
                                {{"seq", 1}, {"st", gameState({"e2e4", "e7e5", "g1f3"})}}, kGame)));
        QCOMPARE(f.controller.clockWhiteMs(), 180000); // not running: Black to move
        f.now += std::chrono::milliseconds(2000);
        QCOMPARE(f.controller.clockBlackMs(), 173000);
        QVERIFY(f.deliver(frame(QStringLiteral("clk"), {{"cw", 170000}, {"cb", -5}}, kGame)));
        QCOMPARE(f.controller.clockBlackMs(), 0); // floored, still running

        QVERIFY(
            f.deliver(frame(QStringLiteral("end"), {{"res", "1-0"}, {"rsn", "timeout"}}, kGame)));
        QCOMPARE(f.controller.result(), QStringLiteral("1-0"));
        QCOMPARE(f.controller.reason(), QStringLiteral("timeout"));
        QCOMPARE(f.controller.state().playState, chess::PlayState::Finished);
        QCOMPARE(f.controller.clockWhiteMs(), 170000);
        QCOMPARE(f.controller.clockBlackMs(), 0);
        QVERIFY(f.deliver(frame(QStringLiteral("clk"), {{"cw", 160000}, {"cb", 3000}}, kGame)));
        QCOMPARE(f.controller.clockWhiteMs(), 160000);
        QCOMPARE(f.controller.clockBlackMs(), 3000);
    }

    // "Abort" is offered and sent until both sides have moved, however the board learnt the
    // moves (one by one, or a position with two of them at once), and not once the game is over.
    void abortOnlyBeforeBothHaveMoved_data() {
        QTest::addColumn<QStringList>("moves");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("no move") << QStringList{} << true;
        QTest::newRow("White has moved") << QStringList{"e2e4"} << true;
        QTest::newRow("both have moved") << QStringList{"e2e4", "e7e5"} << false;
        QTest::newRow("further on") << QStringList{"e2e4", "e7e5", "g1f3"} << false;
    }
    void abortOnlyBeforeBothHaveMoved() {
        QFETCH(QStringList, moves);
        QFETCH(bool, allowed);
        OnlineFixture f;
        QVERIFY(f.match(QStringLiteral("b")));
        QVERIFY(f.deliver(
            frame(QStringLiteral("state"), {{"seq", 1}, {"st", gameState(moves)}}, kGame)));
        QCOMPARE(f.controller.canAbort(), allowed);
        QCOMPARE(f.controller.property("canAbort").toBool(), allowed);
        f.controller.abort();
        f.controller.resign(); // a marker: frames arrive in order
        QVERIFY(f.waitForFrames(QStringLiteral("rs"), 1));
        const auto sent = f.ws.framesOfType(QStringLiteral("abt"));
        QCOMPARE(sent.size(), allowed ? 1 : 0);
        if (allowed) QCOMPARE(sent.first().json.value("g").toString(), kGame);
        QVERIFY(f.controller.result() == std::nullopt); // the service ends the game

        QVERIFY(f.deliver(frame(QStringLiteral("end"), {{"res", "*"}, {"rsn", "aborted"}}, kGame)));
        QCOMPARE(f.controller.result(), QStringLiteral("*"));
        QVERIFY(!f.controller.canAbort());
    }

    // The user's clock, counting on the injected clock, warns once when it falls below a tenth
    // of the base time or 10 s, whichever is less; the opponent's low clock never does.
    void lowTimeWarnsOnceBelowTheThreshold_data() {
        QTest::addColumn<QString>("side");
        QTest::addColumn<qint64>("baseMs");
        QTest::addColumn<qint64>("thresholdMs");
        QTest::newRow("3 minutes, as White: 10 s") << "w" << qint64(180000) << qint64(10000);
        QTest::newRow("1 minute, as Black: 6 s") << "b" << qint64(60000) << qint64(6000);
    }
    void lowTimeWarnsOnceBelowTheThreshold() {
        QFETCH(QString, side);
        QFETCH(qint64, baseMs);
        QFETCH(qint64, thresholdMs);
        OnlineFixture f;
        QSignalSpy warnings(&f.controller, &GameController::lowTimeWarning);
        QVERIFY(f.match(side));
        const bool white = side == "w";
        // The user to move, both first moves made: the user's clock runs.
        const QStringList moves =
            white ? QStringList{"e2e4", "e7e5"} : QStringList{"e2e4", "e7e5", "g1f3"};
        QJsonObject state = gameState(moves);
        state.insert("cw", baseMs);
        state.insert("cb", baseMs);
        QVERIFY(f.deliver(frame(QStringLiteral("state"), {{"seq", 1}, {"st", state}}, kGame)));
        const auto clock = [&](qint64 own, qint64 other) {
            return frame(QStringLiteral("clk"),
                         {{"cw", white ? own : other}, {"cb", white ? other : own}}, kGame);
        };
        // The opponent's clock far below the threshold, the user's just above it.
        QVERIFY(f.deliver(clock(thresholdMs + 300, 1000)));
        f.now += std::chrono::milliseconds(299);
        QTest::qWait(250); // a tick or more
        QCOMPARE(warnings.size(), 0);
        f.now += std::chrono::milliseconds(2);
        QTRY_COMPARE(warnings.size(), 1);
        f.now += std::chrono::milliseconds(1000);
        QTest::qWait(250);
        // An increment lifts the clock above the threshold; falling again stays silent.
        QVERIFY(f.deliver(clock(thresholdMs + 2000, 1000)));
        f.now += std::chrono::milliseconds(3000);
        QTest::qWait(250);
        QCOMPARE(warnings.size(), 1);
    }

    // A refused token renews the guest's session (the same account) on a new connection, once
    // per online start; only a session the service refuses to renew gives way to a new guest.
    void sessionRecoveryOncePerStart() {
        OnlineFixture f;
        QVERIFY(f.connect());
        QCOMPARE(f.guestSessions(), 1);
        f.renewedTokensDiffer();
        f.ws.send(frame(QStringLiteral("err"), {{"c", "auth_invalid"}}));
        QVERIFY(f.waitForFrames(QStringLiteral("hello"), 2));
        QCOMPARE(f.guestSessions(), 1);
        const auto hellos = f.ws.framesOfType(QStringLiteral("hello"));
        const QString first = hellos[0].data().value("tok").toString();
        const QString second = hellos[1].data().value("tok").toString();
        QVERIFY(first != second);
        QCOMPARE(claimsOf(second).value("sub"), claimsOf(first).value("sub"));
        QCOMPARE(f.controller.lastCode(), QStringLiteral("auth_invalid"));

        // Refused again in the same start: no new session. A new start may recover again, and
        // when the service no longer knows the session, a new guest's token is used.
        QVERIFY(f.deliver(frame(QStringLiteral("err"), {{"c", "auth_expired"}})));
        waitForTask(f.controller.initOnline());
        QVERIFY(f.waitForFrames(QStringLiteral("hello"), 3));
        f.forgetSessions();
        f.ws.send(frame(QStringLiteral("err"), {{"c", "auth_invalid"}}));
        QVERIFY(f.waitForFrames(QStringLiteral("hello"), 4));
        QCOMPARE(f.guestSessions(), 2);
    }

    void welcomeEndsASearchAndResumesAGame() {
        OnlineFixture f;
        QVERIFY(f.connect());
        f.controller.findMatch(3, QStringLiteral("human"), QVariant(), QVariant(),
                               QStringLiteral("3+0"));
        QVERIFY(f.deliver(frame(QStringLiteral("welcome"), {})));
        QCOMPARE(f.controller.matchmakingStatus(), MatchmakingStatus::idle);
        QVERIFY(f.deliver(frame(QStringLiteral("welcome"), {{"g", kGame}})));
        QCOMPARE(f.controller.gameId(), kGame);
        QCOMPARE(f.controller.wsClient()->trackedGame(), kGame);
    }

    // A player whose pairing message was lost learns the game and its side from the welcome.
    void welcomeGivesTheSideOfAGameNeverAnnounced() {
        OnlineFixture f;
        QVERIFY(f.connect());
        QCOMPARE(f.controller.playerSide(), 0);
        QVERIFY(f.deliver(frame(QStringLiteral("welcome"), {{"g", kGame}, {"side", "b"}})));
        QCOMPARE(f.controller.gameId(), kGame);
        QCOMPARE(f.controller.playerSide(), 1);
        QCOMPARE(f.controller.property("orientation").toInt(), 1);
    }

    // Once the player has left a finished game, late news of it (its last state, the answer to
    // a resumption) neither brings it back nor makes it the game to resume.
    void leftGameStaysLeft() {
        OnlineFixture f;
        QVERIFY(f.match());
        const QStringList mate{"f2f3", "e7e5", "g2g4", "d8h4"};
        QVERIFY(
            f.deliver(frame(QStringLiteral("state"),
                            {{"seq", 1}, {"st", gameState(mate, std::nullopt, "ended")}}, kGame)));
        QVERIFY(
            f.deliver(frame(QStringLiteral("end"), {{"res", "0-1"}, {"rsn", "checkmate"}}, kGame)));
        QCOMPARE(f.controller.wsClient()->trackedGame(), std::nullopt);
        f.controller.reset();

        QVERIFY(
            f.deliver(frame(QStringLiteral("state"),
                            {{"seq", 2}, {"st", gameState(mate, std::nullopt, "ended")}}, kGame)));
        QVERIFY(
            f.deliver(frame(QStringLiteral("end"), {{"res", "0-1"}, {"rsn", "checkmate"}}, kGame)));
        QCOMPARE(f.controller.gameId(), std::nullopt);
        QCOMPARE(f.controller.result(), std::nullopt);
        QCOMPARE(QString::fromStdString(f.controller.game().fen()), fenAfter({}));
        QCOMPARE(f.controller.wsClient()->trackedGame(), std::nullopt);
    }

    // A release the realtime service announces is passed on as it came, whether or not a game
    // is on; the updater decides whether it concerns this program.
    void releaseAnnouncementsArePassedOn() {
        OnlineFixture f;
        QVERIFY(f.connect());
        QSignalSpy announced(&f.controller, &GameController::releaseAnnounced);
        QVERIFY(f.deliver(frame(QStringLiteral("ver"), {{"plat", "Linux"}})));
        QVERIFY(f.deliver(frame(QStringLiteral("ver"), {{"plat", ""}})));
        QCOMPARE(announced.size(), 2);
        QCOMPARE(announced.at(0).at(0).toString(), QStringLiteral("Linux"));
        QCOMPARE(announced.at(1).at(0).toString(), QString());
    }

    void disposedControllerStaysQuiet() {
        OnlineFixture f;
        QVERIFY(f.match());
        f.controller.dispose();
        QSignalSpy changed(&f.controller, &GameController::changes);
        f.controller.toggleFlip();
        QCoreApplication::processEvents();
        QCOMPARE(changed.size(), 0);
    }
};

QTEST_GUILESS_MAIN(GameControllerOnlineTest)
#include "game_controller_online_test.moc"
