/*
 * Checks the move generator against known leaf counts from perft, for standard positions and for
 * en passant and promotion edge cases. It also checks that perftPlayed counts the same, that
 * capture and quiet generation split the full move list, and that make and unmake leave the
 * position and its incremental key as they were. All data functions share the columns set up by
 * addRows. Deep counts run only when CHESS_SLOW_TESTS is set.
 */
#include "chess/chess.h"

#include <QTest>
#include <functional>

// Leaf counts published for the standard perft positions.
namespace {
constexpr const char* Kiwipete =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
constexpr const char* Position3 = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1";
constexpr const char* Position4 =
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1";
// The colour-mirrored form of Position4, expected to give the same depth 4 count, so both colours
// are generated alike.
constexpr const char* Position4Mirrored =
    "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1";
constexpr const char* Position5 = "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8";
constexpr const char* Position6 =
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10";

// Each tuple is a row name, FEN, depth and expected node count; rows that need only the FEN pass 0
// for depth and nodes.
void addRows(const QList<std::tuple<const char*, const char*, int, quint64>>& rows) {
    QTest::addColumn<QString>("fen");
    QTest::addColumn<int>("depth");
    QTest::addColumn<quint64>("nodes");
    for (const auto& [name, fen, depth, nodes] : rows)
        QTest::newRow(name) << QString::fromLatin1(fen) << depth << nodes;
}

// Walks the tree checking that unmake restores the position and that the incremental key
// matches the key computed from scratch.
void checkMakeUnmake(chess::Position& pos, int depth) {
    // Depth 0 ends the walk without generating moves, so depth 3 tests every make and unmake down
    // to the third ply.
    if (depth == 0) return;
    for (chess::Move m : chess::MoveList(pos)) {
        // A full copy is kept so that after unmake the whole position, and separately its key, can
        // be compared with what it was.
        const chess::Position before = pos;
        chess::UndoInfo undo;
        pos.make(m, undo);
        // The key updated by make must equal a key computed from scratch at every node, not only
        // at the leaves.
        QCOMPARE(pos.key(), pos.computeKey());
        checkMakeUnmake(pos, depth - 1);
        pos.unmake(m, undo);
        QVERIFY(pos == before);
        QCOMPARE(pos.key(), before.key());
    }
}
} // namespace

class PerftTest : public QObject {
    Q_OBJECT
private slots:
    void published_data() {
        addRows({
            {"start d1", chess::StartFen.data(), 1, 20},
            {"start d4", chess::StartFen.data(), 4, 197281},
            {"start d5", chess::StartFen.data(), 5, 4865609},
            {"kiwipete d1", Kiwipete, 1, 48},
            {"kiwipete d3", Kiwipete, 3, 97862},
            {"kiwipete d4", Kiwipete, 4, 4085603},
            {"position 3 d5", Position3, 5, 674624},
            {"position 3 d6", Position3, 6, 11030083},
            {"position 4 d4", Position4, 4, 422333},
            {"position 4 mirrored d4", Position4Mirrored, 4, 422333},
            {"position 5 d3", Position5, 3, 62379},
            {"position 5 d4", Position5, 4, 2103487},
            {"position 6 d4", Position6, 4, 3894594},
            // En passant that would expose the king along the rank, and a pinned capturer.
            {"ep discovered check", "8/8/8/K2pP2r/8/8/8/7k w - d6 0 1", 1, 6},
            {"ep along the pin line", "1K6/8/8/3pP3/5b2/8/8/7k w - d6 0 1", 1, 6},
            {"ep off the pin line", "8/6K1/8/3pP3/8/2b5/8/k7 w - d6 0 1", 1, 8},
            {"ep removes checking pawn", "8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1", 1, 9},
            {"promotions", "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", 4, 182838},
        });
    }
    void published() {
        QFETCH(QString, fen);
        QFETCH(int, depth);
        QFETCH(quint64, nodes);
        // fromFen returns an optional, and a FEN it rejects fails the row before perft runs.
        auto pos = chess::Position::fromFen(fen.toStdString());
        QVERIFY(pos);
        QCOMPARE(chess::perft(*pos, depth), nodes);
    }

    void playedLeavesCountTheSame() {
        auto pos = chess::Position::fromFen(Kiwipete);
        // perftPlayed must reach the same 97862 leaves as the depth 3 Kiwipete row of published.
        QCOMPARE(chess::perftPlayed(*pos, 3), quint64(97862));
    }

    void capturesAndQuietsSplitAllMoves_data() {
        // Only the FEN column is used here, so depth and nodes are 0.
        addRows({{"start", chess::StartFen.data(), 0, 0},
                 {"kiwipete", Kiwipete, 0, 0},
                 {"position 4", Position4, 0, 0},
                 {"position 5", Position5, 0, 0},
                 {"ep", "8/8/8/K2pP2r/8/8/8/7k w - d6 0 1", 0, 0}});
    }
    void capturesAndQuietsSplitAllMoves() {
        QFETCH(QString, fen);
        auto pos = chess::Position::fromFen(fen.toStdString());
        // Check every position two plies deep.
        const std::function<void(chess::Position&, int)> walk = [&](chess::Position& p, int d) {
            const chess::MoveList all(p);
            const chess::MoveListOf<chess::GenType::Captures> captures(p);
            const chess::MoveListOf<chess::GenType::Quiets> quiets(p);
            // The sizes must add up, and every capture and quiet move must be found in the full
            // list with the right capture flag.
            QCOMPARE(captures.size() + quiets.size(), all.size());
            for (chess::Move m : captures) {
                QVERIFY(m.isCapture());
                QVERIFY(all.contains(m));
            }
            for (chess::Move m : quiets) {
                QVERIFY(!m.isCapture());
                QVERIFY(all.contains(m));
            }
            if (d == 0) return;
            for (chess::Move m : all) {
                chess::UndoInfo u;
                p.make(m, u);
                walk(p, d - 1);
                p.unmake(m, u);
            }
        };
        walk(*pos, 2);
    }

    // Reuses the rows of capturesAndQuietsSplitAllMoves, since only the FEN is needed.
    void unmakeRestoresAndKeyStaysInStep_data() { capturesAndQuietsSplitAllMoves_data(); }
    void unmakeRestoresAndKeyStaysInStep() {
        QFETCH(QString, fen);
        auto pos = chess::Position::fromFen(fen.toStdString());
        checkMakeUnmake(*pos, 3);
    }

    // Deep counts, run with the "slow" label.
    void deep_data() {
        addRows({{"start d6", chess::StartFen.data(), 6, 119060324},
                 {"kiwipete d5", Kiwipete, 5, 193690690},
                 {"position 3 d7", Position3, 7, 178633661},
                 {"position 4 d5", Position4, 5, 15833292},
                 {"position 5 d5", Position5, 5, 89941194},
                 {"position 6 d5", Position6, 5, 164075551}});
    }
    void deep() {
        // Skips unless the variable is set and non-empty; published then fetches the depth, FEN
        // and count of deep_data's current row.
        if (qEnvironmentVariableIsEmpty("CHESS_SLOW_TESTS")) QSKIP("slow: set CHESS_SLOW_TESTS");
        published();
    }
};

// The test runs without creating any Qt application object.
QTEST_APPLESS_MAIN(PerftTest)
#include "perft_test.moc"
