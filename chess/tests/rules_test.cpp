/*
 * Unit tests for the chess rules, run with Qt Test: reading and writing FEN, refusing bad FEN,
 * finding moves from UCI text, writing and reading SAN, detecting the end of a game, counting
 * repetitions when en passant is involved, and undoing moves. Most checks are data driven: each
 * slot ending in `_data` declares columns and adds rows, and Qt Test then runs the slot of the
 * same name once per row, which reads the row with QFETCH. The helper gameFrom turns an optional
 * FEN and a list of UCI moves into a Game. A fixture it cannot load stops the whole run, so a typo
 * in test data is not reported as a broken rule.
 */
#include "chess/chess.h"

#include <QTest>

namespace {

// An empty FEN keeps the default Game, which illegalMoveChangesNothing shows is the start
// position. Moves are played in list order, so each one must be legal in the position the previous
// one left. Any failure calls qFatal, which aborts the process instead of failing a single row.
chess::Game gameFrom(const QString& fen, const QStringList& moves = {}) {
    chess::Game game;
    if (!fen.isEmpty() && !game.loadFen(fen.toStdString())) qFatal("bad fixture FEN");
    for (const QString& m : moves)
        if (!game.makeMove(std::string_view(m.toStdString()))) qFatal("bad fixture move");
    return game;
}

// Joins the strings with single spaces, the form in which the SAN rows write their expected move
// lists.
QString join(const std::vector<std::string>& list) {
    QStringList out;
    for (const auto& s : list)
        out << QString::fromStdString(s);
    return out.join(' ');
}

} // namespace

class RulesTest : public QObject {
    Q_OBJECT
private slots:
    // The round trip is compared as exact text, so fen() must give back the side to move, castling
    // rights, en-passant square and both clocks exactly as they were written here.
    void fenRoundTrips_data() {
        QTest::addColumn<QString>("fen");
        QTest::newRow("start") << QString::fromLatin1(chess::StartFen.data());
        QTest::newRow("kiwipete")
            << "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
        QTest::newRow("black, clocks")
            << "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R b KQ - 17 42";
        // The en-passant square stays after any double push, capture possible or not.
        QTest::newRow("ep without capturer")
            << "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";
    }
    void fenRoundTrips() {
        QFETCH(QString, fen);
        auto pos = chess::Position::fromFen(fen.toStdString());
        QVERIFY(pos);
        QCOMPARE(QString::fromStdString(pos->fen()), fen);
    }

    // Leading, trailing and doubled spaces are accepted, and the two missing clock fields default
    // to a halfmove clock of 0 and a move number of 1.
    void fenWithoutClocksDefaults() {
        auto pos = chess::Position::fromFen("  8/8/8/8/8/8/8/K6k b -  -  ");
        QVERIFY(pos);
        QCOMPARE(pos->fen(), std::string("8/8/8/8/8/8/8/K6k b - - 0 1"));
    }

