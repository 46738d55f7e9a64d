/*
 * Checks PGN reading and writing. It covers round trips of every special SAN move and of many
 * random games, tolerant import of loosely written files, and where comments and NAGs attach. It
 * also covers the export tag order and escaping, line wrapping at 79, several games in one file
 * with their line numbers, and the text and line of import errors. Helpers reduce games to
 * comparable strings: uciMoves for the moves and tagText for the tags. compareGames applies
 * asWritten first, so tags added only by the writer do not count as differences.
 */
#include "chess/chess.h"
#include "chess/pgn.h"
#include "random_games.h"

#include <QRegularExpression>
#include <QTest>
namespace {

// Joins SAN moves with single spaces to match the expected strings in the data rows.
QString join(const std::vector<std::string>& list) {
    QStringList out;
    for (const auto& s : list)
        out << QString::fromStdString(s);
    return out.join(' ');
}

// Moves as UCI text, so two games compare by the moves actually played, not by how their SAN was
// spelled.
QString uciMoves(const chess::Game& game) {
    QStringList out;
    for (chess::Move m : game.moves())
        out << QString::fromStdString(chess::moveToUci(m));
    return out.join(' ');
}

// Sorted name=value pairs joined by '|', so tag order does not affect the comparison.
QString tagText(const chess::PgnGame& game) {
    QStringList out;
    for (const auto& t : game.tags)
        out << QString::fromStdString(t.name + "=" + t.value);
    out.sort();
    return out.join('|');
}

// Reads until next returns nothing, either at the end of the text or at the first error; the games
// read before an error are still returned, and error is filled only when given.
std::vector<chess::PgnGame> readAll(const std::string& text, chess::PgnError* error = nullptr) {
    chess::PgnReader reader(text);
    std::vector<chess::PgnGame> games;
    while (auto game = reader.next(error))
        games.push_back(std::move(*game));
    return games;
}

// error.line stays 0 when reading succeeds. Anything other than exactly one game without error
// aborts the run and prints the error text.
chess::PgnGame readOne(const QByteArray& text) {
    chess::PgnError error;
    auto games = readAll(text.toStdString(), &error);
    if (games.size() != 1 || error.line != 0)
        qFatal("expected one game, got %zu: %s", games.size(), error.text().c_str());
    return std::move(games.front());
}

// The tags a written game has: a missing roster tag is written unknown, the result and the
// start position are written as the game has them.
chess::PgnGame asWritten(chess::PgnGame game) {
    for (const char* name : {"Event", "Site", "Round", "White", "Black"})
        if (game.tag(name).empty()) game.setTag(name, "?");
    if (game.tag("Date").empty()) game.setTag("Date", "????.??.??");
    game.setTag("Result", game.result);
    if (game.startFen() != chess::StartFen) {
        game.setTag("FEN", game.startFen());
        game.setTag("SetUp", "1");
    }
    return game;
}

// The same game, tags, result and notes, whatever the text looked like.
void compareGames(const chess::PgnGame& got, const chess::PgnGame& want) {
    // Compares moves, start and final FEN, result and normalized tags, then the game comments and,
    // per move, the NAGs and comments.
    QCOMPARE(uciMoves(got.game), uciMoves(want.game));
    QCOMPARE(got.startFen(), want.startFen());
    QCOMPARE(got.game.fen(), want.game.fen());
    QCOMPARE(got.result, want.result);
    QCOMPARE(tagText(asWritten(got)), tagText(asWritten(want)));
    QCOMPARE(got.comments, want.comments);
    QCOMPARE(got.notes.size(), want.notes.size());
    for (std::size_t i = 0; i < got.notes.size(); ++i) {
        QCOMPARE(got.notes[i].nags, want.notes[i].nags);
        QCOMPARE(got.notes[i].comments, want.notes[i].comments);
    }
}

// The moves of a written game as they stand in its movetext, without numbers and result.
QString movetextMoves(const std::string& text) {
    // Movetext starts after the first blank line, which follows the tags. The last token is the
    // result, and tokens ending in '.' are move numbers such as "1." or "30...". This fits games
    // written without comments, as in specialMovesRoundTrip.
    QStringList tokens = QString::fromStdString(text.substr(text.find("\n\n") + 2))
                             .split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    tokens.removeLast();
    tokens.removeIf([](const QString& t) { return t.endsWith('.'); });
    return tokens.join(' ');
}

// Each line between newlines may hold at most 79 characters; a final line without a newline is
// checked too.
void checkLineLengths(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end - start > 79) qFatal("line over 79: %s", text.substr(start, end - start).c_str());
        // Steps past the newline; when the text ends with a newline, start reaches the size and
        // the loop stops.
        start = end + 1;
    }
}

} // namespace

