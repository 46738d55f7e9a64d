/*
 * Checks the notation helpers with Qt Test data-driven slots. Square indices become algebraic
 * names and back, promotion pieces become wire letters, and board moves become UCI. SanFormatter
 * turns UCI lists into SAN and keeps its replayed game between calls. CastlingMoveTargets resolves
 * a king dropped on its rook, extends the UI move list and gives hints, and SpokenMove reads SAN
 * aloud. gameAt and sq build positions and square indices from text, and each *_data slot fills
 * the rows that the slot of the same name fetches.
 */
#include "chess/board_adapter.h"
#include "features/game/local_bot_helpers.h"
#include "services/castling_move_targets.h"
#include "services/chess_notation.h"
#include "services/san_formatter.h"
#include "services/spoken_move.h"

#include <QTest>

// Registers std::optional<QString> with the meta-type system so it can be a column type in
// addColumn and QFETCH.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Aborts the whole run through qFatal when the FEN is refused, so a mistyped fixture cannot pass
// for a failing check.
chess::Game gameAt(const char* fen) {
    chess::Game game;
    if (!game.loadFen(fen)) qFatal("bad fixture FEN");
    return game;
}

// Expects a valid square name such as "e2", because the optional returned by boardSquare is
// dereferenced without a check.
int sq(const char* name) {
    return *chess::boardSquare(name);
}

// Kings and rooks stand on their home squares behind full pawn ranks with nothing between them,
// White is to move, and all four castling rights are held.
const char* const BothCastlings = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1";

} // namespace

class NotationTest : public QObject {
    Q_OBJECT
private slots:
    // Indices run from a8 = 0 across each rank towards White, so index = (8 - rank) * 8 + file;
    // for e1 that is 7 * 8 + 4 = 60. Indices off the board give an empty name.
    void squareNames_data() {
        QTest::addColumn<int>("square");
        QTest::addColumn<QString>("name");
        QTest::newRow("a8") << 0 << "a8";
        QTest::newRow("h8") << 7 << "h8";
        QTest::newRow("e1") << 60 << "e1";
        QTest::newRow("a1") << 56 << "a1";
        QTest::newRow("h1") << 63 << "h1";
        QTest::newRow("off board low") << -1 << "";
        QTest::newRow("off board high") << 64 << "";
    }
    void squareNames() {
        QFETCH(int, square);
        QFETCH(QString, name);
        QCOMPARE(ChessNotation::squareToAlgebraic(square), name);
        // The reverse lookup is checked only for real squares, since an empty name has no index.
        if (!name.isEmpty()) QCOMPARE(chess::boardSquare(name.toStdString()), square);
    }

    // Both a missing and an empty piece mean no promotion. Otherwise the expected wire letter is
    // the first character lowercased, so "Knight" gives "k".
    void promotionOnTheWire_data() {
        QTest::addColumn<std::optional<QString>>("piece");
        QTest::addColumn<std::optional<QString>>("wire");
        QTest::newRow("none") << std::optional<QString>() << std::optional<QString>();
        QTest::newRow("empty") << std::optional<QString>("") << std::optional<QString>();
        QTest::newRow("Q") << std::optional<QString>("Q") << std::optional<QString>("q");
        QTest::newRow("word") << std::optional<QString>("Knight") << std::optional<QString>("k");
        QTest::newRow("lower") << std::optional<QString>("r") << std::optional<QString>("r");
    }
    void promotionOnTheWire() {
        QFETCH(std::optional<QString>, piece);
        QFETCH(std::optional<QString>, wire);
        QCOMPARE(ChessNotation::promoToWire(piece), wire);
    }

    // UCI is the from and to names joined, plus the lowercased promotion piece when there is one;
    // the castling move e1g1 has no suffix and stays 4 characters long.
    void boardMoveToUci() {
        QCOMPARE(LocalBotHelpers::moveToUci({sq("e2"), sq("e4"), ""}), QString("e2e4"));
        QCOMPARE(LocalBotHelpers::moveToUci({sq("e7"), sq("e8"), "Q"}), QString("e7e8q"));
        QCOMPARE(LocalBotHelpers::moveToUci({sq("e1"), sq("g1"), ""}).size(), 4);
    }

    // ---- SanFormatter ----

    void sanGrowsWithTheList() {
        // One formatter serves every call, so a list that extends the previous one only needs its
        // new moves played.
        SanFormatter f;
        QCOMPARE(f.format({"e2e4"}), QStringList({"e4"}));
        QCOMPARE(f.format({"e2e4", "e7e5", "g1f3"}), QStringList({"e4", "e5", "Nf3"}));
        // The same list again: the same answer, and the game was not replayed twice
        // (Nf3 would be refused on a second replay of a stale game).
        QCOMPARE(f.format({"e2e4", "e7e5", "g1f3"}), QStringList({"e4", "e5", "Nf3"}));
        // Only b8c6 is new here; it is played on the kept game.
        QCOMPARE(f.format({"e2e4", "e7e5", "g1f3", "b8c6"}),
                 QStringList({"e4", "e5", "Nf3", "Nc6"}));
    }