    void fenIsRefused_data() {
        // QByteArray keeps raw bytes as they are, so the NUL and non-ASCII rows reach the parser
        // without any text conversion.
        QTest::addColumn<QByteArray>("fen");
        // Appended to the rows that only test the board field, so that every other field in them
        // is valid.
        const QByteArray tail = " w - - 0 1";
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("spaces") << QByteArray("   ");
        QTest::newRow("garbage") << QByteArray("hello world");
        QTest::newRow("three fields") << QByteArray("8/8/8/8/8/8/8/K6k w -");
        QTest::newRow("seven fields") << QByteArray("8/8/8/8/8/8/8/K6k w - - 0 1 x");
        QTest::newRow("seven rows") << "8/8/8/8/8/8/K6k" + tail;
        QTest::newRow("nine rows") << "8/8/8/8/8/8/8/8/K6k" + tail;
        QTest::newRow("row too wide") << "9/8/8/8/8/8/8/K6k" + tail;
        QTest::newRow("row too wide by pieces") << "ppppppppp/8/8/8/8/8/8/K6k" + tail;
        QTest::newRow("digits too wide") << "44p/8/8/8/8/8/8/K6k" + tail;
        QTest::newRow("row short") << "7/8/8/8/8/8/8/K6k" + tail;
        QTest::newRow("trailing slash") << "8/8/8/8/8/8/8/K6k/" + tail;
        QTest::newRow("zero digit") << "08/8/8/8/8/8/8/K6k" + tail;
        QTest::newRow("bad letter") << "8/8/8/8/8/8/8/K6x" + tail;
        // The explicit length keeps the NUL byte inside the array; built from a plain C string,
        // the array would end at that byte.
        QTest::newRow("nul byte") << QByteArray("8/8/8/8/8/8/8/K6k\0 w - - 0 1", 27);
        QTest::newRow("high bytes") << "8/8/8/8/8/8/8/K6\xc3\xa7" + tail;
        QTest::newRow("side") << QByteArray("8/8/8/8/8/8/8/K6k x - - 0 1");
        QTest::newRow("castling letter") << QByteArray("r3k2r/8/8/8/8/8/8/R3K2R w KX - 0 1");
        QTest::newRow("castling twice") << QByteArray("r3k2r/8/8/8/8/8/8/R3K2R w KK - 0 1");
        QTest::newRow("castling without rook") << QByteArray("r3k3/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
        QTest::newRow("castling without king") << QByteArray("r3k2r/8/8/8/8/8/8/R4K1R w K - 0 1");
        QTest::newRow("ep not a square") << QByteArray("4k3/8/8/8/8/8/8/4K3 w - z9 0 1");
        // With White to move, an en-passant square can only be on rank 6, so d5 is refused even
        // though pawns stand next to each other there.
        QTest::newRow("ep wrong rank") << QByteArray("4k3/8/8/3pP3/8/8/8/4K3 w - d5 0 1");
        // d6 would mean Black just pushed d7-d5, but d5 is empty.
        QTest::newRow("ep without pawn") << QByteArray("4k3/8/8/4P3/8/8/8/4K3 w - d6 0 1");
        QTest::newRow("halfmove negative") << QByteArray("4k3/8/8/8/8/8/8/4K3 w - - -1 1");
        QTest::newRow("halfmove huge")
            << QByteArray("4k3/8/8/8/8/8/8/4K3 w - - 99999999999999999999 1");
        QTest::newRow("fullmove zero") << QByteArray("4k3/8/8/8/8/8/8/4K3 w - - 0 0");
        QTest::newRow("fullmove text") << QByteArray("4k3/8/8/8/8/8/8/4K3 w - - 0 one");
        QTest::newRow("no kings") << "8/8/8/8/8/8/8/8" + tail;
        QTest::newRow("no black king") << "8/8/8/8/8/8/8/K7" + tail;
        QTest::newRow("two white kings") << "8/8/8/8/8/8/8/KK5k" + tail;
        QTest::newRow("pawn on rank 8") << "P7/8/8/8/8/8/8/K6k" + tail;
        QTest::newRow("pawn on rank 1") << "8/8/8/8/8/8/8/K5pk" + tail;
        // Black is to move, yet the rook on h1 already attacks the white king on e1 along the
        // empty first rank.
        QTest::newRow("side not to move in check") << QByteArray("4k3/8/8/8/8/8/8/4K2r b - - 0 1");
        QTest::newRow("other king in check") << QByteArray("4k3/8/8/8/8/8/8/4R1K1 w - - 0 1");
        QTest::newRow("kings touching") << QByteArray("8/8/8/8/8/8/8/Kk6 w - - 0 1");
        QTest::newRow("nine pawns") << "4k3/8/8/8/8/P7/PPPPPPPP/4K3" + tail;
        // Two queens alongside eight pawns would need promotions from pawns that are all still on
        // the board.
        QTest::newRow("too many promoted") << "4k3/8/8/8/8/QQ6/PPPPPPPP/4K3" + tail;
        QTest::newRow("seventeen pieces") << "4k3/8/8/8/NNNNNNNN/NNNNNNNN/8/4K3" + tail;
        // The knights on d6 and f6 and the rook on e4 all check the king on e8, and no single move
        // can give three checks.
        QTest::newRow("triple check") << QByteArray("4k3/8/3N1N2/8/4R3/8/8/4K3 b - - 0 1");
    }
    // Besides refusing the FEN, the parser must fill in an error message, and a Game must keep its
    // current position.
    void fenIsRefused() {
        QFETCH(QByteArray, fen);
        std::string error;
        // Built from the pointer and the size so that the embedded NUL row is passed whole rather
        // than cut off at the NUL.
        const std::string_view text(fen.constData(), static_cast<std::size_t>(fen.size()));
        QVERIFY(!chess::Position::fromFen(text, &error));
        QVERIFY(!error.empty());

        // A game keeps its position when a load fails.
        chess::Game game;
        // One move is played first so that a position that was kept can be told apart from a reset
        // to the start position.
        QVERIFY(game.makeMove(std::string_view("e2e4")));
        const std::string before = game.fen();
        QVERIFY(!game.loadFen(text));
        QCOMPARE(game.fen(), before);
        QCOMPARE(game.moves().size(), std::size_t(1));
    }

    // Each row is a position, some UCI text and whether findMove must accept it. Castling is
    // written as the king's two-square move, and promotions need a lower-case piece letter.
    void uciFindsOnlyLegalMoves_data() {
        QTest::addColumn<QString>("fen");
        QTest::addColumn<QString>("uci");
        QTest::addColumn<bool>("found");
        const QString start = QString::fromLatin1(chess::StartFen.data());
        const QString castle = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
        const QString promo = "8/4P1k1/8/8/8/8/8/4K3 w - - 0 1";
        QTest::newRow("push") << start << "e2e4" << true;
        QTest::newRow("knight") << start << "g1f3" << true;
        QTest::newRow("blocked") << start << "e1e2" << false;
        QTest::newRow("wrong side") << start << "e7e5" << false;
        QTest::newRow("empty") << start << "" << false;
        QTest::newRow("upper case") << start << "E2E4" << false;
        QTest::newRow("off board") << start << "e2e9" << false;
        QTest::newRow("null") << start << "0000" << false;
        QTest::newRow("trailing text") << start << "e2e4 " << false;
        QTest::newRow("promotion letter on a push") << start << "e2e4q" << false;
        QTest::newRow("castle as king move") << castle << "e1g1" << true;
        QTest::newRow("castle long") << castle << "e1c1" << true;
        QTest::newRow("king onto rook") << castle << "e1h1" << false;
        QTest::newRow("promotion needs letter") << promo << "e7e8" << false;
        QTest::newRow("promotion to knight") << promo << "e7e8n" << true;
        QTest::newRow("promotion to king") << promo << "e7e8k" << false;
        QTest::newRow("promotion upper case") << promo << "e7e8Q" << false;
    }
    void uciFindsOnlyLegalMoves() {
        QFETCH(QString, fen);
        QFETCH(QString, uci);
        QFETCH(bool, found);
        const chess::Game game = gameFrom(fen);
        const auto move = game.findMove(uci.toStdString());
        QCOMPARE(move.has_value(), found);
        // A move that is found must also print back as the same text, so lookup and formatting
        // agree with each other.
        if (found) QCOMPARE(QString::fromStdString(chess::moveToUci(*move)), uci);
    }

    // Three ways of asking for an illegal move are tried: as text, as a Move built from two
    // squares, and as a default Move. None of them may change the position or the move list.
    void illegalMoveChangesNothing() {
        chess::Game game;
        QVERIFY(!game.makeMove(std::string_view("e2e5")));
        QVERIFY(!game.makeMove(chess::Move(chess::sq::e2, chess::sq::e5)));
        QVERIFY(!game.makeMove(chess::Move()));
        QCOMPARE(game.fen(), std::string(chess::StartFen));
        QVERIFY(game.moves().empty());
    }

    // Black is to move, so castling uses the rooks on rank 8. A king step that is not castling
    // gives NoSquare.
    void castlingMoveKnowsItsRook() {
        const chess::Game game = gameFrom("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1");
        QCOMPARE(chess::Position::castlingRookSquare(*game.findMove("e8g8")), chess::sq::h8);
        QCOMPARE(chess::Position::castlingRookSquare(*game.findMove("e8c8")), chess::sq::a8);
        QCOMPARE(chess::Position::castlingRookSquare(*game.findMove("e8f8")), chess::NoSquare);
    }

    // Rows cover SAN disambiguation. For Nbd2, the knights on b1 and f3 stand on different files.
    // For R1a4, the rooks on a1 and a7 share a file. For Qa3b2, the queens on a1, a3 and c3 share
    // both a file and a rank, so the whole square is needed. For Ne2, the knight on c1 is pinned
    // by the rook on a1, so no prefix is needed.
    void san_data() {
        QTest::addColumn<QString>("fen");
        QTest::addColumn<QStringList>("uci");
        QTest::addColumn<QString>("san");
        QTest::newRow("opening") << "" << QStringList{"e2e4", "e7e5", "g1f3", "b8c6",
                                                      "f1b5", "a7a6", "b5c6", "d7c6"}
                                 << "e4 e5 Nf3 Nc6 Bb5 a6 Bxc6 dxc6";
        QTest::newRow("scholar's mate")
            << "" << QStringList{"e2e4", "e7e5", "d1h5", "b8c6", "f1c4", "g8f6", "h5f7"}
            << "e4 e5 Qh5 Nc6 Bc4 Nf6 Qxf7#";
        QTest::newRow("knights by file")
            << "4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1" << QStringList{"b1d2"} << "Nbd2";
        QTest::newRow("rooks by rank")
            << "4k3/R7/8/8/8/8/8/R3K3 w - - 0 1" << QStringList{"a1a4"} << "R1a4";
        QTest::newRow("queens by square")
            << "4k3/8/8/8/8/Q1Q5/8/Q3K3 w - - 0 1" << QStringList{"a3b2"} << "Qa3b2";
        QTest::newRow("pinned twin needs none")
            << "4k3/8/8/8/8/8/8/r1N1K1N1 w - - 0 1" << QStringList{"g1e2"} << "Ne2";
        // The new queen on e8 checks the king on a4 along the diagonal through d7, c6 and b5.
        QTest::newRow("promotion with check")
            << "8/4P3/8/8/k7/8/8/4K3 w - - 0 1" << QStringList{"e7e8q"} << "e8=Q+";
        QTest::newRow("capture promotion check")
            << "3r2k1/4P3/8/8/8/8/8/4K3 w - - 0 1" << QStringList{"e7d8q"} << "exd8=Q+";
        QTest::newRow("promotion mate")
            << "k7/7P/K7/8/8/8/8/8 w - - 0 1" << QStringList{"h7h8q"} << "h8=Q#";
        QTest::newRow("underpromotion")
            << "5r1k/4Ppp1/8/8/8/8/8/4K3 w - - 0 1" << QStringList{"e7f8n"} << "exf8=N";
        QTest::newRow("castle with check")
            << "5k2/8/8/8/8/8/8/4K2R w K - 0 1" << QStringList{"e1g1"} << "O-O+";
        QTest::newRow("long castle")
            << "r3k3/8/8/8/8/8/8/4K3 b q - 0 1" << QStringList{"e8c8"} << "O-O-O";
        QTest::newRow("en passant")
            << "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1" << QStringList{"e5d6"} << "exd6";
        QTest::newRow("back rank mate")
            << "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1" << QStringList{"a1a8"} << "Ra8#";
    }
    // sanMoves covers the whole history of the game, so the SAN of every move is checked at the
    // point in the game where it was played.
    void san() {
        QFETCH(QString, fen);
        QFETCH(QStringList, uci);
        QFETCH(QString, san);
        QCOMPARE(join(gameFrom(fen, uci).sanMoves()), san);
    }

    // Every legal move's SAN names that move and no other, in positions full of ambiguity.
    void sanParsesBack_data() {
        QTest::addColumn<QString>("fen");
        QTest::newRow("kiwipete")
            << "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
        QTest::newRow("three queens") << "4k3/8/8/8/8/Q1Q5/8/Q3K3 w - - 0 1";
        QTest::newRow("promotions") << "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1";
        QTest::newRow("position 4")
            << "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1";
    }
    // For each move in MoveList, the SAN that moveToSan writes must parse back to exactly that
    // move, so no two moves may share the same text. Empty text and nonsense text must give no
    // move.
    void sanParsesBack() {
        QFETCH(QString, fen);
        const auto pos = chess::Position::fromFen(fen.toStdString());
        QVERIFY(pos);
        for (chess::Move m : chess::MoveList(*pos)) {
            const std::string san = chess::moveToSan(*pos, m);
            QCOMPARE(chess::parseSan(*pos, san), std::optional<chess::Move>(m));
        }
        QVERIFY(!chess::parseSan(*pos, ""));
        QVERIFY(!chess::parseSan(*pos, "Zz9"));
    }

    void endOfGame_data() {
        QTest::addColumn<QString>("fen");
        QTest::addColumn<QStringList>("uci");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("result");
        // Two knight trips out and back. The start position stands before the first move and again
        // after ply 4 and after ply 8, so the first four plies reach it twice and all eight reach
        // it three times.
        const QStringList shuffle{"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"};
        QTest::newRow("start") << "" << QStringList{} << "ongoing"
                               << "*";
        QTest::newRow("fool's mate")
            << "" << QStringList{"f2f3", "e7e5", "g2g4", "d8h4"} << "checkmate"
            << "0-1";
        QTest::newRow("white mates")
            << "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1" << QStringList{"a1a8"} << "checkmate"
            << "1-0";
        QTest::newRow("stalemate")
            << "7k/5Q2/8/8/8/8/8/K7 w - - 0 1" << QStringList{"f7g6"} << "stalemate"
            << "1/2-1/2";
        QTest::newRow("bare kings")
            << "4k3/8/8/8/8/8/3r4/4K3 w - - 0 1" << QStringList{"e1d2"} << "insufficient"
            << "1/2-1/2";
        QTest::newRow("king and knight")
            << "4k3/8/8/8/8/8/8/2N1K3 w - - 0 1" << QStringList{} << "insufficient"
            << "1/2-1/2";
        QTest::newRow("king and bishop")
            << "4k3/8/8/8/8/8/8/2b1K3 w - - 0 1" << QStringList{} << "insufficient"
            << "1/2-1/2";
        // The bishops on c1 and f8 both stand on dark squares, so neither side can force mate. In
        // the next row, g8 is a light square.
        QTest::newRow("bishops one colour")
            << "4kb2/8/8/8/8/8/8/2B1K3 w - - 0 1" << QStringList{} << "insufficient"
            << "1/2-1/2";
        QTest::newRow("bishops both colours")
            << "4k1b1/8/8/8/8/8/8/2B1K3 w - - 0 1" << QStringList{} << "ongoing"
            << "*";
        QTest::newRow("two knights")
            << "4k3/8/8/8/8/8/8/1NN1K3 w - - 0 1" << QStringList{} << "ongoing"
            << "*";
        QTest::newRow("knight and bishop")
            << "4k3/8/8/8/8/8/8/1NB1K3 w - - 0 1" << QStringList{} << "ongoing"
            << "*";
        QTest::newRow("pawn") << "4k3/8/8/8/8/8/P7/4K3 w - - 0 1" << QStringList{} << "ongoing"
                              << "*";
        QTest::newRow("twice is not three") << "" << shuffle.mid(0, 4) << "ongoing"
                                            << "*";
        QTest::newRow("threefold") << "" << shuffle << "threefold"
                                   << "1/2-1/2";
        // The halfmove clock goes from 99 to 100 with the quiet rook move, which gives the
        // fifty-move draw. Starting from 98 it only reaches 99.
        QTest::newRow("fifty moves")
            << "4k3/8/8/8/8/8/R7/4K3 w - - 99 80" << QStringList{"a2a3"} << "fifty"
            << "1/2-1/2";
        QTest::newRow("ninety-nine plies")
            << "4k3/8/8/8/8/8/R7/4K3 w - - 98 80" << QStringList{"a2a3"} << "ongoing"
            << "*";
        // Checkmate on the move that would reach 100 halfmoves is reported as checkmate, not as a
        // fifty-move draw.
        QTest::newRow("mate beats fifty")
            << "6k1/5ppp/8/8/8/8/8/R5K1 w - - 99 80" << QStringList{"a1a8"} << "checkmate"
            << "1-0";
        // The capture resets the clock to 0, and king and rook against king is still enough
        // material to mate.
        QTest::newRow("capture resets fifty")
            << "4k3/8/8/8/8/8/r7/R3K3 w - - 99 80" << QStringList{"a1a2"} << "ongoing"
            << "*";
    }
    void endOfGame() {
        QFETCH(QString, fen);
        QFETCH(QStringList, uci);
        QFETCH(QString, status);
        QFETCH(QString, result);
        const chess::Game game = gameFrom(fen, uci);
        QCOMPARE(QString::fromLatin1(chess::statusName(game.status())), status);
        QCOMPARE(QString::fromStdString(game.resultText()), result);
        // isGameOver must be true exactly when the status is anything other than ongoing.
        QCOMPARE(game.isGameOver(), status != "ongoing");
    }

    // After 1.e4 the position has an en-passant square but no capture; it must match the
    // same placement reached without the double push (the knights dance back to it).
    void repetitionIgnoresUselessEnPassant() {
        chess::Game game =
            gameFrom("", {"e2e4", "g8f6", "g1f3", "f6g8", "f3g1", "g8f6", "g1f3", "f6g8", "f3g1"});
        // 1.e4 position (Black to move, e3 square) stood after moves 1, 5 and 9.
        QCOMPARE(game.repetitionCount(), 3);
        QCOMPARE(game.status(), chess::GameStatus::ThreefoldRepetition);
    }

    // A possible en-passant capture makes the position different from the later ones.
    void repetitionCountsLiveEnPassant() {
        // After e2-e4, the black pawn on f4 could take on e3, so that position differs from the
        // later ones after plies 5 and 9 that have the same placement. This gives two matching
        // positions, not three.
        chess::Game game =
            gameFrom("4k3/8/8/8/5p2/8/4P1N1/4K3 w - - 0 1",
                     {"e2e4", "e8d8", "g2h4", "d8e8", "h4g2", "e8d8", "g2h4", "d8e8", "h4g2"});
        QCOMPARE(game.repetitionCount(), 2);
        QVERIFY(!game.isGameOver());
    }

    // After ...d5 the e5 pawn stands beside it but may not take en passant (the rook would
    // see the king along the rank), so the position equals the ones without the square.
    void repetitionIgnoresIllegalEnPassant() {
        // The double push sets d6 as the en-passant square. But taking on d6 would remove both
        // pawns from rank 5 and leave the white king on a5 facing the rook on h5.
        chess::Game game = gameFrom("8/3p4/8/K3P2r/8/8/8/7k b - - 0 1", {"d7d5"});
        QCOMPARE(game.position().enPassantSquare(), chess::sq::d6);
        QVERIFY(!game.findMove("e5d6"));
        // Both kings step out and back twice. The position after d7-d5, with White to move,
        // returns after the fourth and the eighth of these moves.
        for (const char* m : {"a5a4", "h1h2", "a4a5", "h2h1", "a5a4", "h1h2", "a4a5", "h2h1"})
            QVERIFY(game.makeMove(std::string_view(m)));
        QCOMPARE(game.repetitionCount(), 3);
        QCOMPARE(game.status(), chess::GameStatus::ThreefoldRepetition);
    }

    // Each undo must restore the full FEN, including the en-passant square, the clocks and the
    // move number, and must remove the move from the SAN history. Undo with no moves left returns
    // false.
    void undoRestores() {
        chess::Game game = gameFrom("", {"e2e4", "d7d5", "e4d5"});
        QVERIFY(game.undo());
        QCOMPARE(game.fen(),
                 std::string("rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2"));
        QCOMPARE(join(game.sanMoves()), QString("e4 d5"));
        QVERIFY(game.undo());
        QVERIFY(game.undo());
        QVERIFY(!game.undo());
        QCOMPARE(game.fen(), std::string(chess::StartFen));
    }
};

// Builds main without creating a QApplication. The moc include that follows is needed because a
// Q_OBJECT class is declared in this .cpp file.
QTEST_APPLESS_MAIN(RulesTest)
#include "rules_test.moc"