class PgnTest : public QObject {
    Q_OBJECT
private slots:
    // Every kind of move named in SAN, written and read back.
    void specialMovesRoundTrip_data() {
        QTest::addColumn<QString>("fen");
        QTest::addColumn<QString>("uci");
        QTest::addColumn<QString>("san");
        // White castles short with e1g1 and Black long with e8c8, written as O-O and O-O-O.
        QTest::newRow("castling both ways")
            << QString() << "e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1 d7d6 d2d3 c8g4 b1c3 d8d7 c1e3 e8c8"
            << "e4 e5 Nf3 Nc6 Bc4 Nf6 O-O d6 d3 Bg4 Nc3 Qd7 Be3 O-O-O";
        QTest::newRow("en passant") << QString() << "e2e4 a7a6 e4e5 d7d5 e5d6"
                                    << "e4 a6 e5 d5 exd6";
        const QString promo = "1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1";
        QTest::newRow("promotion queen") << promo << "a7a8q"
                                         << "a8=Q";
        QTest::newRow("promotion rook") << promo << "a7a8r"
                                        << "a8=R";
        QTest::newRow("promotion bishop") << promo << "a7a8b"
                                          << "a8=B";
        QTest::newRow("promotion knight") << promo << "a7a8n"
                                          << "a8=N";
        // a7b8q takes the knight, and the new queen on b8 sees the e8 king along the empty c8 and
        // d8, so the move gets "+".
        QTest::newRow("capturing promotion with check") << promo << "a7b8q"
                                                        << "axb8=Q+";
        // Black moves first at move 30, so the writer must number Black's first move;
        // movetextMoves drops that number before comparing.
        QTest::newRow("black starts, late move number") << "4k3/8/8/8/8/8/p7/4K3 b - - 0 30"
                                                        << "a2a1n e1d2 e8d7"
                                                        << "a1=N Kd2 Kd7";
        // Rooks on a1 and f1 both reach c1, so the file is named. In the next row rooks on a5 and
        // a1 both reach a3, so the rank is named.
        QTest::newRow("disambiguation by file") << "7k/8/8/8/8/8/8/R4RK1 w - - 0 1"
                                                << "a1c1"
                                                << "Rac1";
        QTest::newRow("disambiguation by rank") << "7k/8/8/R7/8/8/8/R5K1 w - - 0 1"
                                                << "a1a3"
                                                << "R1a3";
        // Queens on a1, a3 and c3 all reach b2. The a3 queen shares its file with a1 and its rank
        // with c3, so both are needed.
        QTest::newRow("disambiguation by both") << "8/7k/8/8/8/Q1Q5/8/Q5K1 w - - 0 1"
                                                << "a3b2"
                                                << "Qa3b2";
        QTest::newRow("check") << QString() << "e2e4 d7d6 f1b5"
                               << "e4 d6 Bb5+";
        QTest::newRow("mate") << QString() << "f2f3 e7e5 g2g4 d8h4"
                              << "f3 e5 g4 Qh4#";
    }
    void specialMovesRoundTrip() {
        QFETCH(QString, fen);
        QFETCH(QString, uci);
        QFETCH(QString, san);
        chess::PgnGame game;
        if (!fen.isEmpty()) QVERIFY(game.game.loadFen(fen.toStdString()));
        for (const QString& m : uci.split(' '))
            QVERIFY(game.game.makeMove(std::string_view(m.toStdString())));
        // A quote and a backslash inside a tag value must be escaped on writing and restored on
        // reading.
        game.setTag("White", "Doe, \"Jo\" \\ Jr.");
        game.setTag("Black", "Brevane Bot");
        game.setTag("TimeControl", "300+3");
        game.setTag("Termination", "normal");
        game.result = game.game.resultText();

        const std::string text = chess::writePgn(game);
        QCOMPARE(movetextMoves(text), san);
        chess::PgnGame read = readOne(QByteArray::fromStdString(text));
        QCOMPARE(join(read.game.sanMoves()), san);
        // Read games carry one note per move, so the built game gets empty notes of the same count
        // before comparing.
        game.notes.resize(game.game.moves().size());
        compareGames(read, game);
        // Writing what was read gives exactly the same text.
        QCOMPARE(chess::writePgn(read), text);
    }

