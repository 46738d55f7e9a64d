// The background analysis of a game on the real engine library.
#include "services/analysis_engine_io.h"
#include "services/game_analysis.h"

#include <QSignalSpy>
#include <QTest>
#include <chess/game.h>
#include <memory>
#include <vector>

namespace {

// A short fixed depth keeps the results alike on every run and the test quick.
constexpr AnalysisBudget kQuick{6, 0};
// No limit: each search runs until the analysis is stopped.
constexpr AnalysisBudget kEndless{0, 0};

// Scholar's mate is on the board (the engine proves it at once); the game goes on with a quiet
// queen move instead, whose position an endless budget never finishes.
const QString kMateInOne =
    QStringLiteral("r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4");
const QStringList kMateMissed{QStringLiteral("h5f3")};

struct Collected {
    std::vector<PositionEvaluation> evaluations;
    QList<std::pair<int, int>> progress;
    int finished = 0;
    QStringList failures;
};

void collect(GameAnalysis& analysis, Collected& into) {
    QObject::connect(&analysis, &GameAnalysis::positionEvaluated, &analysis,
                     [&into](const PositionEvaluation& e) { into.evaluations.push_back(e); });
    QObject::connect(&analysis, &GameAnalysis::progressChanged, &analysis,
                     [&into](int done, int total) {
                         into.progress.append({done, total});
                     });
    QObject::connect(&analysis, &GameAnalysis::finished, &analysis, [&into] { ++into.finished; });
    QObject::connect(&analysis, &GameAnalysis::failed, &analysis,
                     [&into](const QString& message) { into.failures.append(message); });
}

} // namespace

class GameAnalysisTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(AnalysisEngine::isAnalysisSupported()); }

    // Every position in order, progress to the end, the blunder marked and the engine's answer
    // to it found.
    void findsThePlantedBlunder_data() {
        QTest::addColumn<QStringList>("moves");
        QTest::addColumn<int>("blunderPly");
        QTest::addColumn<QString>("refutation");
        QTest::newRow("fool's mate: 2.g4?? Qh4#")
            << QStringList{"f2f3", "e7e5", "g2g4", "d8h4"} << 3 << QStringLiteral("d8h4");
        QTest::newRow("a queen left hanging: 2...Qg5??")
            << QStringList{"e2e4", "e7e5", "g1f3", "d8g5"} << 4 << QStringLiteral("f3g5");
    }
    void findsThePlantedBlunder() {
        QFETCH(QStringList, moves);
        QFETCH(int, blunderPly);
        QFETCH(QString, refutation);
        GameAnalysis analysis(kQuick);
        Collected got;
        collect(analysis, got);
        QSignalSpy finished(&analysis, &GameAnalysis::finished);
        analysis.analyse({}, moves);
        QVERIFY(analysis.isRunning());
        QVERIFY(finished.wait(60'000));

        const int positions = int(moves.size()) + 1;
        QVERIFY(got.failures.isEmpty());
        QCOMPARE(got.finished, 1);
        QVERIFY(!analysis.isRunning());
        QCOMPARE(int(got.evaluations.size()), positions);
        QCOMPARE(got.progress.first(), std::make_pair(0, positions));
        QCOMPARE(got.progress.last(), std::make_pair(positions, positions));
        QCOMPARE(got.progress.size(), positions + 1);
        chess::Game game;
        for (int i = 0; i < positions; ++i) {
            const PositionEvaluation& e = got.evaluations[std::size_t(i)];
            QCOMPARE(e.index, i);
            QCOMPARE(e.moveClass == MoveClass::Blunder, i == blunderPly);
            if (game.isGameOver()) break;
            QCOMPARE(e.bestMove, e.line.value(0));
            QVERIFY(e.depth >= 1 && e.depth <= kQuick.maxDepth);
            chess::Game line = game;
            for (const QString& move : e.line)
                QVERIFY2(line.makeMove(move.toStdString()), qPrintable(e.line.join(' ')));
            if (i < moves.size()) QVERIFY(game.makeMove(moves[i].toStdString()));
        }
        QCOMPARE(got.evaluations[std::size_t(blunderPly)].bestMove, refutation);
    }

    // Mates are seen from White: Black mates in one after 2.g4, and has mated after 2...Qh4#.
    void scoresMatesForTheSideThatMates() {
        GameAnalysis analysis(kQuick);
        Collected got;
        collect(analysis, got);
        QSignalSpy finished(&analysis, &GameAnalysis::finished);
        analysis.analyse({}, {"f2f3", "e7e5", "g2g4", "d8h4"});
        QVERIFY(finished.wait(60'000));
        QCOMPARE(got.evaluations.size(), std::size_t(5));
        QCOMPARE(got.evaluations[3].score, PositionScore::mate(chess::Black, 1));
        QCOMPARE(got.evaluations[4].score, PositionScore::mate(chess::Black, 0));
        QVERIFY(got.evaluations[4].bestMove.isEmpty());
        QCOMPARE(got.evaluations[4].moveClass, MoveClass::Good); // the mate itself
        // A plain score, turned to White's view when Black is to move.
        QCOMPARE(got.evaluations[1].score.kind, PositionScore::Kind::Centipawns);
    }

    // A cancelled run delivers nothing more, and its search stops: the worker, which runs one
    // analysis at a time, takes up the next game only once the endless search has ended.
    void cancelStopsTheRun() {
        GameAnalysis analysis(kEndless);
        Collected got;
        collect(analysis, got);
        QSignalSpy evaluated(&analysis, &GameAnalysis::positionEvaluated);
        analysis.analyse(kMateInOne, kMateMissed);
        QVERIFY(evaluated.wait(30'000));
        QCOMPARE(got.evaluations.size(), std::size_t(1));
        QCOMPARE(got.evaluations[0].score, PositionScore::mate(chess::White, 1));
        analysis.cancel();
        QVERIFY(!analysis.isRunning());

        QSignalSpy finished(&analysis, &GameAnalysis::finished);
        analysis.analyse(QStringLiteral("3r2k1/8/8/8/8/8/5PPP/6K1 b - - 0 1"), {});
        QVERIFY(finished.wait(30'000));
        QCOMPARE(got.evaluations.size(), std::size_t(2));
        QCOMPARE(got.evaluations[1].index, 0);
        QCOMPARE(got.evaluations[1].bestMove, QStringLiteral("d8d1"));
        QCOMPARE(got.evaluations[1].score, PositionScore::mate(chess::Black, 1));
        QCOMPARE(got.finished, 1);
    }

    // A new game replaces the one in progress at once.
    void aNewGameReplacesTheRun() {
        GameAnalysis analysis(kEndless);
        Collected got;
        collect(analysis, got);
        QSignalSpy evaluated(&analysis, &GameAnalysis::positionEvaluated);
        analysis.analyse(kMateInOne, kMateMissed);
        QVERIFY(evaluated.wait(30'000));
        QSignalSpy finished(&analysis, &GameAnalysis::finished);
        analysis.analyse(QStringLiteral("3r2k1/8/8/8/8/8/5PPP/6K1 b - - 0 1"), {});
        QCOMPARE(analysis.done(), 0);
        QCOMPARE(analysis.total(), 1);
        QVERIFY(finished.wait(30'000));
        QCOMPARE(got.evaluations.size(), std::size_t(2));
        QCOMPARE(got.evaluations[1].bestMove, QStringLiteral("d8d1"));
    }

    // Closing the analysis mid-search stops the engine (else the destructor would wait forever).
    void closingStopsTheSearch() {
        auto analysis = std::make_unique<GameAnalysis>(kEndless);
        QSignalSpy evaluated(analysis.get(), &GameAnalysis::positionEvaluated);
        analysis->analyse(kMateInOne, kMateMissed);
        QVERIFY(evaluated.wait(30'000));
        analysis.reset();
    }

    void refusesWhatIsNotAGame_data() {
        QTest::addColumn<QString>("fen");
        QTest::addColumn<QStringList>("moves");
        QTest::addColumn<QString>("message");
        QTest::newRow("bad FEN") << QStringLiteral("not a position") << QStringList{}
                                 << QStringLiteral("Not a valid position: not a position");
        QTest::newRow("illegal move") << QString() << QStringList{"e2e4", "e7e4"}
                                      << QStringLiteral("Move 2 (e7e4) is not legal");
        QTest::newRow("move after the mate")
            << QString() << QStringList{"f2f3", "e7e5", "g2g4", "d8h4", "e1f2"}
            << QStringLiteral("Move 5 (e1f2) is not legal");
    }
    void refusesWhatIsNotAGame() {
        QFETCH(QString, fen);
        QFETCH(QStringList, moves);
        QFETCH(QString, message);
        GameAnalysis analysis(kQuick);
        Collected got;
        collect(analysis, got);
        analysis.analyse(fen, moves);
        QCOMPARE(got.failures, QStringList{message});
        QVERIFY(!analysis.isRunning());
        QCOMPARE(analysis.total(), 0);
    }
};

QTEST_GUILESS_MAIN(GameAnalysisTest)
#include "game_analysis_test.moc"
