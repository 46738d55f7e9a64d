/*
 * Checks how the board adapter presents a game to one side or to a spectator. It covers legal
 * moves on our turn and premoves on theirs, last-move, check and mate marks, and flipping the
 * view. It also covers turning board moves, made of square indices and a promotion letter, into
 * library moves. Each case builds a game with gameAt, reads it through boardViewState or premoves,
 * and compares results as index values from sq or sorted target strings from targetsFrom.
 */
#include "chess/board_adapter.h"

#include <QTest>
#include <algorithm>

namespace {

// A null fen keeps the default start position. Any FEN or move the game refuses aborts the whole
// run with qFatal, so a broken fixture cannot pass as a test result.
chess::Game gameAt(const char* fen, std::initializer_list<const char*> moves = {}) {
    chess::Game game;
    if (fen && !game.loadFen(fen)) qFatal("bad fixture FEN");
    for (const char* m : moves)
        if (!game.makeMove(std::string_view(m))) qFatal("bad fixture move");
    return game;
}

// Dereferences boardSquare's result without a check, so callers pass only valid names; indices
// follow the a8 = 0 to h1 = 63 layout that boardMoveFromUciText also asserts.
int sq(const char* name) {
    return *chess::boardSquare(name);
}

// Sorting makes the comparison independent of generation order; a promoting pawn on e7 yields
// "e8b", "e8n", "e8q", "e8r", since the promotion letter is appended to the target name.
QStringList targetsFrom(const std::vector<chess::BoardMove>& moves, int from) {
    QStringList out;
    for (const auto& m : moves)
        if (m.from == from) out << QString::fromStdString(chess::squareName(m.to) + m.promotion);
    out.sort();
    return out;
}

} // namespace

class BoardAdapterTest : public QObject {
    Q_OBJECT
private slots:
    void ourTurnOffersLegalMoves() {
        const chess::Game game = gameAt(nullptr, {"e2e4"});
        // Viewed by Black after 1. e4, with Black to move, so the view is our turn and the board
        // faces Black.
        const auto view = chess::boardViewState(game, chess::Black);
        QCOMPARE(view.playState, chess::PlayState::OurTurn);
        QCOMPARE(view.orientation, chess::Black);
        QCOMPARE(view.sideToMove, chess::Black);
        // Twenty replies: sixteen pawn moves plus four knight moves.
        QCOMPARE(view.moves.size(), std::size_t(20));
        QVERIFY(!view.movesArePremoves);
        QCOMPARE(view.lastMoveFrom, sq("e2"));
        QCOMPARE(view.lastMoveTo, sq("e4"));
        QCOMPARE(view.squares[static_cast<std::size_t>(sq("e4"))],
                 chess::makePiece(chess::White, chess::Pawn));
        QCOMPARE(view.history, std::vector<std::string>{"e4"});
        QVERIFY(!view.checkSquare);
    }