    // Many random games in one file: every one comes back, moves, SAN and position alike.
    void generatedGamesRoundTrip() {
        // A fixed seed makes the 300 games the same on every run. The counts below ensure
        // castling, en passant and promotion all occur in them.
        const auto games = chess::testing::randomGames(300, 20261217);
        int castles = 0, enPassants = 0, promotions = 0;
        for (const auto& game : games) {
            for (chess::Move m : game.game.moves()) {
                castles += m.isCastling();
                enPassants += m.isEnPassant();
                promotions += m.isPromotion();
            }
        }
        QVERIFY(castles > 0 && enPassants > 0 && promotions > 0);
        const std::string text = chess::testing::pgnFile(games);
        checkLineLengths(text);

        chess::PgnError error;
        const auto read = readAll(text, &error);
        QCOMPARE(error.line, 0);
        QCOMPARE(read.size(), games.size());
        for (std::size_t i = 0; i < games.size(); ++i) {
            QCOMPARE(uciMoves(read[i].game), uciMoves(games[i].game));
            QCOMPARE(read[i].game.fen(), games[i].game.fen());
            QCOMPARE(read[i].result, games[i].result);
            // pgnFile numbers the Round tags from 1 in file order, which also shows that no game
            // was lost or reordered.
            QCOMPARE(read[i].tag("Round"), std::to_string(i + 1));
            for (std::size_t n = 0; n < games[i].notes.size(); ++n) {
                QCOMPARE(read[i].notes[n].nags, games[i].notes[n].nags);
                QCOMPARE(read[i].notes[n].comments, games[i].notes[n].comments);
            }
        }
    }

