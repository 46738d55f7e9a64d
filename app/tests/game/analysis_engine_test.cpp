// The engine front against the real engine library: the queue, the levels and the bot helpers.
#include "features/game/local_bot_helpers.h"
#include "services/analysis_engine_io.h"
#include "support/wait_for.h"

#include <QTest>

namespace {

// A task that waits until the test opens its gate, recording when it starts and ends.
QCoro::Task<QString> gatedTask(QString name, SingleFlightGate* gate, QStringList* log, bool fail) {
    // Start is logged before any waiting, so the log shows the moment the queue began the task.
    log->append(name + QStringLiteral(" start"));
    // isOpen is checked first: a gate opened before this point has already emitted, and waiting
    // for its signal would never end.
    if (!gate->isOpen()) co_await qCoro(gate, &SingleFlightGate::opened);
    log->append(name + QStringLiteral(" end"));
    if (fail) throw std::runtime_error("task failed");
    co_return name;
}

} // namespace

class AnalysisEngineTest : public QObject {
    Q_OBJECT

private slots:
    // Out-of-range levels go to the nearest bound: 0 and -3 become 1, and 9 becomes 7.
    void clampsLevels_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("clamped");
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("-3") << -3 << 1;
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("7") << 7 << 7;
        QTest::newRow("9") << 9 << 7;
    }
    void clampsLevels() {
        QFETCH(int, level);
        QFETCH(int, clamped);
        QCOMPARE(clampSkillLevel(level), clamped);
    }

    // Tasks run strictly one after another, and a failing one does not stop those behind it.
    void queueRunsInOrderAndIsolatesFailures() {
        SingleFlightQueue queue;
        SingleFlightGate first, second, third;
        QStringList log;
        auto a = queue.enqueue<QString>(
            [&] { return gatedTask(QStringLiteral("a"), &first, &log, true); });
        auto b = queue.enqueue<QString>(
            [&] { return gatedTask(QStringLiteral("b"), &second, &log, false); });
        auto c = queue.enqueue<QString>(
            [&] { return gatedTask(QStringLiteral("c"), &third, &log, false); });
        // Only a has started, because the queue starts a task only after the one before it has
        // ended.
        QCOMPARE(log, QStringList{"a start"});
        // Opening the later gates first changes nothing yet, since b and c have not started; when
        // they do start they find their gates open and pass straight through.
        third.open();
        second.open();
        QCOMPARE(log, QStringList{"a start"});
        first.open();
        // a fails after logging its end, and the queue still goes on to b and c.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, waitForTask(std::move(a)));
        QCOMPARE(waitForTask(std::move(b)), QStringLiteral("b"));
        QCOMPARE(waitForTask(std::move(c)), QStringLiteral("c"));
        // Each task ends before the next one starts, whatever order the gates were opened in.
        QCOMPARE(log, (QStringList{"a start", "a end", "b start", "b end", "c start", "c end"}));
    }

    // Levels outside 1–7 are searched at the nearest level instead of being refused.
    void searchesAtEveryLevel_data() {
        QTest::addColumn<int>("level");
        for (int level : {0, 1, 4, 7, 9})
            QTest::addRow("level %d", level) << level;
    }
    void searchesAtEveryLevel() {
        QFETCH(int, level);
        const QString fen = QStringLiteral("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1");
        // Each call uses a new engine front, so this runs through the same queue as the other
        // tests.
        const QString move = waitForTask(AnalysisEngine().bestMoveAtLevel(fen, level));
        chess::Game game;
        QVERIFY(game.loadFen(fen.toStdString()));
        // The engine's reply is accepted if the game finds it among the legal moves of the
        // position.
        QVERIFY2(game.findMove(move.toStdString()).has_value(), qPrintable(move));
    }

    void refusedPositionFails() {
        try {
            waitForTask(AnalysisEngine().bestMoveAtLevel(QStringLiteral("not a position"), 3));
            QFAIL("no failure");
        } catch (const std::runtime_error& error) {
            // The message is compared exactly, so wording changes in the engine front break this
            // test.
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("ZahakSetPosition failed"));
        }
        // The queue goes on after the failure.
        QVERIFY(!waitForTask(AnalysisEngine().bestMoveAtLevel(
                                 QString::fromStdString(chess::Game().fen()), 1))
                     .isEmpty());
    }

    void botReplyIsPlayedOnTheGivenGame() {
        chess::Game game;
        QVERIFY(game.loadFen("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1"));
        // Level 7 is the top level, at which the mating move is expected.
        const auto reply = waitForTask(LocalBotHelpers::botUciReply(AnalysisEngine(), game, 7));
        QVERIFY(reply);
        QCOMPARE(reply->uci, QStringLiteral("d1d8")); // mate in one
        QVERIFY(!reply->capture);
        // The helper works on its own copy: the game passed in still has no moves.
        QCOMPARE(game.moves().size(), size_t(0)); // the caller's game is untouched
    }

    void endStates_data() {
        QTest::addColumn<QString>("fen");
        // Rows with an empty result expect endStateFor to give no value.
        QTest::addColumn<QString>("result"); // empty: the game goes on
        QTest::addColumn<QString>("reason");
        QTest::newRow("ongoing") << QString::fromStdString(chess::Game().fen()) << ""
                                 << "";
        QTest::newRow("White mates") << "3R2k1/5ppp/8/8/8/8/5PPP/6K1 b - - 1 1"
                                     << "1-0"
                                     << "checkmate";
        QTest::newRow("Black mates") << "6k1/5ppp/8/8/8/8/5PPP/3r2K1 w - - 1 1"
                                     << "0-1"
                                     << "checkmate";
        QTest::newRow("stalemate") << "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"
                                   << "1/2-1/2"
                                   << "stalemate";
        // With only the two kings left, the reason is "draw" rather than a named rule.
        QTest::newRow("bare kings") << "7k/8/6K1/8/8/8/8/8 b - - 0 1"
                                    << "1/2-1/2"
                                    << "draw";
        // The halfmove clock of 100 reaches the fifty-move limit, so the game is drawn even with a
        // rook on the board.
        QTest::newRow("fifty moves") << "7k/8/6K1/8/8/8/8/R7 b - - 100 80"
                                     << "1/2-1/2"
                                     << "draw";
    }
    void endStates() {
        QFETCH(QString, fen);
        QFETCH(QString, result);
        QFETCH(QString, reason);
        chess::Game game;
        QVERIFY(game.loadFen(fen.toStdString()));
        const auto end = LocalBotHelpers::endStateFor(game);
        // A value must be present exactly when the row gives a result.
        QCOMPARE(end.has_value(), !result.isEmpty());
        if (!end) return;
        QCOMPARE(end->result, result);
        QCOMPARE(end->reason, reason);
    }
};

QTEST_GUILESS_MAIN(AnalysisEngineTest)
#include "analysis_engine_test.moc"
