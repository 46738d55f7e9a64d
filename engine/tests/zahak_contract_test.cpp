/*
 * Tests the contract of ZahakSetPosition and ZahakBestMoveAtLevel through dlopen. It covers FEN
 * refusals, argument failures that must leave every output untouched, legal and mating moves at
 * each level, and threads that interleave their calls. Each Engine opens the library by path and
 * resolves both functions. A second dlopen of the same path in one process returns the already
 * loaded library, so every Engine shares the engine's stored positions. A position must be set
 * before a best-move call, which searches the position its own thread set last, or else the one
 * set last by any thread.
 */
#include "zahak.h"

#include <QTest>
#include <atomic>
#include <chess/game.h>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using SetPositionFn = int32_t (*)(const char*);
using BestMoveFn = int32_t (*)(int32_t, int64_t, char*, int32_t, int16_t*);

// One handle on the library, opened by path like the App opens it by name.
struct Engine {
    void* handle = nullptr;
    SetPositionFn setPosition = nullptr;
    BestMoveFn bestMove = nullptr;

    // If dlopen or dlsym fails, the pointers stay null and ok() is false. A thread can then count
    // the failure instead of calling through a null pointer.
    Engine() {
        handle = dlopen(ZAHAK_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!handle) return;
        setPosition = reinterpret_cast<SetPositionFn>(dlsym(handle, "ZahakSetPosition"));
        bestMove = reinterpret_cast<BestMoveFn>(dlsym(handle, "ZahakBestMoveAtLevel"));
    }
    ~Engine() {
        // dlclose is called only when dlopen succeeded. The library stays loaded while any other
        // Engine still holds a handle to it.
        if (handle) dlclose(handle);
    }
    // Copying is deleted because a copy would dlclose the same handle twice.
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    bool ok() const { return setPosition && bestMove; }
};

constexpr const char* kPromotionMate = "k7/2P5/1K6/8/8/8/8/8 w - - 0 1";
constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// A few positions of every phase: opening, middle game with tactics, castling and en passant
// available, a promotion race, a bare-king ending, Black to move.
const char* const kPositions[] = {
    kStart,
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "8/P5k1/8/8/8/8/6Kp/8 w - - 0 1",
    "8/8/8/4k3/8/8/8/4K2R w K - 0 1",
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 3 3",
};

// Judges a UCI move with an independent chess library, not the engine's own move generator. It
// returns false when the FEN does not load or the move is not among its legal moves.
bool isLegal(const char* fen, const char* uci) {
    chess::Game game;
    return game.loadFen(fen) && game.findMove(uci).has_value();
}

} // namespace

class ZahakContractTest : public QObject {
    Q_OBJECT

    Engine m_engine;

private slots:
    void initTestCase() {
        // dlerror gives the reason when the library or one of the two functions could not be
        // found.
        QVERIFY2(m_engine.ok(), dlerror());
        // Only the contract functions are visible.
        QVERIFY(!dlsym(m_engine.handle, "_ZN5zahak8evaluateERKNS_5BoardE"));
    }

    void setPositionReportsEveryRefusal_data() {
        QTest::addColumn<QByteArray>("fen");
        QTest::addColumn<int>("expected");
        QTest::newRow("standard start") << QByteArray(kStart) << ZAHAK_OK;
        // A FEN without the two move counters is accepted.
        QTest::newRow("four fields") << QByteArray("4k3/8/8/8/8/8/8/4K3 w - -") << ZAHAK_OK;
        QTest::newRow("empty") << QByteArray("") << ZAHAK_ERR_BAD_FEN;
        QTest::newRow("garbage") << QByteArray("hello, engine") << ZAHAK_ERR_BAD_FEN;
        QTest::newRow("nine squares in a row")
            << QByteArray("rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1")
            << ZAHAK_ERR_BAD_FEN;
        QTest::newRow("no black king")
            << QByteArray("8/8/8/8/8/8/8/4K3 w - - 0 1") << ZAHAK_ERR_BAD_FEN;
        QTest::newRow("pawn on the last rank")
            << QByteArray("P3k3/8/8/8/8/8/8/4K3 w - - 0 1") << ZAHAK_ERR_BAD_FEN;
        QTest::newRow("side not to move is in check")
            << QByteArray("4k3/4R3/8/8/8/8/8/4K3 w - - 0 1") << ZAHAK_ERR_BAD_FEN;
        QTest::newRow("bad side letter")
            << QByteArray("4k3/8/8/8/8/8/8/4K3 x - - 0 1") << ZAHAK_ERR_BAD_FEN;
        QTest::newRow("control bytes")
            << QByteArray("4k3/8/8\x01/8/8/8/8/4K3 w - - 0 1") << ZAHAK_ERR_BAD_FEN;
        // The text is refused on length before parsing, because ZahakSetPosition reads at most 256
        // bytes with strnlen.
        QTest::newRow("longer than 255 bytes")
            << (QByteArray(kStart) + QByteArray(300, ' ')) << ZAHAK_ERR_BAD_FEN;
    }
    void setPositionReportsEveryRefusal() {
        QFETCH(QByteArray, fen);
        QFETCH(int, expected);
        QCOMPARE(m_engine.setPosition(fen.constData()), expected);
    }

