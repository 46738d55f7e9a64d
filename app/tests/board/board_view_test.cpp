// The board view in a real offscreen window, driven by QTest's mouse and key events and fed by
// the real rules library through the board adapter, as a game would feed it.
#include "board_fixture.h"
#include "chess/board_adapter.h"
#include "l10n/app_localizations.h"
#include "services/castling_move_targets.h"
#include "widgets/board/board_view_state_value.h"
#include "widgets/board/board_view_states.h"
#include "widgets/board/chess_board_state.h"
#include "widgets/board/typed_move.h"
#include "widgets/game_motion.h"

#include <QAccessible>
#include <QSignalSpy>

namespace {

// One ChessBoard of 480×480 with focus, so each of the eight files and ranks is 60 pixels.
const QByteArray kBoard = R"(
import QtQuick
import Brevane
Item {
    ChessBoard {
        objectName: "board"
        width: 480; height: 480
        focus: true
    }
}
)";

// 480 / 8, the pixel size of one square in the window.
constexpr int kSquare = 60;

// The square names of from and to, then the promotion text. For example b7 and b8 with "q" give
// "b7b8q"; with no promotion only four characters remain.
QString uci(const chess::BoardMove& m) {
    return QString::fromStdString(chess::squareName(m.from) + chess::squareName(m.to) +
                                  m.promotion);
}

// The optional is dereferenced without a check, so the name must be a valid square.
int square(const char* name) {
    return *chess::boardSquare(name);
}

// Plays the part of the game: shows a game for a side and applies the board's moves to it.
struct Table {
    // The ChessBoard item; every other member function reads or writes its properties.
    QQuickItem* board = nullptr;
    chess::Game game;
    // The side the view is made for. A null side gives a view tied to no player, as used when
    // comparing positions.
    std::optional<chess::Color> side = chess::White;
    // When set, the state is flipped before it reaches the board.
    bool flip = false;

    void show() {
        chess::BoardViewState state = chess::boardViewState(game, side);
        if (flip) state = chess::flipped(state);
        QVariantList moves;
        // Premoves go to the board as they are. Ordinary moves are expanded by
        // CastlingMoveTargets::expandForUi, which is what lets the board offer king-onto-rook
        // moves such as e1h1.
        const auto offered = state.movesArePremoves
                                 ? state.moves
                                 : CastlingMoveTargets::expandForUi(game, state.moves);
        for (const chess::BoardMove& m : offered)
            moves << uci(m);
        // The board receives two properties: the wrapped view state and the offered moves as UCI
        // strings.
        board->setProperty("boardState", QVariant::fromValue(BoardViewStateValue(state)));
        board->setProperty("moves", moves);
    }
    // made holds the moveMade arguments: from, to and the promotion text.
    // CastlingMoveTargets::resolve maps a UI castling target back before the game applies it. The
    // result is false if the game refuses the move.
    bool play(const QList<QVariant>& made) {
        const chess::BoardMove move{made[0].toInt(), made[1].toInt(),
                                    made[2].toString().toStdString()};
        return chess::makeBoardMove(game, CastlingMoveTargets::resolve(game, move));
    }
    ChessBoardState* logic() const {
        // The board's viewState property holds the ChessBoardState logic object that the tests
        // query.
        return board->property("viewState").value<ChessBoardState*>();
    }
    QPoint centre(int sq) const {
        // cellOf gives the on-screen column and row, so a flipped board still yields the right
        // pixels. For example cell (4, 6) gives (270, 390).
        const QPoint cell = logic()->cellOf(sq);
        return {cell.x() * kSquare + kSquare / 2, cell.y() * kSquare + kSquare / 2};
    }
};

// Every item below `item`, in the visual tree.
QList<QQuickItem*> allItems(QQuickItem* item) {
    // Depth-first, each item before its own descendants.
    QList<QQuickItem*> out;
    for (QQuickItem* child : item->childItems())
        out << child << allItems(child);
    return out;
}

// The accessible buttons below `item` by name.
QHash<QString, QAccessibleInterface*> buttons(QQuickItem* item) {
    QHash<QString, QAccessibleInterface*> byName;
    for (QQuickItem* child : allItems(item)) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(child);
        // Hidden items are skipped. When two buttons share a name, the later one found replaces
        // the earlier.
        if (a && a->role() == QAccessible::Button && child->isVisible())
            byName.insert(a->text(QAccessible::Name), a);
    }
    return byName;
}