    void sanRebuildsOnEarlyDifference() {
        SanFormatter f;
        // Fills the formatter with one game before a list that differs from its first move.
        f.format({"e2e4", "e7e5", "g1f3"});
        QCOMPARE(f.format({"d2d4", "d7d5", "c2c4"}), QStringList({"d4", "d5", "c4"}));
        // A shorter list that is a prefix of the old one is a different game too.
        QCOMPARE(f.format({"d2d4"}), QStringList({"d4"}));
        // An empty list gives an empty result and leaves nothing that the next list could extend.
        QCOMPARE(f.format({}), QStringList());
        // Starts again from the initial position, so Nf3 is legal as the first move.
        QCOMPARE(f.format({"g1f3"}), QStringList({"Nf3"}));
    }

    void sanKeepsRawTextAfterUnplayableMove() {
        SanFormatter f;
        // The second e2e4 cannot be played because e2 is already empty. From that move on, every
        // entry comes back as raw text, including e7e5, which would be legal on its own.
        QCOMPARE(f.format({"e2e4", "e2e4", "e7e5"}), QStringList({"e4", "e2e4", "e7e5"}));
        // Extending a list that holds an unplayable move keeps the whole tail raw.
        QCOMPARE(f.format({"e2e4", "e2e4", "e7e5", "g1f3"}),
                 QStringList({"e4", "e2e4", "e7e5", "g1f3"}));
        // Once the server's list is sound again, everything is SAN.
        QCOMPARE(f.format({"e2e4", "e7e5"}), QStringList({"e4", "e5"}));
        // Text that is not a move at all is returned unchanged.
        QCOMPARE(f.format({"e2e4", "e7e5", "garbage"}), QStringList({"e4", "e5", "garbage"}));
        // This list differs from the previous one at its third move and is rebuilt. With e4 and e5
        // played, the queen's diagonal to h5 is open, so d1h5 becomes Qh5.
        QCOMPARE(f.format({"e2e4", "e7e5", "d1h5"}), QStringList({"e4", "e5", "Qh5"}));
    }

    // ---- CastlingMoveTargets ----