    // Premoves ignore the pieces in between and are checked only when played.
    void theirTurnOffersPremoves_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QStringList>("targets");
        // Pawn captures to c3 and e3 are offered although those squares are empty, as premoves do
        // not look at what stands on the target.
        QTest::newRow("pawn on start row") << "d2" << QStringList{"c3", "d3", "d4", "e3"};
        QTest::newRow("knight") << "b1" << QStringList{"a3", "c3", "d2"};
        QTest::newRow("bishop through pawns")
            << "c1" << QStringList{"a3", "b2", "d2", "e3", "f4", "g5", "h6"};
        // Castling to c1 and g1 is offered while b1, c1, d1, f1 and g1 are still occupied, because
        // the pieces in between are ignored.
        QTest::newRow("king with castling")
            << "e1" << QStringList{"c1", "d1", "d2", "e2", "f1", "f2", "g1"};
        QTest::newRow("rook") << "h1" << QStringList{"a1", "b1", "c1", "d1", "e1", "f1", "g1",
                                                     "h2", "h3", "h4", "h5", "h6", "h7", "h8"};
    }
    void theirTurnOffersPremoves() {
        QFETCH(QString, from);
        QFETCH(QStringList, targets);
        const chess::Game game = gameAt(nullptr, {"e2e4"});
        // White views the game after 1. e4, so Black is to move and White's moves can only be
        // premoves.
        const auto view = chess::boardViewState(game, chess::White);
        QCOMPARE(view.playState, chess::PlayState::TheirTurn);
        QVERIFY(view.movesArePremoves);
        QCOMPARE(targetsFrom(view.moves, sq(from.toLatin1())), targets);
    }

    void premovesLoseCastlingWithTheRight() {
        // Black to move and White holds only the K right, so the e1 king may premove to g1 but not
        // to c1, although a rook stands on a1.
        const chess::Game game = gameAt("4k3/8/8/8/8/8/8/R3K2R b K - 0 1");
        QCOMPARE(targetsFrom(chess::premoves(game.position(), chess::White), sq("e1")),
                 (QStringList{"d1", "d2", "e2", "f1", "f2", "g1"}));
    }

    void promotionsOfferedPerPiece() {
        const chess::Game game = gameAt("8/4P1k1/8/8/8/8/8/4K3 w - - 0 1");
        const auto view = chess::boardViewState(game, chess::White);
        // Each of the four promotion pieces is a separate move that differs only by its letter.
        QCOMPARE(targetsFrom(view.moves, sq("e7")), (QStringList{"e8b", "e8n", "e8q", "e8r"}));
    }

    void checkAndMate() {
        // After 1. e4 f6 2. Qh5+ the black king on e8 is in check, but g6 can block, so the game
        // continues.
        const chess::Game check = gameAt(nullptr, {"e2e4", "f7f6", "d1h5"});
        auto view = chess::boardViewState(check, chess::Black);
        QCOMPARE(view.checkSquare, sq("e8"));
        QVERIFY(!view.checkmate);
        QCOMPARE(view.playState, chess::PlayState::OurTurn);

        // After 1. f3 e5 2. g4 Qh4# White is mated; the view marks e1, ends play and offers no
        // moves.
        const chess::Game mate = gameAt(nullptr, {"f2f3", "e7e5", "g2g4", "d8h4"});
        view = chess::boardViewState(mate, chess::White);
        QCOMPARE(view.checkSquare, sq("e1"));
        QVERIFY(view.checkmate);
        QCOMPARE(view.playState, chess::PlayState::Finished);
        QVERIFY(view.moves.empty());
    }

    void spectatorObserves() {
        // No side given means a spectator, who never gets moves to make.
        const auto view = chess::boardViewState(chess::Game(), std::nullopt);
        QCOMPARE(view.playState, chess::PlayState::Observing);
        QVERIFY(view.moves.empty());
    }

    void flipKeepsContents() {
        const auto view = chess::boardViewState(gameAt(nullptr, {"e2e4"}), chess::White);
        // Flipping changes only the orientation; square contents and play state stay, and flipping
        // twice returns to White.
        const auto flippedView = chess::flipped(view);
        QCOMPARE(flippedView.orientation, chess::Black);
        QVERIFY(flippedView.squares == view.squares);
        QCOMPARE(flippedView.playState, view.playState);
        QCOMPARE(chess::flipped(flippedView).orientation, chess::White);
    }

    void boardMovesBecomeLibraryMoves_data() {
        QTest::addColumn<QString>("fen");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("promotion");
        QTest::addColumn<QString>("uci"); // empty: refused
        const QString promo = "8/4P1k1/8/8/8/8/8/4K3 w - - 0 1";
        const QString start = QString::fromLatin1(chess::StartFen.data());
        QTest::newRow("push") << start << sq("e2") << sq("e4") << ""
                              << "e2e4";
        QTest::newRow("illegal") << start << sq("e2") << sq("e5") << ""
                                 << "";
        // Indices outside 0 to 63, on either side, are refused before any legality check.
        QTest::newRow("off board") << start << 64 << sq("e4") << ""
                                   << "";
        QTest::newRow("negative") << start << -1 << sq("e4") << ""
                                  << "";
        // The promotion letter is accepted in either case, as "Q" gives "e7e8q". It is required on
        // a promotion and refused on a plain move.
        QTest::newRow("promotion Q") << promo << sq("e7") << sq("e8") << "Q"
                                     << "e7e8q";
        QTest::newRow("promotion n") << promo << sq("e7") << sq("e8") << "n"
                                     << "e7e8n";
        QTest::newRow("promotion missing") << promo << sq("e7") << sq("e8") << ""
                                           << "";
        QTest::newRow("promotion bogus") << promo << sq("e7") << sq("e8") << "x"
                                         << "";
        QTest::newRow("letter on plain move") << start << sq("e2") << sq("e4") << "q"
                                              << "";
    }
    void boardMovesBecomeLibraryMoves() {
        QFETCH(QString, fen);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, promotion);
        QFETCH(QString, uci);
        chess::Game game = gameAt(fen.toLatin1().constData());
        const chess::BoardMove move{from, to, promotion.toStdString()};
        // toLibraryMove and makeBoardMove must agree: a move is either converted and played, or
        // refused by both.
        const auto m = chess::toLibraryMove(game, move);
        QCOMPARE(m.has_value(), !uci.isEmpty());
        if (m) QCOMPARE(QString::fromStdString(chess::moveToUci(*m)), uci);
        // The FEN is taken before makeBoardMove so that a refused move can be shown to leave the
        // game unchanged.
        const std::string before = game.fen();
        QCOMPARE(chess::makeBoardMove(game, move), !uci.isEmpty());
        if (uci.isEmpty()) QCOMPARE(game.fen(), before);
    }

    void boardMoveFromUciText() {
        QCOMPARE(chess::boardMoveFromUci("e7e8q"), (chess::BoardMove{sq("e7"), sq("e8"), "q"}));
        // "a8h1" gives indices 0 and 63, which fixes the index layout the other tests rely on.
        QCOMPARE(chess::boardMoveFromUci("a8h1"), (chess::BoardMove{0, 63, ""}));
        // Refused are a promotion letter that names no piece, text cut short, and a file letter
        // beyond h.
        QVERIFY(!chess::boardMoveFromUci("e7e8x"));
        QVERIFY(!chess::boardMoveFromUci("e7e"));
        QVERIFY(!chess::boardMoveFromUci("i1a1"));
    }
};

// The test runs without creating any Qt application object.
QTEST_APPLESS_MAIN(BoardAdapterTest)
#include "board_adapter_test.moc"
