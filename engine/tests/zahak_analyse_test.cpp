// ZahakAnalyse end to end: the library opened with dlopen, as the App opens it.
#include "zahak.h"

#include <QTest>
#include <atomic>
#include <chess/game.h>
#include <chrono>
#include <cstring>
#include <dlfcn.h>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using AnalyseFn = int32_t (*)(const char*, int32_t, int64_t, const int32_t*, char*, int32_t,
                              int32_t*, int32_t*, int32_t*);

constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Everything one ZahakAnalyse call reports, gathered so that whole results can be compared with
// QCOMPARE. The defaulted == compares code, line, score, mate count and depth, so two results
// match only if every field agrees, the line included.
struct Analysis {
    int32_t code = 0;
    QByteArray pv;
    int32_t score = 0;
    int32_t mateIn = 0;
    int32_t depth = 0;
    bool operator==(const Analysis&) const = default;
};

// QTest calls this overload to print an Analysis when a QCOMPARE of two of them fails. The text
// comes from qstrdup because QTest frees it with delete[].
char* toString(const Analysis& a) {
    return qstrdup(QByteArray("code %1, pv '%2', score %3, mate %4, depth %5")
                       .replace("%1", QByteArray::number(a.code))
                       .replace("%2", a.pv)
                       .replace("%3", QByteArray::number(a.score))
                       .replace("%4", QByteArray::number(a.mateIn))
                       .replace("%5", QByteArray::number(a.depth))
                       .constData());
}

// Plays the UCI moves of `pv` on the position; false at the first one that is not legal.
bool playLine(chess::Game& game, const QByteArray& pv) {
    // An empty line splits into one empty element, so a call that reported no moves fails here
    // instead of passing with nothing played. A doubled space fails the same way.
    for (const QByteArray& move : pv.split(' '))
        if (move.isEmpty() || !game.makeMove(move.toStdString())) return false;
    return true;
}

} // namespace

class ZahakAnalyseTest : public QObject {
    Q_OBJECT

    void* m_handle = nullptr;
    AnalyseFn m_analyse = nullptr;