    void resolveKingOnRook_data() {
        // Each row names a drop from one square onto another and the UCI that should actually be
        // played.
        QTest::addColumn<QString>("fen");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("played"); // UCI of the move made, empty when refused
        // Dropping the king on its own rook means castling, and the move is resolved to the king's
        // landing square g1.
        QTest::newRow("short castling") << BothCastlings << "e1"
                                        << "h1"
                                        << "e1g1";
        QTest::newRow("long castling") << BothCastlings << "e1"
                                       << "a1"
                                       << "e1c1";
        // A king step that is not onto a rook passes through unchanged.
        QTest::newRow("plain king move") << BothCastlings << "e1"
                                         << "f1"
                                         << "e1f1";
        // Dropping directly on the landing square is already the castling move.
        QTest::newRow("king landing square") << BothCastlings << "e1"
                                             << "g1"
                                             << "e1g1";
        // Only the K right is missing, so the king-on-rook drop is not turned into castling.
        QTest::newRow("no right") << "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w Qkq - 0 1"
                                  << "e1"
                                  << "h1"
                                  << "";
        // A bishop on f1 stands between king and rook, so castling is refused.
        QTest::newRow("path blocked") << "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3KB1R w KQkq - 0 1"
                                      << "e1"
                                      << "h1"
                                      << "";
        // With Black to move, the same rule holds on the eighth rank.
        QTest::newRow("black short") << "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R b KQkq - 0 1"
                                     << "e8"
                                     << "h8"
                                     << "e8g8";
    }
    // In refused rows, resolve must return the dropped move unchanged and the game must reject it.
    // In the other rows, the resolved move must match the expected UCI and be accepted.
    void resolveKingOnRook() {
        QFETCH(QString, fen);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, played);
        // The temporary QByteArray lives until the end of the full expression, so the pointer
        // handed to gameAt stays valid for the call.
        chess::Game game = gameAt(fen.toLatin1().constData());
        const chess::BoardMove dropped{sq(from.toLatin1()), sq(to.toLatin1()), ""};
        const chess::BoardMove resolved = CastlingMoveTargets::resolve(game, dropped);
        if (played.isEmpty()) {
            QCOMPARE(resolved, dropped);
            QVERIFY(!chess::makeBoardMove(game, resolved));
        } else {
            QCOMPARE(LocalBotHelpers::moveToUci(resolved), played);
            QVERIFY(chess::makeBoardMove(game, resolved));
        }
    }

    // expandForUi appends the king-on-rook moves after the legal moves: first e1h1 for the
    // kingside, then e1a1 for the queenside.
    void expandOffersKingOnRook() {
        const chess::Game game = gameAt(BothCastlings);
        const auto view = chess::boardViewState(game, chess::White);
        const auto expanded = CastlingMoveTargets::expandForUi(game, view.moves);
        QCOMPARE(expanded.size(), view.moves.size() + 2);
        // Copies just the two appended entries so that their order is checked too.
        const std::vector<chess::BoardMove> added(expanded.end() - 2, expanded.end());
        QCOMPARE(added, (std::vector<chess::BoardMove>{{sq("e1"), sq("h1"), ""},
                                                       {sq("e1"), sq("a1"), ""}}));
        // Nothing to add when castling is not possible.
        const chess::Game noRights = gameAt("r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w - - 0 1");
        // Without castling rights, the expanded list must equal the input.
        const auto plain = chess::boardViewState(noRights, chess::White).moves;
        QCOMPARE(CastlingMoveTargets::expandForUi(noRights, plain), plain);
    }

    // Side is cast to chess::Color, with 0 for White and 1 for Black. Hints are listed in the
    // order returned: the kingside rook and landing square, then the queenside pair.
    void hints_data() {
        QTest::addColumn<QString>("fen");
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("expected"); // "square:r" rook target, "square:k" landing
        QTest::newRow("king selected") << BothCastlings << 0 << "e1"
                                       << "h1:r g1:k a1:r c1:k";
        // Selecting a rook offers only the castling on that rook's side.
        QTest::newRow("rook selected") << BothCastlings << 0 << "h1"
                                       << "h1:r g1:k";
        QTest::newRow("other piece") << BothCastlings << 0 << "b2"
                                     << "";
        QTest::newRow("nothing selected") << BothCastlings << 0 << ""
                                          << "";
        // Asking as Black while White is to move gives no hints.
        QTest::newRow("not our turn") << BothCastlings << 1 << "e1"
                                      << "";
        QTest::newRow("seen from Black")
            << "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R b KQkq - 0 1" << 1 << "e8"
            << "h8:r g8:k a8:r c8:k";
        // With only the Q right, only the queenside pair is offered.
        QTest::newRow("only queen side")
            << "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w Q - 0 1" << 0 << "e1"
            << "a1:r c1:k";
    }
    void hints() {
        QFETCH(QString, fen);
        QFETCH(int, side);
        QFETCH(QString, selected);
        QFETCH(QString, expected);
        const chess::Game game = gameAt(fen.toLatin1().constData());
        auto view = chess::boardViewState(game, static_cast<chess::Color>(side));
        // The view is oriented to the side passed in.
        QCOMPARE(view.orientation, static_cast<chess::Color>(side)); // Black at the bottom
        // An empty selection stays nullopt, which is the "nothing selected" case.
        std::optional<int> square;
        if (!selected.isEmpty()) square = sq(selected.toLatin1());
        QStringList got;
        // Each hint becomes "square:r" or "square:k", and the hints are joined with spaces, so
        // both content and order are compared.
        for (const CastlingHint& h : CastlingMoveTargets::hintsForUi(game, view.playState, square))
            got << ChessNotation::squareToAlgebraic(h.square) +
                       (h.kind == CastlingHintKind::rookTarget ? ":r" : ":k");
        QCOMPARE(got.join(' '), expected);
    }

    // The move list's names of moves, as a screen reader reads them.
    void spokenMoves_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("black");
        QTest::addColumn<QString>("san");
        QTest::addColumn<QString>("spoken");
        // White's moves are numbered "12.", Black's "3...". A piece letter becomes its name, and a
        // pawn move is read as "pawn" and the square.
        QTest::newRow("piece") << 12 << false << "Nf3"
                               << "12. Knight f3";
        QTest::newRow("pawn") << 1 << false << "e4"
                              << "1. pawn e4";
        QTest::newRow("black's pawn takes") << 3 << true << "exd5"
                                            << "3... pawn e takes d5";
        // The disambiguating file comes after the piece name, "x" becomes "takes" and "+" becomes
        // ", check".
        QTest::newRow("told apart by file, takes, check") << 20 << false << "Raxd1+"
                                                          << "20. Rook a takes d1, check";
        // A full-square disambiguation is read as two squares one after the other.
        QTest::newRow("told apart by square") << 30 << true << "Qh4e1"
                                              << "30... Queen h4 e1";
        QTest::newRow("castles kingside") << 6 << false << "O-O"
                                          << "6. castles kingside";
        QTest::newRow("castles queenside, check") << 6 << true << "O-O-O+"
                                                  << "6... castles queenside, check";
        // "=Q" is read as "promotes to queen" and "#" as ", checkmate".
        QTest::newRow("promotion that takes, mate")
            << 40 << false << "gxh8=Q#"
            << "40. pawn g takes h8 promotes to queen, checkmate";
        // The annotation marks "!?" are left out of the spoken text.
        QTest::newRow("annotated") << 9 << false << "Bb5!?"
                                   << "9. Bishop b5";
    }
    void spokenMoves() {
        QFETCH(int, number);
        QFETCH(bool, black);
        QFETCH(QString, san);
        QFETCH(QString, spoken);
        QCOMPARE(SpokenMove::numbered(number, black, san), spoken);
    }
};

// Builds main without an application object, since nothing here needs an event loop.
QTEST_APPLESS_MAIN(NotationTest)
#include "notation_test.moc"