    void nullFenIsRefused() { QCOMPARE(m_engine.setPosition(nullptr), ZAHAK_ERR_NULL_ARGUMENT); }

    void bestMoveReportsEveryFailure_data() {
        // For the empty-fen row, a valid position is set and then a refused one. The refusal
        // clears both this thread's stored position and the shared one, so the best-move call
        // finds none.
        QTest::addColumn<QByteArray>("fen"); // empty: set a refused FEN first
        QTest::addColumn<int>("level");
        QTest::addColumn<qint64>("budget");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<bool>("nullOut");
        QTest::addColumn<int>("expected");
        const QByteArray start(kStart);
        // ZahakBestMoveAtLevel checks the buffer, then the level, the budget and the capacity, and
        // only after those the position. Each of these rows fails on the one argument it breaks.
        QTest::newRow("null buffer")
            << start << 3 << qint64(100) << 16 << true << ZAHAK_ERR_NULL_ARGUMENT;
        QTest::newRow("capacity 0")
            << start << 3 << qint64(100) << 0 << false << ZAHAK_ERR_BUFFER_TOO_SMALL;
        QTest::newRow("negative capacity")
            << start << 3 << qint64(100) << -16 << false << ZAHAK_ERR_BUFFER_TOO_SMALL;
        // Four bytes cannot hold even a four-letter move and its terminator, so this fails before
        // any search. The promotion row passes that check with five bytes. It fails only after the
        // search, when the five-letter move does not fit, and the buffer is still left untouched.
        QTest::newRow("capacity 4 holds no move")
            << start << 3 << qint64(100) << 4 << false << ZAHAK_ERR_BUFFER_TOO_SMALL;
        // Mate by promotion: five letters and the terminator need six bytes.
        QTest::newRow("promotion in 5 bytes") << QByteArray(kPromotionMate) << 7 << qint64(300) << 5
                                              << false << ZAHAK_ERR_BUFFER_TOO_SMALL;
        // Valid levels run from 1 to 7, so 0, 8 and negative levels are refused.
        QTest::newRow("level 0") << start << 0 << qint64(100) << 16 << false << ZAHAK_ERR_BAD_LEVEL;
        QTest::newRow("level 8") << start << 8 << qint64(100) << 16 << false << ZAHAK_ERR_BAD_LEVEL;
        QTest::newRow("negative level")
            << start << -3 << qint64(100) << 16 << false << ZAHAK_ERR_BAD_LEVEL;
        // Unlike ZahakAnalyse, a best-move call requires a budget of at least one millisecond.
        QTest::newRow("zero budget")
            << start << 3 << qint64(0) << 16 << false << ZAHAK_ERR_BAD_BUDGET;
        QTest::newRow("negative budget")
            << start << 3 << qint64(-1000) << 16 << false << ZAHAK_ERR_BAD_BUDGET;
        QTest::newRow("after a refused FEN")
            << QByteArray() << 3 << qint64(100) << 16 << false << ZAHAK_ERR_NO_POSITION;
        // In the game-over rows, the position is accepted but has no legal move, so no search
        // runs.
        QTest::newRow("checkmated")
            << QByteArray("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3") << 7
            << qint64(100) << 16 << false << ZAHAK_ERR_GAME_OVER;
        QTest::newRow("stalemated") << QByteArray("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1") << 1
                                    << qint64(100) << 16 << false << ZAHAK_ERR_GAME_OVER;
    }
    void bestMoveReportsEveryFailure() {
        QFETCH(QByteArray, fen);
        QFETCH(int, level);
        QFETCH(qint64, budget);
        QFETCH(int, capacity);
        QFETCH(bool, nullOut);
        QFETCH(int, expected);
        if (fen.isEmpty()) {
            QCOMPARE(m_engine.setPosition(kStart), ZAHAK_OK);
            QCOMPARE(m_engine.setPosition("not a position"), ZAHAK_ERR_BAD_FEN);
        } else {
            QCOMPARE(m_engine.setPosition(fen.constData()), ZAHAK_OK);
        }
        char out[16];
        // The buffer bytes and the score are filled with markers so that any write on a failing
        // path is caught.
        std::memset(out, 'x', sizeof out);
        int16_t score = 12345;
        QCOMPARE(m_engine.bestMove(level, budget, nullOut ? nullptr : out, capacity, &score),
                 expected);
        // A failure writes nothing.
        QCOMPARE(QByteArray(out, sizeof out), QByteArray(sizeof out, 'x'));
        QCOMPARE(score, int16_t(12345));
    }