// The piece delegates of the board, by the square each stands on.
QQuickItem* pieceOn(QQuickItem* board, int sq) {
    // Only direct children of the board are searched. Piece delegates are recognised by having a
    // code property, and a piece marked captured is ignored, so a taken piece still fading out
    // does not count.
    for (QQuickItem* child : board->childItems())
        if (child->property("code").isValid() && child->property("square").toInt() == sq &&
            !child->property("captured").toBool())
            return child;
    return nullptr;
}

// Press, then a small 8-pixel move, the midpoint and the target, so the pointer travels in steps
// before the release instead of jumping.
void drag(QWindow* window, QPoint from, QPoint to) {
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    QTest::mouseMove(window, from + QPoint(8, 8));
    QTest::mouseMove(window, (from + to) / 2);
    QTest::mouseMove(window, to);
    QTest::mouseRelease(window, Qt::LeftButton, {}, to);
}

} // namespace

class BoardViewTest : public QObject {
    Q_OBJECT

    QQmlEngine m_engine;
    // Installed as the GameMotion source in initTestCase and reset to full motion before each
    // test.
    FixedReducedMotion m_motion;
    // Created once in initTestCase and kept for every test of the run.
    std::unique_ptr<WarningCollector> m_collector;
    // Replaced by each loadGame and destroyed in cleanup, before the warnings are checked.
    std::unique_ptr<BoardScene> m_scene;
    // Rebuilt by loadGame for each position.
    Table m_table;

