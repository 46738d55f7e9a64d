// The evaluation inside the engine (not through the library): its tuning trace adds up to what it
// returns, and it judges a position and its colour-mirrored twin alike.

#include "board.h"
#include "eval.h"

#include <QTest>
#include <cctype>
#include <cmath>
#include <sstream>
#include <string>

namespace {

// The same position with the board turned upside down and the colours swapped.
std::string mirrorFen(const std::string& fen) {
    std::istringstream in(fen);
    std::string placement, side, castling, ep, halfmove, fullmove;
    in >> placement >> side >> castling >> ep >> halfmove >> fullmove;
    // FEN lists ranks from 8 down to 1, so ranks[0] collects rank 8 and ranks[7] rank 1; each
    // slash moves r on to the next rank.
    std::string ranks[8];
    int r = 0;
    for (char c : placement) {
        if (c == '/')
            ++r;
        else
            ranks[r] += c;
    }
    std::string out;
    // Writing the ranks back in reverse order flips the board top to bottom while files keep their
    // order, so a1 maps to a8. Letters swap case to swap colours, and digits (runs of empty
    // squares) pass through unchanged.
    for (int i = 7; i >= 0; --i) {
        for (char c : ranks[i])
            out += std::isalpha(static_cast<unsigned char>(c))
                       ? static_cast<char>(std::isupper(static_cast<unsigned char>(c))
                                               ? std::tolower(static_cast<unsigned char>(c))
                                               : std::toupper(static_cast<unsigned char>(c)))
                       : c;
        // Seven slashes separate the eight ranks, and none follows the last one.
        if (i > 0) out += '/';
    }
    std::string castle;
    // Each castling letter swaps case, so White's K becomes Black's k, while a dash stays as it
    // is.
    for (char c : castling)
        castle += c == '-' ? c
                           : static_cast<char>(std::isupper(static_cast<unsigned char>(c))
                                                   ? std::tolower(static_cast<unsigned char>(c))
                                                   : std::toupper(static_cast<unsigned char>(c)));
    // Mirrored castling rights keep the order White, Black.
    std::string white, black;
    // Swapping case alone turns KQkq into kqKQ, so the upper- and lower-case letters are split and
    // rejoined in White-then-Black order; for example, Kq becomes kQ and then Qk.
    for (char c : castle)
        (std::isupper(static_cast<unsigned char>(c)) ? white : black) += c;
    castle = castle == "-" ? "-" : white + black;
    // Only the rank of the en-passant square flips, because the mirror is top to bottom: e3
    // becomes e6 and e6 becomes e3, with the file kept.
    if (ep != "-") ep[1] = ep[1] == '3' ? '6' : '3';
    // The side to move swaps along with the colours, while both move counters are copied
    // unchanged.
    return out + " " + (side == "w" ? "b" : "w") + " " + castle + " " + ep + " " + halfmove + " " +
           fullmove;
}

} // namespace

// Qt Test cases for the engine evaluation. Each test reads its rows from the matching _data
// method, so every FEN row runs as its own named case.
class ZahakEvalTest : public QObject {
    Q_OBJECT