    // Files as people and other programs write them.
    void readsImportForms_data() {
        QTest::addColumn<QByteArray>("pgn");
        QTest::addColumn<QString>("san");
        QTest::addColumn<QString>("result");
        // Bare SAN with a result and no tags or move numbers is read as a complete game.
        QTest::newRow("no tags, no numbers") << QByteArray("e4 e5 Nf3 1-0") << "e4 e5 Nf3"
                                             << "1-0";
        QTest::newRow("numbers stuck to moves, black numbers")
            << QByteArray("1.e4 1...e5 2.Nf3 2... Nc6 *") << "e4 e5 Nf3 Nc6"
            << "*";
        // The byte order mark is skipped and each CRLF is treated as one line break.
        QTest::newRow("CRLF and a byte order mark")
            << QByteArray("\xEF\xBB\xBF[Event \"x\"]\r\n[Result \"0-1\"]\r\n\r\n1. f3 e5\r\n2. "
                          "g4 Qh4# 0-1\r\n")
            << "f3 e5 g4 Qh4#"
            << "0-1";
        // Variations are skipped, including nested ones, a ")" inside a brace comment, a ";"
        // comment inside a variation, and result markers inside them; only the main line and its
        // final result remain.
        QTest::newRow("nested variations with comments and results inside")
            << QByteArray("1. e4 (1. d4 d5 (1... Nf6 2. c4 {a (comment) with ) inside} *) 2. c4) "
                          "e5 (1... c5 ; a line ) comment\n 2. Nf3) 2. Nf3 1/2-1/2")
            << "e4 e5 Nf3"
            << "1/2-1/2";
        QTest::newRow("NAGs and suffixes")
            << QByteArray("1. e4! $1 e5?! 2. Qh5!? $18 Nc6 *") << "e4 e5 Qh5 Nc6"
            << "*";
        // Loose forms are read and then normalized: "=" is added to a promotion, the needless "g"
        // in Ngf3 is dropped, 0-0-0 becomes O-O-O and Rd1-d7 becomes Rd7. Check marks on Ke7 and
        // Kg7, which give no check, are dropped.
        QTest::newRow("loose SAN")
            << QByteArray("[SetUp \"1\"]\n[FEN \"r3k2r/1P6/8/8/8/8/8/R3K1NR w KQkq - 0 1\"]\n"
                          "1. bxa8Q+ Ke7+ 2. Ngf3 Kf7 3. 0-0-0 Kg7+ 4. Rd1-d7+ *")
            << "bxa8=Q+ Ke7 Nf3 Kf7 O-O-O Kg7 Rd7+"
            << "*";
        QTest::newRow("promotion without =, lower case piece")
            << QByteArray("[FEN \"4k3/P7/8/8/8/8/8/4K3 w - - 0 1\"]\n1. a8q+ *") << "a8=Q+"
            << "*";
        // The reader adds the "#" that the file left out.
        QTest::newRow("missing mate mark")
            << QByteArray("1. f3 e5 2. g4 Qh4 0-1") << "f3 e5 g4 Qh4#"
            << "0-1";
        // A line starting with % is skipped whole, together with the move text on it.
        QTest::newRow("escape line") << QByteArray("% private data 1. d4\n1. e4 *") << "e4"
                                     << "*";
        // The Result tag gives the result only when the movetext has no marker; with neither, the
        // result is "*".
        QTest::newRow("no result marker at the end: the Result tag")
            << QByteArray("[Result \"1-0\"]\n1. e4 e5") << "e4 e5"
            << "1-0";
        QTest::newRow("no result anywhere") << QByteArray("1. e4") << "e4"
                                            << "*";
        QTest::newRow("tags only") << QByteArray("[Event \"x\"]") << QString() << "*";
        QTest::newRow("marker overrides Result tag")
            << QByteArray("[Result \"1-0\"]\n1. e4 *") << "e4"
            << "*";
    }
    void readsImportForms() {
        QFETCH(QByteArray, pgn);
        QFETCH(QString, san);
        QFETCH(QString, result);
        const chess::PgnGame game = readOne(pgn);
        QCOMPARE(join(game.game.sanMoves()), san);
        QCOMPARE(QString::fromStdString(game.result), result);
        // After reading, the Result tag always agrees with the result, even when the file's tag
        // said otherwise.
        QCOMPARE(QString::fromStdString(game.tag("Result")), result);
        // What was read is written and read again unchanged.
        compareGames(readOne(QByteArray::fromStdString(chess::writePgn(game))), game);
    }

    void commentsAndNagsStayWithTheirMoves() {
        // Comments before the first move belong to the game. Newlines and indentation inside a
        // comment become one space, and a ";" comment runs to the end of the line and attaches to
        // Nc6. The variation after Nf3 is dropped along with its comment.
        const chess::PgnGame game = readOne("{Before}  {the start} 1. e4 $1 {King's\n   pawn} e5 "
                                            "2. Nf3 ?! (2. f4 {gambit}) Nc6 ; fine\n*");
        QCOMPARE(game.comments, (std::vector<std::string>{"Before", "the start"}));
        QCOMPARE(game.notes.size(), std::size_t(4));
        QCOMPARE(game.notes[0].nags, std::vector<int>{1});
        QCOMPARE(game.notes[0].comments, std::vector<std::string>{"King's pawn"});
        QCOMPARE(game.notes[1].nags, std::vector<int>());
        // A "?!" suffix, even when written apart from its move, becomes NAG 6.
        QCOMPARE(game.notes[2].nags, std::vector<int>{6});
        QVERIFY(game.notes[2].comments.empty());
        QCOMPARE(game.notes[3].comments, std::vector<std::string>{"fine"});
        const std::string text = chess::writePgn(game);
        // On writing, the ";" comment becomes a brace comment, the NAG is written as $6, and
        // Black's move after a comment is numbered "1...".
        QVERIFY2(text.ends_with("\n\n{Before} {the start} 1. e4 $1 {King's pawn} 1... e5 2. Nf3 "
                                "$6 Nc6 {fine} *\n"),
                 text.c_str());
    }