    void loadGame(const char* fen, std::optional<chess::Color> side, bool flip = false) {
        // A fresh scene per game, so no selection, drag or premove carries over from an earlier
        // row.
        m_scene = std::make_unique<BoardScene>();
        QVERIFY(m_scene->load(m_engine, kBoard, {480, 480}));
        m_table = Table{};
        m_table.board = m_scene->item("board");
        QVERIFY(m_table.board);
        QVERIFY(m_table.game.loadFen(fen));
        m_table.side = side;
        m_table.flip = flip;
        // The board is given its state and moves first, then focus, so key events from the
        // keyboard test reach it.
        m_table.show();
        m_table.board->forceActiveFocus();
    }

private slots:
    void initTestCase() {
        // Installed before any QML is compiled, so warnings from the first scene are collected
        // too.
        m_collector = std::make_unique<WarningCollector>();
        m_engine.addImportPath(QStringLiteral("qrc:/"));
        GameMotion::instance()->setSource(&m_motion);
    }
    void init() {
        // Each test starts with an empty list, so cleanup reports only its own warnings.
        WarningCollector::warnings().clear();
        m_motion.set(false);
    }
    void cleanup() {
        // The scene is destroyed first, so warnings raised while the QML is torn down also fail
        // the test.
        m_scene.reset();
        const QStringList warnings = WarningCollector::warnings();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // Tap-tap and drag-drop, on a board seen from either side; a drop or tap off the offered
    // moves sends nothing and leaves the piece where it stood.
    void pointerMoves_data() {
        QTest::addColumn<QString>("fen");
        QTest::addColumn<int>("side");
        QTest::addColumn<bool>("dragged");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("expected"); // UCI sent, or empty for nothing

        const QString start = QString::fromLatin1(chess::StartFen);
        const QString black =
            QStringLiteral("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
        // Both sides keep all castling rights. noCastle is the same position with none, so there
        // e1h1 is not offered and the drop sends nothing.
        const QString castle = QStringLiteral("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
        const QString noCastle = QStringLiteral("r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1");
        QTest::newRow("tap-tap") << start << 0 << false << "g1"
                                 << "f3"
                                 << "g1f3";
        QTest::newRow("drag-drop") << start << 0 << true << "e2"
                                   << "e4"
                                   << "e2e4";
        QTest::newRow("tap-tap seen from Black") << black << 1 << false << "e7"
                                                 << "e5"
                                                 << "e7e5";
        QTest::newRow("drag seen from Black") << black << 1 << true << "g8"
                                              << "f6"
                                              << "g8f6";
        QTest::newRow("drop on an illegal square") << start << 0 << true << "e2"
                                                   << "e5"
                                                   << "";
        QTest::newRow("tap an illegal square") << start << 0 << false << "g1"
                                               << "g3"
                                               << "";
        // The king dropped on its own rook is sent as e1h1, the rook's square; Table::play
        // resolves it before the game applies it.
        QTest::newRow("king dropped on its rook") << castle << 0 << true << "e1"
                                                  << "h1"
                                                  << "e1h1";
        QTest::newRow("king tapped onto the far rook") << castle << 0 << false << "e1"
                                                       << "a1"
                                                       << "e1a1";
        QTest::newRow("king onto its rook without the right") << noCastle << 0 << true << "e1"
                                                              << "h1"
                                                              << "";
        // e7 holds a Black pawn while the board is shown for White, so grabbing it sends nothing.
        QTest::newRow("opponent's piece") << start << 0 << true << "e7"
                                          << "e5"
                                          << "";
    }
    void pointerMoves() {
        QFETCH(QString, fen);
        QFETCH(int, side);
        QFETCH(bool, dragged);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, expected);
        // The side column holds 0 or 1 and is cast straight to chess::Color.
        loadGame(fen.toLatin1(), chess::Color(side));
        QSignalSpy moves(m_table.board, SIGNAL(moveMade(int, int, QString)));
        const int a = square(from.toLatin1());
        const int b = square(to.toLatin1());
        QWindow* window = &m_scene->window;
        if (dragged) {
            drag(window, m_table.centre(a), m_table.centre(b));
        } else {
            QTest::mouseClick(window, Qt::LeftButton, {}, m_table.centre(a));
            QTest::mouseClick(window, Qt::LeftButton, {}, m_table.centre(b));
        }
        // Nothing was sent. After pending events run, the piece delegate is still on its origin
        // and no drag square remains (-1).
        if (expected.isEmpty()) {
            QCOMPARE(moves.count(), 0);
            QCoreApplication::processEvents();
            QVERIFY(pieceOn(m_table.board, a));
            QCOMPARE(m_table.logic()->dragSquare(), -1);
            return;
        }
        QCOMPARE(moves.count(), 1);
        const auto made = moves.takeFirst();
        QCOMPARE(uci({made[0].toInt(), made[1].toInt(), made[2].toString().toStdString()}),
                 expected);
        // The game takes the move; the board then shows exactly its position.
        QVERIFY(m_table.play(made));
        m_table.show();
        QCoreApplication::processEvents();
        // A view with no side, compared square by square. There is a delegate exactly where the
        // game has a piece, and its code is 'w' or 'b' followed by the letter that typeOf(p) picks
        // from "pnbrqk".
        const auto view = chess::boardViewState(m_table.game, std::nullopt);
        for (int s = 0; s < 64; ++s) {
            const chess::Piece p = view.squares[static_cast<std::size_t>(s)];
            QQuickItem* piece = pieceOn(m_table.board, s);
            QCOMPARE(bool(piece), p != chess::NoPiece);
            if (piece)
                QCOMPARE(piece->property("code").toString(),
                         QString(QLatin1Char(chess::colorOf(p) == chess::White ? 'w' : 'b')) +
                             QLatin1Char("pnbrqk"[chess::typeOf(p)]));
        }
    }

    // A move to the last rank asks for the piece; the choice goes with the move, and cancelling
    // (beside the chooser, or Escape) sends nothing and puts the pawn back.
    void promotion_data() {
        // Each row chooses the side to move, drag or taps, and what to do with the chooser.
        QTest::addColumn<int>("side");
        QTest::addColumn<bool>("dragged");
        QTest::addColumn<QString>("choice"); // piece name, or "outside" / "escape"
        QTest::addColumn<QString>("expected");
        QTest::newRow("queen by drag") << 0 << true << "Queen"
                                       << "b7b8q";
        QTest::newRow("knight by taps") << 0 << false << "Knight"
                                        << "b7b8n";
        QTest::newRow("black rook, board seen from Black") << 1 << false << "Rook"
                                                           << "g2g1r";
        QTest::newRow("cancel beside the chooser") << 0 << true << "outside"
                                                   << "";
        QTest::newRow("cancel with Escape") << 0 << false << "escape"
                                            << "";
    }
    void promotion() {
        QFETCH(int, side);
        QFETCH(bool, dragged);
        QFETCH(QString, choice);
        QFETCH(QString, expected);
        // White pawn on b7, Black pawn on g2, kings on h8 and a1. The two positions differ only in
        // the side to move.
        loadGame(side == 0 ? "7k/1P6/8/8/8/8/6p1/K7 w - - 0 1" : "7k/1P6/8/8/8/8/6p1/K7 b - - 0 1",
                 chess::Color(side));
        QSignalSpy moves(m_table.board, SIGNAL(moveMade(int, int, QString)));
        const int from = square(side == 0 ? "b7" : "g2");
        const int to = square(side == 0 ? "b8" : "g1");
        QWindow* window = &m_scene->window;
        if (dragged) {
            drag(window, m_table.centre(from), m_table.centre(to));
        } else {
            QTest::mouseClick(window, Qt::LeftButton, {}, m_table.centre(from));
            QTest::mouseClick(window, Qt::LeftButton, {}, m_table.centre(to));
        }
        // Reaching the last rank sends nothing yet. The chooser opens on the target square in the
        // mover's colour, compared against the same 0/1 side value.
        QCOMPARE(moves.count(), 0);
        QCOMPARE(m_table.logic()->promotionSquare(), to);
        QCOMPARE(m_table.logic()->promotionColor(), side);

        if (choice == QLatin1String("outside")) {
            // e4 is away from the chooser on b8, so this click lands beside it.
            QTest::mouseClick(window, Qt::LeftButton, {}, m_table.centre(square("e4")));
        } else if (choice == QLatin1String("escape")) {
            QTest::keyClick(window, Qt::Key_Escape);
        } else {
            // The chooser's pieces are accessible buttons named after the piece.
            QAccessibleInterface* a = buttons(m_table.board).value(choice);
            QVERIFY(a);
            auto* button = qobject_cast<QQuickItem*>(a->object());
            // The root sits at the window's origin, so scene coordinates are window coordinates
            // for the click.
            const QPointF centre = button->mapToScene({button->width() / 2, button->height() / 2});
            QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
        }
        // The chooser closes in every row, whether a piece was chosen or the choice was cancelled.
        QCOMPARE(m_table.logic()->promotionSquare(), -1);
        if (expected.isEmpty()) {
            QCOMPARE(moves.count(), 0);
            QVERIFY(pieceOn(m_table.board, from));
            return;
        }
        QCOMPARE(moves.count(), 1);
        const auto made = moves.takeFirst();
        QCOMPARE(uci({made[0].toInt(), made[1].toInt(), made[2].toString().toStdString()}),
                 expected);
    }

    // A premove set during the opponent's turn is played once the turn comes if it is legal
    // then, and dropped silently if not; a right click or a tap elsewhere drops it.
    void premoves_data() {
        // a7a6 leaves the d-file open; b8d7 puts a knight between d5 and d8.
        QTest::addColumn<QString>("reply");  // the opponent's move
        QTest::addColumn<QString>("cancel"); // "", "right", "tap"
        QTest::addColumn<QString>("expected");
        QTest::newRow("legal on the turn") << "a7a6"
                                           << ""
                                           << "d5d8";
        QTest::newRow("blocked by the reply") << "b8d7"
                                              << ""
                                              << "";
        QTest::newRow("dropped by a right click") << "a7a6"
                                                  << "right"
                                                  << "";
        QTest::newRow("dropped by a tap elsewhere") << "a7a6"
                                                    << "tap"
                                                    << "";
    }
    void premoves() {
        QFETCH(QString, reply);
        QFETCH(QString, cancel);
        QFETCH(QString, expected);
        // Black to move, with the board shown for White, so the queen dragged from d5 to d8 can
        // only be stored as a premove.
        loadGame("1n2k3/p7/8/3Q4/8/8/8/4K3 b - - 0 1", chess::White);
        QSignalSpy moves(m_table.board, SIGNAL(moveMade(int, int, QString)));
        QWindow* window = &m_scene->window;
        drag(window, m_table.centre(square("d5")), m_table.centre(square("d8")));
        QCOMPARE(moves.count(), 0);
        QCOMPARE(m_table.logic()->premoveFrom(), square("d5"));
        QCOMPARE(m_table.logic()->premoveTo(), square("d8"));
        if (cancel == QLatin1String("right"))
            QTest::mouseClick(window, Qt::RightButton, {}, m_table.centre(square("h4")));
        if (cancel == QLatin1String("tap"))
            QTest::mouseClick(window, Qt::LeftButton, {}, m_table.centre(square("h4")));

        // The reply is applied to the game directly, as a move from outside the board would be,
        // and then shown.
        QVERIFY(m_table.game.makeMove(reply.toStdString()));
        m_table.show();
        QCoreApplication::processEvents();
        // The premove is gone after the turn in every row: either played, dropped as illegal, or
        // already cancelled.
        QCOMPARE(m_table.logic()->premoveFrom(), -1);
        if (expected.isEmpty()) {
            QCOMPARE(moves.count(), 0);
            return;
        }
        QCOMPARE(moves.count(), 1);
        const auto made = moves.takeFirst();
        QCOMPARE(uci({made[0].toInt(), made[1].toInt(), made[2].toString().toStdString()}),
                 expected);
    }

    // A move that arrives from outside slides over the animation time and ends exactly on its
    // square (the rook of a castling too; a taken piece fades); with reduced motion or a
    // position that jumps, the board is redrawn at once.
    void outsideMoves_data() {
        QTest::addColumn<QString>("fen");
        QTest::addColumn<QString>("move");
        QTest::addColumn<bool>("reduced");
        QTest::addColumn<bool>("reload");
        QTest::addColumn<QString>("alsoMoves"); // a second piece that slides: "from to"
        // castle has Black to move with all rights; capture has a Black pawn on d5 that can take
        // on e4.
        const QString castle = QStringLiteral("r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R b KQkq - 0 1");
        const QString capture =
            QStringLiteral("rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
        QTest::newRow("slides") << capture << "g8f6" << false << false << "";
        QTest::newRow("capture") << capture << "d5e4" << false << false << "";
        QTest::newRow("castling moves both") << castle << "e8g8" << false << false << "h8 f8";
        QTest::newRow("reduced motion") << capture << "g8f6" << true << false << "";
        QTest::newRow("reload") << capture << "g8f6" << false << true << "";
    }
    void outsideMoves() {
        QFETCH(QString, fen);
        QFETCH(QString, move);
        QFETCH(bool, reduced);
        QFETCH(bool, reload);
        QFETCH(QString, alsoMoves);
        m_motion.set(reduced);
        loadGame(fen.toLatin1(), chess::White);
        // The first two characters of the move are the from square, the next two the to square.
        const int from = square(move.left(2).toLatin1());
        const int to = square(move.mid(2, 2).toLatin1());
        QQuickItem* mover = pieceOn(m_table.board, from);
        // The piece delegate on the target before the move, or null when the target is empty.
        QQuickItem* taken = pieceOn(m_table.board, to);
        QVERIFY(mover);
        const QPointF start = mover->position();
        QVERIFY(m_table.game.makeMove(move.toStdString()));
        if (reload) {
            // A position loaded afresh: no move to slide, whatever changed.
            chess::Game fresh;
            QVERIFY(fresh.loadFen(m_table.game.fen()));
            m_table.game = fresh;
        }
        m_table.show();
        // The target cell times 60 pixels; for example cell (5, 2) ends at (300, 120).
        const QPointF end(m_table.logic()->cellOf(to) * kSquare);

        QQuickItem* moved = pieceOn(m_table.board, to);
        QVERIFY(moved);
        // Under reduced motion, or when the position is reloaded, the piece is checked at its end
        // right after show, with no frame waited for.
        if (reduced || reload) {
            QCOMPARE(moved->position(), end);
        } else {
            QCOMPARE(moved, mover); // the same picture travels
            // Right after show the piece is still at its start and a captured piece is still
            // opaque; the retrying compares then wait for the animation to finish.
            QCOMPARE(moved->position(), start);
            if (taken) QCOMPARE(taken->opacity(), 1.0);
            QTRY_COMPARE(moved->position(), end);
            if (taken) QTRY_COMPARE(taken->opacity(), 0.0);
        }
        if (!alsoMoves.isEmpty()) {
            // alsoMoves is "from to", so the characters from index 3 are the second piece's
            // destination, e.g. "f8" in "h8 f8".
            const int rookTo = square(alsoMoves.mid(3, 2).toLatin1());
            QQuickItem* rook = pieceOn(m_table.board, rookTo);
            QVERIFY(rook);
            QTRY_COMPARE(rook->position(), QPointF(m_table.logic()->cellOf(rookTo) * kSquare));
        }
    }

    // Every square is an accessible button named in the current language; pressing it acts
    // as a tap.
    void accessibleSquares_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("e1");
        QTest::addColumn<QString>("e4");
        QTest::addColumn<QString>("g8");
        QTest::newRow("English") << "en"
                                 << "e1, white king"
                                 << "e4, empty"
                                 << "g8, black knight";
        QTest::newRow("Turkish") << "tr"
                                 << "e1, beyaz şah"
                                 << "e4, boş"
                                 << "g8, siyah at";
    }
    void accessibleSquares() {
        QFETCH(QString, language);
        QFETCH(QString, e1);
        QFETCH(QString, e4);
        QFETCH(QString, g8);
        AppLocalizations* l10n = AppLocalizations::instance();
        // The engine is registered with the localization singleton so its QML picks up the
        // language set next.
        l10n->addEngine(&m_engine);
        l10n->setSettingsLocale(language);
        loadGame(chess::StartFen.data(), chess::White);
        // Every visible square button keyed by its accessible name, e.g. "e4, empty" in English.
        const auto byName = buttons(m_table.board);
        QVERIFY(byName.contains(e1));
        QVERIFY(byName.contains(e4));
        QVERIFY(byName.contains(g8));
        QSignalSpy moves(m_table.board, SIGNAL(moveMade(int, int, QString)));
        const QString e2 = language == QLatin1String("tr") ? QStringLiteral("e2, beyaz piyon")
                                                           : QStringLiteral("e2, white pawn");
        // Pressing e2 through accessibility selects it like a tap; pressing e4 then sends the
        // move.
        byName.value(e2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(byName.value(e2)->state().selected);
        byName.value(e4)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(moves.count(), 1);
        // Switches back to English so later tests see English names.
        l10n->setSettingsLocale(QStringLiteral("en"));
    }

    // A whole short game from the keyboard alone: arrows and Enter for one side, typed moves
    // in SAN and UCI for the other.
    void keyboardGame() {
        loadGame(chess::StartFen.data(), chess::White);
        QWindow* window = &m_scene->window;
        QSignalSpy moves(m_table.board, SIGNAL(moveMade(int, int, QString)));
        // Expects exactly one move, plays it, then shows the board for the side now to move, so
        // both sides play from the same board.
        const auto answer = [&] {
            QCOMPARE(moves.count(), 1);
            QVERIFY(m_table.play(moves.takeFirst()));
            m_table.side = m_table.game.sideToMove();
            m_table.show();
        };
        // Each character is sent as its own key, then Return submits the typed text.
        const auto typeMove = [&](const char* text) {
            for (const char* c = text; *c; ++c)
                QTest::keyClick(window, *c);
            QTest::keyClick(window, Qt::Key_Return);
        };
        // 1. f3: the keyboard's square starts on e2; f2 is one to the right.
        QTest::keyClick(window, Qt::Key_Up);
        QCOMPARE(m_table.logic()->focusSquare(), square("e2"));
        QTest::keyClick(window, Qt::Key_Right);
        QTest::keyClick(window, Qt::Key_Return);
        // Right moves the focus from e2 to f2 and Return selects that pawn.
        QCOMPARE(m_table.logic()->selectedSquare(), square("f2"));
        // Up moves the focus to f3 and Return plays f2f3.
        QTest::keyClick(window, Qt::Key_Up);
        QTest::keyClick(window, Qt::Key_Return);
        answer();
        typeMove("e5"); // Black in SAN
        answer();
        typeMove("g2g4"); // White in UCI
        answer();
        // After 1. f3 e5 2. g4, this move ends the game in checkmate.
        typeMove("Qh4#");
        answer();
        QVERIFY(m_table.game.status() == chess::GameStatus::Checkmate);
        // A move that is not offered leaves the field open and sends nothing.
        typeMove("Nf3");
        // With the game over no move is offered, so the typed text sends nothing.
        QCOMPARE(moves.count(), 0);
    }

    // A state put together from the parts a game exposes shows what the adapter's state shows.
    void statesFromParts() {
        chess::Game game;
        // After e4, f6 and Qh5 the Black king on e8 is in check.
        for (const char* m : {"e2e4", "f7f6", "d1h5"})
            QVERIFY(game.makeMove(m));
        // The state made for Black and then flipped; its orientation reads back as 0 below.
        const BoardViewStateValue made(chess::flipped(chess::boardViewState(game, chess::Black)));
        QStringList squares;
        for (int s = 0; s < 64; ++s)
            squares << made.pieceAt(s);
        // The state is rebuilt from the separate parts, with the play state given by name as
        // "ourTurn".
        const BoardViewStateValue parts = BoardViewStates().fromParts(
            squares, made.orientation(), made.sideToMove(), made.lastMoveFrom(), made.lastMoveTo(),
            made.checkSquare(), made.checkmate(), QStringLiteral("ourTurn"), false);
        QCOMPARE(parts.placement(), made.placement());
        QCOMPARE(parts.orientation(), 0);
        // Black is to move after three plies, which reads as 1.
        QCOMPARE(parts.sideToMove(), 1);
        QCOMPARE(parts.lastMoveFrom(), square("d1"));
        QCOMPARE(parts.lastMoveTo(), square("h5"));
        QCOMPARE(parts.checkSquare(), square("e8"));
        QCOMPARE(parts.playState(), BoardViewStateValue::PlayState::ourTurn);
    }

    // The reader of typed moves against the offered moves of a position.
    void typedMoves_data() {
        QTest::addColumn<QString>("fen");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected"); // UCI, or empty when it names no single move
        const QString start = QString::fromLatin1(chess::StartFen);
        // rooks keeps both White castling rights, so O-O and O-O-O are offered.
        const QString rooks = QStringLiteral("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1");
        // Knights on b1 and f1 can both reach d2, so "Nd2" names two moves and only "Nbd2" names
        // one.
        const QString knights = QStringLiteral("4k3/8/8/8/8/8/8/1N3N1K w - - 0 1");
        // A White pawn on b7 can promote on b8.
        const QString promo = QStringLiteral("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
        QTest::newRow("pawn push") << start << "e4"
                                   << "e2e4";
        QTest::newRow("knight with check mark") << start << "Nf3+"
                                                << "g1f3";
        QTest::newRow("uci") << start << "b1c3"
                             << "b1c3";
        QTest::newRow("illegal") << start << "e5"
                                 << "";
        QTest::newRow("nonsense") << start << "hello"
                                  << "";
        QTest::newRow("short castling") << rooks << "O-O"
                                        << "e1g1";
        QTest::newRow("long castling with zeros") << rooks << "0-0-0"
                                                  << "e1c1";
        QTest::newRow("ambiguous knight") << knights << "Nd2"
                                          << "";
        QTest::newRow("knight by file") << knights << "Nbd2"
                                        << "b1d2";
        QTest::newRow("promotion named") << promo << "b8=N"
                                         << "b7b8n";
        // A promotion typed without a piece yields the move with no promotion letter.
        QTest::newRow("promotion unnamed") << promo << "b8"
                                           << "b7b8";
        QTest::newRow("uci promotion") << promo << "b7b8q"
                                       << "b7b8q";
    }
    void typedMoves() {
        QFETCH(QString, fen);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        chess::Game game;
        QVERIFY(game.loadFen(fen.toStdString()));
        const auto state = chess::boardViewState(game, game.sideToMove());
        // One piece letter per square, from pieceLetter, so the reader sees the same placement as
        // the board.
        std::array<char, 64> placement{};
        std::vector<OfferedMove> offered;
        for (int s = 0; s < 64; ++s)
            placement[static_cast<std::size_t>(s)] =
                pieceLetter(state.squares[static_cast<std::size_t>(s)]);
        // The offered moves are expanded the same way the board's are, so castling typed as O-O
        // finds a king move that is actually offered.
        for (const chess::BoardMove& m : CastlingMoveTargets::expandForUi(game, state.moves))
            offered.push_back({m.from, m.to, QString::fromStdString(m.promotion)});
        const auto found = readTypedMove(typed, placement, offered);
        // Illegal, nonsense and ambiguous input give no value; every other row must find exactly
        // the expected move.
        QCOMPARE(found.has_value(), !expected.isEmpty());
        if (found)
            QCOMPARE(uci({found->from, found->to, found->promotion.toStdString()}), expected);
    }
};

// Creates the application and runs each private slot in order, with init and cleanup around each.
QTEST_MAIN(BoardViewTest)
#include "board_view_test.moc"