    void promotionFitsInSixBytes() {
        QCOMPARE(m_engine.setPosition(kPromotionMate), ZAHAK_OK);
        char out[6];
        // Six bytes exactly: five letters and the terminator. The score pointer is optional, so
        // null is passed.
        QCOMPARE(m_engine.bestMove(7, 300, out, sizeof out, nullptr), ZAHAK_OK);
        // c8=Q and c8=R both mate.
        QVERIFY2(QByteArray(out) == "c7c8q" || QByteArray(out) == "c7c8r", out);
    }

    void levelSevenFindsMateInOne_data() {
        QTest::addColumn<QByteArray>("fen");
        QTest::addColumn<QByteArray>("mate");
        QTest::newRow("scholar's mate")
            << QByteArray("r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4")
            << QByteArray("h5f7");
        QTest::newRow("back rank, Black")
            << QByteArray("3r2k1/8/8/8/8/8/5PPP/6K1 b - - 0 1") << QByteArray("d8d1");
        QTest::newRow("smothered")
            << QByteArray("6rk/6pp/8/6N1/8/8/8/6K1 w - - 0 1") << QByteArray("g5f7");
    }
    void levelSevenFindsMateInOne() {
        QFETCH(QByteArray, fen);
        QFETCH(QByteArray, mate);
        QCOMPARE(m_engine.setPosition(fen.constData()), ZAHAK_OK);
        char out[16] = {};
        int16_t score = 0;
        // One second at the strongest level.
        QCOMPARE(m_engine.bestMove(7, 1000, out, sizeof out, &score), ZAHAK_OK);
        QCOMPARE(QByteArray(out), mate);
        QVERIFY(score > 30000); // a mate, seen from the side that gives it
    }

    void everyLevelPlaysALegalMove_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("position");
        // Every level on every position gives 7 × 6 = 42 rows, each searched with a 150 ms budget.
        for (int level = 1; level <= 7; ++level)
            for (int p = 0; p < int(std::size(kPositions)); ++p)
                QTest::addRow("level %d, position %d", level, p) << level << p;
    }
    void everyLevelPlaysALegalMove() {
        QFETCH(int, level);
        QFETCH(int, position);
        const char* fen = kPositions[position];
        QCOMPARE(m_engine.setPosition(fen), ZAHAK_OK);
        char out[16];
        std::memset(out, 'x', sizeof out);
        QCOMPARE(m_engine.bestMove(level, 150, out, sizeof out, nullptr), ZAHAK_OK);
        // The terminator must fall inside the buffer before isLegal reads the move as a C string.
        QVERIFY(std::memchr(out, '\0', sizeof out));
        QVERIFY2(isLegal(fen, out), out);
    }

    // Threads that each open the library and interleave their calls: each must get a legal move
    // of the position it set itself, never one of another thread's position.
    void concurrentCallsKeepTheirOwnPosition() {
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        // Four threads run six rounds each. Thread t sets position (t + round) mod 6 and asks at
        // level 1 + (t + round) mod 7, so the threads hit different positions and levels at the
        // same moment. For t = 2 and round 5 that is position 1 at level 1.
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([t, &failures] {
                // Each thread sets the position it then searches. Another thread's set between its
                // two calls must not change the position its move comes from.
                Engine engine;
                if (!engine.ok()) {
                    ++failures;
                    return;
                }
                for (int round = 0; round < 6; ++round) {
                    const char* fen = kPositions[(t + round) % std::size(kPositions)];
                    char out[16] = {};
                    int16_t score = 0;
                    if (engine.setPosition(fen) != ZAHAK_OK ||
                        engine.bestMove(1 + (t + round) % 7, 60, out, sizeof out, &score) !=
                            ZAHAK_OK ||
                        !isLegal(fen, out))
                        ++failures;
                }
            });
        }
        // A thread that only searches gets a legal move of one of the positions set.
        threads.emplace_back([&failures] {
            // This thread never sets a position, so each call searches the one set last by any
            // thread. If no position is set yet, it gets ZAHAK_ERR_NO_POSITION, which is skipped.
            Engine engine;
            for (int round = 0; round < 6; ++round) {
                char out[16] = {};
                const int32_t rc = engine.bestMove(2, 40, out, sizeof out, nullptr);
                if (rc == ZAHAK_ERR_NO_POSITION) continue;
                bool legalSomewhere = false;
                // Which thread's position was searched is unknown, so the move only needs to be
                // legal in one of them.
                for (const char* fen : kPositions)
                    legalSomewhere = legalSomewhere || isLegal(fen, out);
                if (rc != ZAHAK_OK || !legalSomewhere) ++failures;
            }
        });
        for (auto& th : threads)
            th.join();
        // Failures from every thread are counted in one atomic and checked here, after all threads
        // have joined.
        QCOMPARE(failures.load(), 0);
    }
};

QTEST_APPLESS_MAIN(ZahakContractTest)
#include "zahak_contract_test.moc"