    void exportForm() {
        // The written tags begin with the seven roster tags in fixed order, with "?" for those
        // missing. The remaining tags follow sorted by name: Annotator, Termination, TimeControl,
        // Zeta.
        chess::PgnGame game = readOne("[Zeta \"z\"]\n[TimeControl \"180+2\"]\n[Black \"B\"]\n"
                                      "[White \"W\"]\n[Date \"2026.12.17\"]\n[Annotator \"a\"]\n"
                                      "[Termination \"time forfeit\"]\n[Result \"1-0\"]\n"
                                      "1. e4 e5 1-0");
        // A brace comment cannot contain "}", so the writer turns it into ")".
        game.comments.push_back("a } closes no comment");
        QCOMPARE(chess::writePgn(game), std::string("[Event \"?\"]\n"
                                                    "[Site \"?\"]\n"
                                                    "[Date \"2026.12.17\"]\n"
                                                    "[Round \"?\"]\n"
                                                    "[White \"W\"]\n"
                                                    "[Black \"B\"]\n"
                                                    "[Result \"1-0\"]\n"
                                                    "[Annotator \"a\"]\n"
                                                    "[Termination \"time forfeit\"]\n"
                                                    "[TimeControl \"180+2\"]\n"
                                                    "[Zeta \"z\"]\n"
                                                    "\n"
                                                    "{a ) closes no comment} 1. e4 e5 1-0\n"));
    }

    void longMovetextWrapsAt79() {
        chess::PgnGame game;
        // Knights shuttle out and back, so all 40 plies stay legal and the game returns to the
        // starting layout each fourth ply.
        const char* cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
        for (int i = 0; i < 40; ++i)
            QVERIFY(game.game.makeMove(std::string_view(cycle[i % 4])));
        game.notes.resize(40);
        // Joined by QByteArray: GCC 12 reports a false out-of-bounds write in std::string's
        // inlined operator+ on temporaries when the standard headers come precompiled.
        game.notes[5].comments.push_back(
            (QByteArray(30, 'x') + ' ' + QByteArray(30, 'y')).toStdString());
        const std::string text = chess::writePgn(game);
        checkLineLengths(text);
        // More than ten lines show the movetext was wrapped and not written as one line.
        QVERIFY(std::count(text.begin(), text.end(), '\n') > 10);
        compareGames(readOne(QByteArray::fromStdString(text)), game);
    }

    void severalGamesInOneFile() {
        // The third game has no tags and no result and ends where a tag line begins; the fourth
        // has a tag and no moves.
        const std::string text =
            "[Event \"one\"]\n\n1. e4 e5 1/2-1/2\n\n"
            "[Event \"two\"]\n[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/8/4K2R w K - 0 "
            "1\"]\n\n1. O-O Kd7 *\n"
            "1. d4 d5\n"
            "[Event \"four\"]\n";
        chess::PgnError error;
        const auto games = readAll(text, &error);
        QCOMPARE(error.line, 0);
        QCOMPARE(games.size(), std::size_t(4));
        QCOMPARE(games[0].tag("Event"), std::string("one"));
        QCOMPARE(games[0].result, std::string("1/2-1/2"));
        QCOMPARE(games[1].startFen(), std::string("4k3/8/8/8/8/8/8/4K2R w K - 0 1"));
        QCOMPARE(games[1].game.fen(), std::string("8/3k4/8/8/8/8/8/5RK1 w - - 2 2"));
        QCOMPARE(join(games[2].game.sanMoves()), QString("d4 d5"));
        QCOMPARE(games[2].tags.size(), std::size_t(1)); // Result only
        QCOMPARE(games[3].tag("Event"), std::string("four"));
        QVERIFY(games[3].game.moves().empty());
        // Each game's line is where its first line stands: Event one on 1, Event two on 5, the
        // untagged movetext on 10 and Event four on 11.
        QCOMPARE(games[0].line, 1);
        QCOMPARE(games[1].line, 5);
        QCOMPARE(games[2].line, 10);
        QCOMPARE(games[3].line, 11);
    }