    static void addPositions() {
        // The trace test and the mirror test share these rows, which spread across game phases,
        // both sides to move, pawnless endings and material imbalances.
        QTest::addColumn<QByteArray>("fen");
        QTest::newRow("start") << QByteArray(
            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
        QTest::newRow("middle game, both castled")
            << QByteArray("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8");
        QTest::newRow("attack on the king, queens on")
            << QByteArray("2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1");
        QTest::newRow("open files, black to move")
            << QByteArray("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1");
        QTest::newRow("passed pawns, blocked and free")
            << QByteArray("8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1");
        QTest::newRow("pawnless, a minor piece up") << QByteArray("8/8/4k3/8/8/3NK3/8/8 w - - 0 1");
        QTest::newRow("pawnless, rook against minor")
            << QByteArray("8/8/4k3/4b3/8/3RK3/8/8 b - - 0 1");
        // Black lacks the b8 knight, so its mirrored twin checks the same imbalance in the other
        // side's favour.
        QTest::newRow("knight odds")
            << QByteArray("r1bqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
        QTest::newRow("doubled and isolated pawns")
            << QByteArray("4k3/p1p2pp1/2p5/8/8/P3P3/P4PPP/4K3 w - - 0 1");
        QTest::newRow("threats: pieces attacked by pawns and lesser pieces, one undefended")
            << QByteArray("r2qk2r/ppp2ppp/2n5/3pP3/1b1Pn3/2N2N2/PPB2PPP/R2QK2R b KQkq - 0 9");
    }

    // Returns the count of the first trace entry for a weight index, or 0 when the index never
    // appears in the trace.
    static double coefficient(const zahak::EvalTrace& trace, int index) {
        for (const auto& [i, count] : trace.coefficients)
            if (i == index) return count;
        return 0;
    }

private slots:
    // What the tuner fits must be what the search uses: the weights times the traced counts,
    // blended by phase and scaled, give evaluate() from White's side up to integer rounding.
    void traceAddsUpToTheEvaluation_data() { addPositions(); }
    void traceAddsUpToTheEvaluation() {
        QFETCH(QByteArray, fen);
        auto board = zahak::Board::fromFen(fen.toStdString());
        QVERIFY(board);
        zahak::EvalTrace trace;
        zahak::traceEvaluation(*board, trace);
        // evaluate() scores from the side to move, so a Black-to-move score is negated before
        // comparing it with the trace's White-side total.
        const int fromWhite = board->sideToMove() == zahak::kWhite ? zahak::evaluate(*board)
                                                                   : -zahak::evaluate(*board);
        QCOMPARE(trace.whiteScore, fromWhite);
        const zahak::Weights& w = zahak::evalWeights();
        // fixedMg and fixedEg start the two sums, and each weight's midgame and endgame parts are
        // then added in proportion to its traced count.
        double mg = trace.fixedMg, eg = trace.fixedEg;
        for (const auto& [index, count] : trace.coefficients) {
            mg += count * w[index].mg;
            eg += count * w[index].eg;
        }
        // Phase 24 takes the midgame sum alone and phase 0 the endgame sum alone; for example,
        // phase 12, mg 40, eg 20 and scale 1 give (480 + 240) / 24 = 30.
        const double linear = trace.scale * (mg * trace.phase + eg * (24 - trace.phase)) / 24.0;
        // A gap of up to 2 is allowed because evaluate() returns an integer while the rebuilt sum
        // is a double.
        QVERIFY2(std::abs(linear - fromWhite) <= 2.0,
                 qPrintable(QString("linear %1, evaluate %2").arg(linear).arg(fromWhite)));
    }

    // The threat terms count what they name, for the right side: White's threats count plus,
    // Black's minus; a defended piece is not undefended.
    void threatsAreCountedForTheRightSide_data() {
        QTest::addColumn<QByteArray>("fen");
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("expected");
        const QByteArray pawnOnKnight("4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1");
        QTest::newRow("white pawn attacks a knight")
            << pawnOnKnight << int(zahak::weight::kThreatByPawn) + int(zahak::kKnight) << 1.0;
        QTest::newRow("that knight is undefended")
            << pawnOnKnight << int(zahak::weight::kHanging) << 1.0;
        // The e6 pawn defends the d5 knight, so the pawn threat still counts while the undefended
        // term falls to 0.
        const QByteArray defended("4k3/8/4p3/3n4/4P3/8/8/4K3 w - - 0 1");
        QTest::newRow("defended knight, still attacked by the pawn")
            << defended << int(zahak::weight::kThreatByPawn) + int(zahak::kKnight) << 1.0;
        QTest::newRow("defended knight is not undefended")
            << defended << int(zahak::weight::kHanging) << 0.0;
        const QByteArray blackPawnOnBishop("4k3/8/8/8/3p4/4B3/8/4K3 w - - 0 1");
        // Black's threats count as −1 because the trace is kept from White's side.
        QTest::newRow("black pawn attacks a bishop")
            << blackPawnOnBishop << int(zahak::weight::kThreatByPawn) + int(zahak::kBishop) << -1.0;
        QTest::newRow("that bishop is undefended")
            << blackPawnOnBishop << int(zahak::weight::kHanging) << -1.0;
        QTest::newRow("bishop attacks a rook along the diagonal")
            << QByteArray("4k2r/8/8/8/8/8/1B6/4K3 w - - 0 1")
            << int(zahak::weight::kThreatByMinor) + int(zahak::kRook) << 1.0;
        // The d1 rook attacks the d8 queen along the open file, and each king stands beside its
        // own piece, so neither piece is undefended.
        const QByteArray rookOnQueen("3qk3/8/8/8/8/8/8/3RK3 w - - 0 1");
        QTest::newRow("rook attacks the queen")
            << rookOnQueen << int(zahak::weight::kThreatByRook) << 1.0;
        QTest::newRow("queen and rook both defended by their kings")
            << rookOnQueen << int(zahak::weight::kHanging) << 0.0;
    }
    void threatsAreCountedForTheRightSide() {
        QFETCH(QByteArray, fen);
        QFETCH(int, index);
        QFETCH(double, expected);
        auto board = zahak::Board::fromFen(fen.toStdString());
        QVERIFY(board);
        zahak::EvalTrace trace;
        zahak::traceEvaluation(*board, trace);
        QCOMPARE(coefficient(trace, index), expected);
    }

    // The evaluation has no colour bias: the mirrored position, with the other side to move,
    // gets the same score from the side to move.
    void mirroredPositionScoresAlike_data() { addPositions(); }
    void mirroredPositionScoresAlike() {
        QFETCH(QByteArray, fen);
        const std::string mirrored = mirrorFen(fen.toStdString());
        auto board = zahak::Board::fromFen(fen.toStdString());
        auto twin = zahak::Board::fromFen(mirrored);
        QVERIFY(board);
        // The failure message prints the mirrored FEN, so a malformed mirror is visible at once.
        QVERIFY2(twin, mirrored.c_str());
        // Both scores are from the side to move and the mirror swaps that side, so an evaluation
        // without colour bias returns the same number for both.
        QCOMPARE(zahak::evaluate(*twin), zahak::evaluate(*board));
    }
};

// The appless main runs the test slots without creating a Qt application object.
QTEST_APPLESS_MAIN(ZahakEvalTest)
#include "zahak_eval_test.moc"