    // Calls ZahakAnalyse with a 256-byte line buffer and keeps the line only on ZAHAK_OK. A
    // failing call writes nothing, so the uninitialised buffer would hold no text to read.
    Analysis analyse(const char* fen, int32_t maxDepth, int64_t budgetMs,
                     const int32_t* cancel = nullptr) const {
        char pv[256];
        Analysis a;
        a.code = m_analyse(fen, maxDepth, budgetMs, cancel, pv, sizeof pv, &a.score, &a.mateIn,
                           &a.depth);
        if (a.code == ZAHAK_OK) a.pv = QByteArray(pv);
        return a;
    }

private slots:
    void initTestCase() {
        // RTLD_NOW resolves every symbol at load time, so a missing one fails here and not in the
        // middle of a test. RTLD_LOCAL keeps the library's symbols out of the global namespace.
        m_handle = dlopen(ZAHAK_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        QVERIFY2(m_handle, dlerror());
        m_analyse = reinterpret_cast<AnalyseFn>(dlsym(m_handle, "ZahakAnalyse"));
        QVERIFY(m_analyse);
    }
    void cleanupTestCase() { dlclose(m_handle); }

    // A mate found is reported as moves to mate, with a line that really mates.
    void findsMates_data() {
        // Each row is a position and the expected signed number of moves to mate: positive when
        // the side to move mates, negative when it is mated.
        QTest::addColumn<QByteArray>("fen");
        QTest::addColumn<int>("mateIn");
        QTest::newRow("scholar's mate, in 1")
            << QByteArray("r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4")
            << 1;
        QTest::newRow("fool's mate, Black in 1")
            << QByteArray("rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq g3 0 2") << 1;
        QTest::newRow("rook ladder, in 2") << QByteArray("7k/8/R7/1R6/8/8/8/4K3 w - - 0 1") << 2;
        QTest::newRow("rook ladder, Black in 2")
            << QByteArray("4k3/8/8/8/1r6/r7/8/7K b - - 0 1") << 2;
        // Black's only legal move lets White mate at once. The expected count is therefore -1, and
        // the line must hold two plies: Black's move, then the mate.
        QTest::newRow("mated in 1: the only move walks into it")
            << QByteArray("k7/8/1K6/8/8/8/8/7R b - - 0 1") << -1;
    }
    void findsMates() {
        QFETCH(QByteArray, fen);
        QFETCH(int, mateIn);
        // There is no depth limit and a two-second budget, so only the time or the search's own
        // depth cap ends it.
        const Analysis a = analyse(fen.constData(), 0, 2000);
        QCOMPARE(a.code, ZAHAK_OK);
        QCOMPARE(a.mateIn, mateIn);
        // These are the plies the mating line takes. Mate in 2 for the mover is 3 plies, giving a
        // score of 32000 - 3 = 31997. Mated in 1 is 2 plies, giving -31998. mateInMoves turns
        // these back into 2 and -1 as (plies + 1) / 2.
        const int plies = mateIn > 0 ? 2 * mateIn - 1 : -2 * mateIn;
        QCOMPARE(a.score, mateIn > 0 ? 32000 - plies : -(32000 - plies));
        chess::Game game;
        QVERIFY(game.loadFen(fen.toStdString()));
        QVERIFY2(playLine(game, a.pv), a.pv.constData());
        // The line must be exactly the mate, no shorter and with no moves after it, before
        // checkmate is checked.
        QCOMPARE(int(game.moves().size()), plies);
        QVERIFY2(game.isCheckmate(), a.pv.constData());
    }

    // From the start, a plain score and a line of legal moves as long as the depth allows.
    void startPositionLineIsLegal() {
        // Depth 6 with a budget of 0 means only the depth can stop the search, so the reported
        // depth must be exactly 6.
        const Analysis a = analyse(kStart, 6, 0);
        QCOMPARE(a.code, ZAHAK_OK);
        QCOMPARE(a.depth, 6);
        QCOMPARE(a.mateIn, 0);
        // Within 150 centipawns of equal. This is a sanity bound on the start position's score,
        // not an exact value.
        QVERIFY2(std::abs(a.score) < 150, toString(a));
        chess::Game game;
        QVERIFY2(playLine(game, a.pv), a.pv.constData());
        // ZahakAnalyse falls back to the best move alone when the reported line does not start
        // with it. Two or more moves show that the searched line itself came through.
        QVERIFY2(game.moves().size() >= 2, a.pv.constData());
    }

    void stopsAtTheDepthAsked_data() {
        // Depths 1, 3 and 7 on a tactical middle game with castling rights on both sides. With a
        // budget of 0, the depth alone ends each search.
        QTest::addColumn<int>("maxDepth");
        for (int depth : {1, 3, 7})
            QTest::addRow("depth %d", depth) << depth;
    }
    void stopsAtTheDepthAsked() {
        QFETCH(int, maxDepth);
        const Analysis a = analyse(
            "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", maxDepth, 0);
        QCOMPARE(a.code, ZAHAK_OK);
        QCOMPARE(a.depth, maxDepth);
    }

    // However short the time, the first ply is searched to the end.
    void aTinyBudgetStillAnswers() {
        // One millisecond may not be enough to finish the first iteration. In that case
        // ZahakAnalyse repeats a depth-1 search with no time limit, so it must still report at
        // least depth 1 and a playable line.
        const Analysis a = analyse(kStart, 0, 1);
        QCOMPARE(a.code, ZAHAK_OK);
        QVERIFY(a.depth >= 1);
        chess::Game game;
        QVERIFY2(playLine(game, a.pv), a.pv.constData());
    }

    // A position with one legal move is still searched as deep as asked.
    void aForcedMoveIsSearchedToTheDepthAsked() {
        // 1.e4 f5 2.Qh5+: only g6 parries the check.
        const Analysis a =
            analyse("rnbqkbnr/ppppp1pp/8/5p1Q/4P3/8/PPPP1PPP/RNB1KBNR b KQkq - 1 2", 8, 0);
        QCOMPARE(a.code, ZAHAK_OK);
        // stopOnForcedMove would end a search at 4 plies, but analysis searches on. So the only
        // move, g7g6, leads the line and depth 8 is still reached.
        QVERIFY2(a.pv.startsWith("g7g6"), a.pv.constData());
        QCOMPARE(a.depth, 8);
    }

    // Each row breaks one precondition. ZahakAnalyse checks the null pointers first, then the
    // limits, the capacity, the FEN and finally whether any move is legal. The other arguments
    // stay valid so that the intended check is the one reached.
    void reportsEveryFailure_data() {
        QTest::addColumn<QByteArray>("fen"); // "null" for a null pointer
        QTest::addColumn<int>("maxDepth");
        QTest::addColumn<qint64>("budget");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<bool>("nullPv");
        QTest::addColumn<int>("expected");
        const QByteArray start(kStart);
        QTest::newRow("null FEN") << QByteArray("null") << 3 << qint64(0) << 64 << false
                                  << ZAHAK_ERR_NULL_ARGUMENT;
        QTest::newRow("null line")
            << start << 3 << qint64(0) << 64 << true << ZAHAK_ERR_NULL_ARGUMENT;
        QTest::newRow("empty FEN")
            << QByteArray("") << 3 << qint64(0) << 64 << false << ZAHAK_ERR_BAD_FEN;
        QTest::newRow("garbage") << QByteArray("hello, engine") << 3 << qint64(0) << 64 << false
                                 << ZAHAK_ERR_BAD_FEN;
        QTest::newRow("no white king") << QByteArray("4k3/8/8/8/8/8/8/8 w - - 0 1") << 3
                                       << qint64(0) << 64 << false << ZAHAK_ERR_BAD_FEN;
        QTest::newRow("side not to move is in check")
            << QByteArray("4k3/4R3/8/8/8/8/8/4K3 w - - 0 1") << 3 << qint64(0) << 64 << false
            << ZAHAK_ERR_BAD_FEN;
        // The text starts with a valid FEN but is longer than 255 bytes, so it is refused on
        // length before any parsing.
        QTest::newRow("longer than 255 bytes")
            << (start + QByteArray(300, ' ')) << 3 << qint64(0) << 64 << false << ZAHAK_ERR_BAD_FEN;
        QTest::newRow("checkmated")
            << QByteArray("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3") << 3
            << qint64(0) << 64 << false << ZAHAK_ERR_GAME_OVER;
        QTest::newRow("stalemated") << QByteArray("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1") << 3
                                    << qint64(0) << 64 << false << ZAHAK_ERR_GAME_OVER;
        // Five bytes is one short of the six ZahakAnalyse requires, even though a plain move and
        // its terminator would fit.
        QTest::newRow("capacity 5")
            << start << 3 << qint64(0) << 5 << false << ZAHAK_ERR_BUFFER_TOO_SMALL;
        QTest::newRow("negative capacity")
            << start << 3 << qint64(0) << -64 << false << ZAHAK_ERR_BUFFER_TOO_SMALL;
        // Depth 0, budget 0 and no cancel flag leave nothing that could end the search, so the
        // call is refused.
        QTest::newRow("no limit at all")
            << start << 0 << qint64(0) << 64 << false << ZAHAK_ERR_BAD_BUDGET;
        QTest::newRow("negative depth")
            << start << -1 << qint64(100) << 64 << false << ZAHAK_ERR_BAD_BUDGET;
        QTest::newRow("negative budget")
            << start << 3 << qint64(-100) << 64 << false << ZAHAK_ERR_BAD_BUDGET;
    }
    void reportsEveryFailure() {
        QFETCH(QByteArray, fen);
        QFETCH(int, maxDepth);
        QFETCH(qint64, budget);
        QFETCH(int, capacity);
        QFETCH(bool, nullPv);
        QFETCH(int, expected);
        char pv[64];
        // Markers go in every buffer byte and every output first, so any write on a failing path
        // shows up as a changed value.
        std::memset(pv, 'x', sizeof pv);
        int32_t score = 12345, mateIn = 12345, depth = 12345;
        QCOMPARE(m_analyse(fen == "null" ? nullptr : fen.constData(), maxDepth, budget, nullptr,
                           nullPv ? nullptr : pv, capacity, &score, &mateIn, &depth),
                 expected);
        // A failure writes nothing.
        QCOMPARE(QByteArray(pv, sizeof pv), QByteArray(sizeof pv, 'x'));
        QCOMPARE(score, 12345);
        QCOMPARE(mateIn, 12345);
        QCOMPARE(depth, 12345);
    }

    // A short buffer gets as many whole moves as fit; six bytes hold the best move alone.
    void aShortBufferHoldsWholeMoves() {
        const Analysis full = analyse(kStart, 6, 0);
        QCOMPARE(full.code, ZAHAK_OK);
        const QList<QByteArray> moves = full.pv.split(' ');
        QVERIFY(moves.size() >= 2);
        char pv[8];
        std::memset(pv, 'x', sizeof pv);
        // Capacity 6 holds the first move (four letters and a terminator). A second move would
        // need 4 + 1 + 4 + 1 = 10 bytes, so pvText stops after the first. The comparison assumes a
        // depth-6 search of the start gives the same first move every time.
        QCOMPARE(m_analyse(kStart, 6, 0, nullptr, pv, 6, nullptr, nullptr, nullptr), ZAHAK_OK);
        QCOMPARE(QByteArray(pv), moves.front());
        // Only the text and its terminator are written, so the byte past the stated capacity keeps
        // its marker.
        QCOMPARE(pv[6], 'x');
    }

    // A search of a minute stops when another thread sets the flag.
    void stopsWhenCancelled() {
        int32_t cancel = 0;
        // The search runs on another thread with a one-minute budget and no depth limit, so within
        // the test's waits only the flag can end it.
        auto running = std::async(std::launch::async, [&] {
            return analyse("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                           0, 60'000, &cancel);
        });
        // The call is still running after 100 ms, which shows the search was under way before the
        // flag was set.
        QCOMPARE(running.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
        // The flag is stored through atomic_ref because the engine reads the same int32_t with a
        // relaxed atomic load while this thread writes it.
        std::atomic_ref<int32_t>(cancel).store(1);
        // The search reads the flag every 1 024 nodes, so it ends well within 20 seconds. The call
        // then reports ZAHAK_ERR_CANCELLED instead of a result.
        QCOMPARE(running.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        QCOMPARE(running.get().code, ZAHAK_ERR_CANCELLED);
    }

    void aFlagSetBeforehandSearchesNothing() {
        // ZahakAnalyse checks the flag before it builds a searcher, so even a depth-20 request
        // returns ZAHAK_ERR_CANCELLED at once.
        const int32_t cancel = 1;
        QCOMPARE(analyse(kStart, 20, 0, &cancel).code, ZAHAK_ERR_CANCELLED);
    }

    // Two threads analysing at once get what one thread alone gets.
    void concurrentCallsAgreeWithOneThread() {
        const char* const positions[] = {
            kStart,
            "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
            "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
            "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 3 3",
        };
        std::vector<Analysis> alone;
        // Reference results are computed one at a time on this thread. They use a fixed depth and
        // no time limit, so they do not depend on timing.
        for (const char* fen : positions)
            alone.push_back(analyse(fen, 7, 0));
        std::vector<Analysis> first(std::size(positions)), second(std::size(positions));
        std::thread a([&] {
            for (std::size_t i = 0; i < std::size(positions); ++i)
                first[i] = analyse(positions[i], 7, 0);
        });
        std::thread b([&] {
            // The second thread walks the list backwards, so the two threads are mostly on
            // different positions at the same moment. The condition i-- > 0 yields the indices 3,
            // 2, 1, 0.
            for (std::size_t i = std::size(positions); i-- > 0;)
                second[i] = analyse(positions[i], 7, 0);
        });
        a.join();
        b.join();
        for (std::size_t i = 0; i < std::size(positions); ++i) {
            QCOMPARE(alone[i].code, ZAHAK_OK);
            // Each call builds its own Searcher and shares no search state, so both threads must
            // match the single-thread results field for field, the line included.
            QCOMPARE(first[i], alone[i]);
            QCOMPARE(second[i], alone[i]);
        }
    }
};

QTEST_APPLESS_MAIN(ZahakAnalyseTest)
#include "zahak_analyse_test.moc"