    void importErrors_data() {
        QTest::addColumn<QByteArray>("pgn");
        QTest::addColumn<int>("gamesBefore");
        QTest::addColumn<QString>("error");
        const QByteArray tags = "[Event \"e\"]\n[Site \"s\"]\n[Date \"d\"]\n[Round \"r\"]\n"
                                "[White \"w\"]\n[Black \"b\"]\n[Result \"*\"]\n\n";
        QTest::newRow("illegal move") << tags + "1. e4 e5\n2. Nf3 Nc6\n3. Bb5 a6\n4. Nf6 *\n"
                                      << 0 << "line 12: illegal move Nf6";
        QTest::newRow("lines counted through comments and CRLF")
            << QByteArray("{two\nlines} 1. e4 ; to the end\r\ne5 {x}\r\n\r\n2. Ke3 *") << 0
            << "line 5: illegal move Ke3";
        QTest::newRow("move after mate")
            << QByteArray("1. f3 e5 2. g4 Qh4# 3. e4 0-1") << 0 << "line 1: illegal move e4";
        // After 2. Nf3, knights on b1 and f3 can both reach d2, so Nd2 names no single move.
        QTest::newRow("ambiguous move")
            << QByteArray("1. d4 d5 2. Nf3 Nf6 3. Nd2 *") << 0 << "line 1: ambiguous move Nd2";
        QTest::newRow("unknown token")
            << QByteArray("1. e4\n@ e5 *") << 0 << "line 2: unknown token @";
        QTest::newRow("word") << QByteArray("1. e4 hello *") << 0 << "line 1: unknown token hello";
        QTest::newRow("null move") << QByteArray("1. e4 -- *") << 0 << "line 1: unknown token --";
        QTest::newRow("unterminated comment")
            << QByteArray("1. e4\n{never\nclosed e5\n") << 0 << "line 2: unterminated comment";
        QTest::newRow("variation closed twice") << QByteArray("1. e4 (1. d4)\n) e5 *") << 0
                                                << "line 2: unbalanced variation: ) without (";
        QTest::newRow("variation never closed") << QByteArray("1. e4\n(1. d4 d5\n2. c4 *\n") << 0
                                                << "line 2: unbalanced variation: ( is not closed";
        // A variation left open is reported on its own line, even when a later game follows.
        QTest::newRow("variation open into the next game")
            << QByteArray("1. e4 (1. d4 *\n\n[Event \"next\"]\n1. e4 *") << 0
            << "line 1: unbalanced variation: ( is not closed";
        // Only the start of the error text is fixed; whatever follows "bad FEN tag: " is not
        // compared.
        QTest::newRow("bad FEN tag")
            << QByteArray("[Event \"x\"]\n[FEN \"8/8/8 w - - 0 1\"]\n1. e4 *") << 0
            << "line 2: bad FEN tag: ";
        QTest::newRow("bad FEN tag, tags only")
            << QByteArray("[FEN \"nonsense\"]\n") << 0 << "line 1: bad FEN tag: ";
        QTest::newRow("SetUp without FEN")
            << QByteArray("[SetUp \"1\"]\n1. e4 *") << 0 << "line 1: SetUp tag without a FEN tag";
        QTest::newRow("tag without value")
            << QByteArray("[Event]\n1. e4 *") << 0 << "line 1: bad tag pair";
        QTest::newRow("unterminated tag value")
            << QByteArray("[Event \"x]\n1. e4 *") << 0 << "line 1: unterminated tag value";
        QTest::newRow("second game broken")
            << QByteArray("1. e4 e5 1-0\n\n[Event \"2\"]\n1. e4 e5 2. Ke3 *\n") << 1
            << "line 4: illegal move Ke3";
    }
    void importErrors() {
        QFETCH(QByteArray, pgn);
        QFETCH(int, gamesBefore);
        QFETCH(QString, error);
        const std::string text = pgn.toStdString();
        chess::PgnReader reader(text);
        chess::PgnError got;
        int games = 0;
        // Counts the games read before next stops at the error, which fills got.
        while (reader.next(&got))
            ++games;
        QCOMPARE(games, gamesBefore);
        QVERIFY2(QString::fromStdString(got.text()).startsWith(error), got.text().c_str());
        // Reading stops at the broken game.
        QVERIFY(!reader.next());
    }
};

QTEST_GUILESS_MAIN(PgnTest)
#include "pgn_test.moc"
