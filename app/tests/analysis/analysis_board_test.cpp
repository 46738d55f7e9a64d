// The analysis board on the real engine library: games and positions read from PGN and FEN, the
// background analysis with each move's judgement and its accessible name, moves of the player's
// own that the engine follows, and the engine stopped when the board goes away.
#include "features/analysis/analysis_board.h"
#include "services/analysis_engine_io.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// A short fixed depth keeps the judgements alike on every run and the test quick.
constexpr AnalysisBudget kQuick{6, 0};
// No limit: each search runs until the analysis is stopped.
constexpr AnalysisBudget kEndless{0, 0};

// 4...Qg5?? leaves the queen to the knight on f3.
const QString kHangingQueen = QStringLiteral(R"([Event "Club night"]
[White "Ada"]
[Black "Bo"]
[Result "1-0"]

1. e4 e5 2. Nf3 Nc6 {the usual} 3. Bc4 Bc5 4. c3 Qg5 5. Nxg5 1-0
)");

// Black to move mates at once: Rd1#.
const QString kBackRankFen = QStringLiteral("3r2k1/8/8/8/8/8/5PPP/6K1 b - - 0 1");

bool waitUntilAnalysed(AnalysisBoard& board) {
    return QTest::qWaitFor([&] { return !board.analysing(); }, 120'000);
}

QVariantMap row(AnalysisBoard& board, int index) {
    return board.moveList()->row(index);
}

} // namespace

class AnalysisBoardTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(AnalysisEngine::isAnalysisSupported()); }

    // A known game: every position evaluated in the background, the hanging queen marked a
    // blunder with the engine's answer named, and the move list's rows as a reader hears them.
    void findsTheHangingQueen() {
        AnalysisBoard board(kQuick);
        QAbstractItemModelTester tester(board.moveList(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(board.load(kHangingQueen));
        QVERIFY(board.analysing());
        QCOMPARE(board.players(), QStringLiteral("Ada \u2013 Bo"));
        QCOMPARE(board.length(), 9);
        QCOMPARE(board.ply(), 0);
        QCOMPARE(board.positionCount(), 10);
        QVERIFY(waitUntilAnalysed(board));
        QVERIFY(board.engineMessage().isEmpty());
        QCOMPARE(board.evaluatedCount(), 10);

        QCOMPARE(board.moveList()->rowCount(), 9);
        const QVariantMap blunder = row(board, 7);
        QCOMPARE(blunder.value("san").toString(), QStringLiteral("Qg5"));
        QCOMPARE(blunder.value("mark").toString(), QStringLiteral("blunder"));
        QCOMPARE(blunder.value("symbol").toString(), QStringLiteral("??"));
        QVERIFY2(blunder.value("accessibleName")
                     .toString()
                     .startsWith(QStringLiteral("4... Queen g5, blunder, best was ")),
                 qPrintable(blunder.value("accessibleName").toString()));
        for (int i = 0; i < 9; ++i)
            if (i != 7)
                QVERIFY2(row(board, i).value("mark").toString() != QLatin1String("blunder"),
                         qPrintable(row(board, i).value("accessibleName").toString()));
        QCOMPARE(row(board, 0).value("accessibleName").toString(), QStringLiteral("1. pawn e4"));
        QCOMPARE(row(board, 0).value("number").toString(), QStringLiteral("1."));
        QCOMPARE(row(board, 1).value("number").toString(), QString());

        // After the blunder White wins the queen: the engine says so and shows the capture.
        board.goTo(8);
        QCOMPARE(row(board, 7).value("current").toBool(), true);
        QCOMPARE(board.bestMoveFrom(), 45); // f3
        QCOMPARE(board.bestMoveTo(), 30);   // g5
        QVERIFY(board.bestLine().startsWith(QStringLiteral("Nxg5")));
        QVERIFY(board.whiteShare() > 0.9);
        QVERIFY(board.evaluationText().startsWith(QLatin1Char('+')));
        const QVariantList graph = board.graphPoints();
        QCOMPARE(graph.size(), 10);
        QVERIFY(graph[7].toDouble() - graph[8].toDouble() < -0.3);
    }

    // A FEN is a game without moves: its one position is analysed, the mate found.
    void loadsAFen() {
        AnalysisBoard board(kQuick);
        QVERIFY(board.load(QStringLiteral("\n  ") + kBackRankFen + QStringLiteral("\n")));
        QCOMPARE(board.length(), 0);
        QCOMPARE(board.fen(), kBackRankFen);
        QCOMPARE(board.boardViewState().sideToMove(), 1);
        QVERIFY(waitUntilAnalysed(board));
        QCOMPARE(board.evaluationText(), QStringLiteral("#\u22121"));
        QCOMPARE(board.spokenBestMove(), QStringLiteral("Rook d1, checkmate"));
        QCOMPARE(board.bestMoveFrom(), 3);
        QCOMPARE(board.bestMoveTo(), 59);

        // Moves played from a position are a line of their own, with no game to go back to.
        QVERIFY(board.playMove(3, 59, {}));
        QCOMPARE(board.length(), 1);
        QVERIFY(!board.offGame());
        QVERIFY(waitUntilAnalysed(board));
        QCOMPARE(board.evaluationText(), QStringLiteral("0-1"));
        QCOMPARE(board.moveList()->row(0).value("accessibleName").toString(),
                 QStringLiteral("1... Rook d1, checkmate"));
    }

    // A text that cannot be read says where and why, and leaves the board as it was.
    void reportsWhereATextIsBroken_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("error");
        QTest::newRow("illegal move")
            << QStringLiteral("[White \"A\"]\n[Black \"B\"]\n\n1. e4 e5 2. Nf3 Nc6\n3. Bb5 Ke7 "
                              "4. Kxe8 *\n")
            << 5 << QStringLiteral("Line 5: illegal move Kxe8");
        QTest::newRow("comment not closed") << QStringLiteral("1. e4 {never\nclosed e5") << 1
                                            << QStringLiteral("Line 1: a comment is not closed");
        QTest::newRow("side to move") << QStringLiteral("8/8/8/8/8/8/8/K6k x - - 0 1") << 1
                                      << QStringLiteral("Line 1: the side to move must be w or b");
        QTest::newRow("no kings, after blank lines")
            << QStringLiteral("\n\n8/8/8/8/8/8/8/8 w - - 0 1") << 3
            << QStringLiteral("Line 3: each side must have exactly one king");
        QTest::newRow("bad FEN tag")
            << QStringLiteral("[SetUp \"1\"]\n[FEN \"8/8/8 w - - 0 1\"]\n\n*") << 2
            << QStringLiteral(
                   "Line 2: bad FEN tag: the board must have eight rows of eight squares");
        QTest::newRow("nothing") << QStringLiteral(" \n") << 1
                                 << QStringLiteral(
                                        "Line 1: there is no game or position in the text");
    }
    void reportsWhereATextIsBroken() {
        QFETCH(QString, text);
        QFETCH(int, line);
        QFETCH(QString, error);
        AnalysisBoard board(kQuick);
        QVERIFY(board.load(kBackRankFen));
        QVERIFY(!board.load(text));
        QCOMPARE(board.errorText(), error);
        QCOMPARE(board.errorLine(), line);
        QCOMPARE(board.fen(), kBackRankFen);
        QVERIFY(board.load(kBackRankFen));
        QVERIFY(board.errorText().isEmpty());
    }

    // A file opened with the file dialog is read as UTF-8; one that cannot be read says so.
    void opensAFile() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath(QStringLiteral("club night.pgn")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\xEF\xBB\xBF") + kHangingQueen.toUtf8());
        file.close();
        AnalysisBoard board(kQuick);
        QVERIFY(board.loadFile(QUrl::fromLocalFile(file.fileName())));
        QCOMPARE(board.length(), 9);
        QVERIFY(!board.loadFile(QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.pgn")))));
        QCOMPARE(board.errorText(), QStringLiteral("The file could not be read."));
        QCOMPARE(board.length(), 9);
    }

    // A move of the player's own starts a line the engine evaluates; the game comes back with
    // "back to the game", its evaluations kept.
    void followsTheMovesPlayedOnTheBoard() {
        AnalysisBoard board(kQuick);
        QVERIFY(board.load(kHangingQueen));
        QVERIFY(waitUntilAnalysed(board));
        board.goTo(7);                        // Black to move, before 4...Qg5
        QVERIFY(!board.playMove(11, 35, {})); // d7-d4 is no move
        QCOMPARE(board.length(), 9);

        QVERIFY(board.playMove(11, 19, {})); // 4...d6
        QCOMPARE(board.ply(), 8);
        QCOMPARE(board.length(), 8);
        QVERIFY(board.offGame());
        QVERIFY(board.analysing());
        QCOMPARE(board.evaluatedCount(), 8);
        QVERIFY(waitUntilAnalysed(board));
        QCOMPARE(board.evaluatedCount(), 9);
        QVERIFY(board.evaluated());
        QCOMPARE(row(board, 7).value("san").toString(), QStringLiteral("d6"));
        QCOMPARE(row(board, 7).value("mark").toString(), QString());

        board.backToGame();
        QVERIFY(!board.offGame());
        QCOMPARE(board.length(), 9);
        QCOMPARE(board.ply(), 7);
        QVERIFY(!board.analysing());
        QCOMPARE(board.evaluatedCount(), 10);
        QCOMPARE(row(board, 7).value("mark").toString(), QStringLiteral("blunder"));

        // Playing the game's own next move steps forward instead of starting a line.
        QVERIFY(board.playMove(3, 30, {})); // 4...Qg5
        QCOMPARE(board.ply(), 8);
        QVERIFY(!board.offGame());
    }

    // Closing the board stops the engine's search at once: a search without limit does not hold
    // the destruction up, and the engine is free for the next board.
    void stopsTheEngineWhenClosed() {
        auto endless = std::make_unique<AnalysisBoard>(kEndless);
        QVERIFY(endless->load(kHangingQueen));
        QVERIFY(endless->analysing());
        QTest::qWait(100); // the search is under way
        endless.reset();

        AnalysisBoard next(kQuick);
        QVERIFY(next.load(kBackRankFen));
        QVERIFY(waitUntilAnalysed(next));
        QCOMPARE(next.evaluatedCount(), 1);
    }
};

QTEST_GUILESS_MAIN(AnalysisBoardTest)
#include "analysis_board_test.moc"
