// Bot games through the controller against the real engine library.
#include "features/game/game_controller.h"
#include "features/game/local_bot_helpers.h"
#include "game_test_support.h"
#include "services/analysis_engine_io.h"
#include "support/wait_for.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

namespace {

// Unreachable realtime endpoint: a bot game never connects.
GameControllerOptions offline() {
    GameControllerOptions options;
    options.ws.endpoint = QUrl(QStringLiteral("ws://127.0.0.1:9/ws"));
    return options;
}

// Waits until every search asked for so far has finished: the engine's queue runs in order, so a
// search asked for now starts only after them.
void drainEngine() {
    waitForTask(AnalysisEngine().bestMoveAtLevel(QString::fromStdString(chess::Game().fen()), 1));
    QCoreApplication::processEvents();
}

// The user's move: mate when there is one, else the capture of the most valuable piece, else a
// seeded random move. Enough to finish a game against any level.
chess::BoardMove pickMove(const chess::Game& game, QRandomGenerator& random) {
    static const int value[] = {1, 3, 3, 5, 9, 0, 0};
    const auto moves = game.legalMoves();
    std::optional<chess::Move> best;
    int bestValue = 0;
    for (chess::Move move : moves) {
        chess::Game trial = game;
        trial.makeMove(move);
        if (trial.isCheckmate()) return chess::toBoardMove(move);
        if (!move.isCapture()) continue;
        const chess::Piece taken = game.position().pieceOn(move.to());
        const int gain = taken == chess::NoPiece ? 1 : value[chess::typeOf(taken)];
        if (gain > bestValue) {
            best = move;
            bestValue = gain;
        }
    }
    if (!best) best = moves[random.bounded(static_cast<int>(moves.size()))];
    static const std::string queen(1, 'q');
    static const std::string none;
    return chess::BoardMove{best->from(), best->to(), best->isPromotion() ? queen : none};
}

} // namespace

class GameControllerBotTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(AnalysisEngine::isSupported()); }

    // A whole game at the weakest and at the strongest level, to its end by the rules.
    void wholeGame_data() {
        QTest::addColumn<int>("level");
        QTest::newRow("level 1") << 1;
        QTest::newRow("level 7") << 7;
    }
    void wholeGame() {
        QFETCH(int, level);
        GameController controller(nullptr, offline());
        ControllerRecorder recorder(controller);
        waitForTask(controller.initLocalBot(level));
        QCOMPARE(controller.mode(), GameMode::localBot);
        QCOMPARE(controller.botLevel(), level);

        QRandomGenerator random(static_cast<quint32>(level));
        while (!controller.result() && controller.localUciMoves().size() < 600) {
            const qsizetype before = controller.localUciMoves().size();
            QCOMPARE(controller.onMove(pickMove(controller.game(), random)), MoveResult::accepted);
            if (controller.result()) break;
            QTRY_VERIFY_WITH_TIMEOUT(
                controller.localUciMoves().size() == before + 2 || controller.result(), 20000);
        }
        QVERIFY(controller.result().has_value());
        const auto end = LocalBotHelpers::endStateFor(controller.game());
        QVERIFY(end);
        QCOMPARE(controller.result(), end->result);
        QCOMPARE(controller.reason(), end->reason);
        // Every move of both sides is kept in order and replays to the board's position.
        chess::Game replay;
        for (const QString& uci : controller.localUciMoves())
            QVERIFY(replay.makeMove(uci.toStdString()));
        QCOMPARE(replay.fen(), controller.game().fen());
        QCOMPARE(controller.sanMoves().size(), controller.localUciMoves().size());
        QTRY_COMPARE(recorder.sounds.size(), controller.localUciMoves().size());
        QCOMPARE(controller.onMove(chess::BoardMove{52, 36, {}}), MoveResult::rejected);
    }

    void userCannotMoveWhileTheBotThinks() {
        GameController controller(nullptr, offline());
        waitForTask(controller.initLocalBot(3));
        QCOMPARE(controller.onMove(chess::BoardMove{52, 36, {}}), MoveResult::accepted);
        QCOMPARE(controller.onMove(chess::BoardMove{51, 35, {}}), MoveResult::rejected);
        QCOMPARE(controller.localUciMoves(), QStringList{"e2e4"});
        QTRY_COMPARE(controller.localUciMoves().size(), 2);
        QCOMPARE(controller.onMove(chess::BoardMove{51, 35, {}}), MoveResult::accepted);
    }

    // A reply that arrives after a reset or a resignation is dropped.
    void lateReplyDropped_data() {
        QTest::addColumn<bool>("resign");
        QTest::newRow("reset") << false;
        QTest::newRow("resign") << true;
    }
    void lateReplyDropped() {
        QFETCH(bool, resign);
        GameController controller(nullptr, offline());
        ControllerRecorder recorder(controller);
        waitForTask(controller.initLocalBot(5));
        QCOMPARE(controller.onMove(chess::BoardMove{52, 36, {}}), MoveResult::accepted);
        const QString fenAfterUser = QString::fromStdString(controller.game().fen());
        if (resign) {
            controller.resign();
            QCOMPARE(controller.result(), QStringLiteral("0-1"));
            QCOMPARE(controller.reason(), QStringLiteral("resignation"));
            controller.resign(); // changes nothing
        } else {
            controller.reset();
        }
        drainEngine();
        QCOMPARE(recorder.sounds.size(), 1); // the user's move only
        if (resign) {
            QCOMPARE(controller.localUciMoves(), QStringList{"e2e4"});
            QCOMPARE(controller.sanMoves(), QStringList{"e4"});
            QCOMPARE(QString::fromStdString(controller.game().fen()), fenAfterUser);
            QCOMPARE(controller.result(), QStringLiteral("0-1"));
        } else {
            QVERIFY(controller.localUciMoves().isEmpty());
            QCOMPARE(controller.game().fen(), chess::Game().fen());
        }
    }

    // Taking back returns to the position before the user's last move, whether the engine had
    // answered it or was still thinking (its reply then never lands), and play goes on from there.
    void takeBack_data() {
        QTest::addColumn<int>("earlier");   // the user's moves answered before the last one
        QTest::addColumn<bool>("answered"); // the engine answered the last one
        QTest::newRow("first move, answered") << 0 << true;
        QTest::newRow("first move, engine thinking") << 0 << false;
        QTest::newRow("third move, answered") << 2 << true;
        QTest::newRow("third move, engine thinking") << 2 << false;
    }
    void takeBack() {
        QFETCH(int, earlier);
        QFETCH(bool, answered);
        GameController controller(nullptr, offline());
        waitForTask(controller.initLocalBot(2));
        QVERIFY(!controller.canTakeBack());
        // A legal move that keeps the f- and g-pawns home, so that no early mate ends the game.
        const auto anyMove = [&] {
            for (const chess::Move move : controller.game().legalMoves()) {
                const chess::BoardMove board = chess::toBoardMove(move);
                if (board.from != 53 && board.from != 54) return board;
            }
            return chess::toBoardMove(controller.game().legalMoves()[0]);
        };
        const auto play = [&] {
            const qsizetype before = controller.localUciMoves().size();
            QCOMPARE(controller.onMove(anyMove()), MoveResult::accepted);
            QTRY_COMPARE_WITH_TIMEOUT(controller.localUciMoves().size(), before + 2, 20000);
        };
        for (int i = 0; i < earlier; ++i)
            play();
        const QStringList movesBefore = controller.localUciMoves();
        const QStringList sanBefore = controller.sanMoves();
        const std::string fenBefore = controller.game().fen();
        if (answered)
            play();
        else
            QCOMPARE(controller.onMove(anyMove()), MoveResult::accepted);
        QVERIFY(controller.canTakeBack());

        controller.takeBack();
        QCOMPARE(controller.game().fen(), fenBefore);
        QCOMPARE(controller.localUciMoves(), movesBefore);
        QCOMPARE(controller.sanMoves(), sanBefore);
        QCOMPARE(controller.canTakeBack(), earlier > 0);
        drainEngine();
        QCOMPARE(controller.localUciMoves(), movesBefore); // no late reply lands
        QCOMPARE(controller.game().fen(), fenBefore);

        // Play goes on from the position taken back to.
        play();
    }

    // A finished game keeps its moves.
    void noTakeBackOnceOver() {
        GameController controller(nullptr, offline());
        waitForTask(controller.initLocalBot(2));
        QCOMPARE(controller.onMove(chess::BoardMove{52, 36, {}}), MoveResult::accepted);
        QTRY_COMPARE_WITH_TIMEOUT(controller.localUciMoves().size(), 2, 20000);
        controller.resign();
        QVERIFY(!controller.canTakeBack());
        controller.takeBack();
        QCOMPARE(controller.localUciMoves().size(), 2);
        QCOMPARE(controller.result(), QStringLiteral("0-1"));
    }

    void botGamesRefuseOnlineActions() {
        GameController controller(nullptr, offline());
        waitForTask(controller.initLocalBot(2));
        controller.offerDraw();
        controller.sendQuickChat(QStringLiteral("gg"));
        controller.findMatch(2, QStringLiteral("bot"), QVariant(), QVariant(),
                             QStringLiteral("3+0"));
        QCOMPARE(controller.drawOfferPhase(), DrawOfferPhase::none);
        QVERIFY(controller.quickChatMessages().isEmpty());
        QCOMPARE(controller.matchmakingStatus(), MatchmakingStatus::idle);
    }
};

QTEST_GUILESS_MAIN(GameControllerBotTest)
#include "game_controller_bot_test.moc"
