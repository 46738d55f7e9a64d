// Looking back through a game: the viewer at every ply, and the controller's view of an earlier
// position beside the live game, against the real engine.
#include "features/game/game_board_state.h"
#include "features/game/game_controller.h"
#include "game_test_support.h"
#include "services/analysis_engine_io.h"
#include "services/position_viewer.h"
#include "support/wait_for.h"

#include <QTest>

namespace {

// 1. e4 d5 2. e5 f5 3. exf6 (en passant) Nc6 4. Nf3 Be6 5. Bb5 Qd6 6. O-O O-O-O 7. fxg7 Kb8
// 8. gxh8=Q (a promotion that takes).
const QStringList kSpecialMoves{"e2e4", "d7d5", "e4e5", "f7f5", "e5f6", "b8c6", "g1f3", "c8e6",
                                "f1b5", "d8d6", "e1g1", "e8c8", "f6g7", "c8b8", "g7h8q"};
// 1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7#
const QStringList kMate{"e2e4", "e7e5", "f1c4", "b8c6", "d1h5", "g8f6", "h5f7"};

GameControllerOptions offline() {
    GameControllerOptions options;
    options.ws.endpoint = QUrl(QStringLiteral("ws://127.0.0.1:9/ws"));
    return options;
}

// The same position and marks as a game played forward to `ply`.
void compareWithPlayed(const chess::BoardViewState& shown, const QStringList& moves, int ply,
                       chess::Color bottom) {
    chess::Game played;
    for (int i = 0; i < ply; ++i)
        QVERIFY(played.makeMove(moves[i].toStdString()));
    const chess::BoardViewState expected = chess::boardViewState(played, std::nullopt);
    QVERIFY2(shown.squares == expected.squares, qPrintable(QStringLiteral("ply %1").arg(ply)));
    QCOMPARE(shown.lastMoveFrom, expected.lastMoveFrom);
    QCOMPARE(shown.lastMoveTo, expected.lastMoveTo);
    QCOMPARE(shown.checkSquare, expected.checkSquare);
    QCOMPARE(shown.checkmate, expected.checkmate);
    QCOMPARE(shown.sideToMove, expected.sideToMove);
    QCOMPARE(shown.orientation, bottom);
    // Only looked at: nothing can be played on it.
    QCOMPARE(shown.playState, chess::PlayState::Observing);
    QVERIFY(shown.moves.empty());
}

// Waits for the bot's reply to the user's last move.
void awaitReply(GameController& controller, qsizetype moves) {
    QTRY_COMPARE_WITH_TIMEOUT(controller.localUciMoves().size(), moves, 20000);
}

} // namespace

class PositionViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(AnalysisEngine::isSupported()); }

    // Every ply, for a viewer fed the whole game at once and one fed move by move as a game
    // goes on (which replays only what was added).
    void everyPly_data() {
        QTest::addColumn<QStringList>("moves");
        QTest::addColumn<bool>("incremental");
        QTest::newRow("castling, en passant, promotion") << kSpecialMoves << false;
        QTest::newRow("castling, en passant, promotion, move by move") << kSpecialMoves << true;
        QTest::newRow("mate") << kMate << false;
        QTest::newRow("mate, move by move") << kMate << true;
    }
    void everyPly() {
        QFETCH(QStringList, moves);
        QFETCH(bool, incremental);
        PositionViewer viewer;
        if (incremental) {
            for (qsizetype i = 0; i <= moves.size(); ++i) {
                viewer.setMoves(moves.mid(0, i));
                // Looking at the start on the way keeps nothing stale.
                compareWithPlayed(viewer.stateAt(0, chess::White), moves, 0, chess::White);
            }
        } else {
            viewer.setMoves(moves);
        }
        QCOMPARE(viewer.plyCount(), moves.size());
        for (int ply = 0; ply <= moves.size(); ++ply) {
            compareWithPlayed(viewer.stateAt(ply, chess::Black), moves, ply, chess::Black);
            if (QTest::currentTestFailed()) return;
        }
        QCOMPARE(viewer.fenAt(static_cast<int>(moves.size())), fenAfter(moves));
    }

    // What the special moves leave on the board, spelled out (squares from a8 = 0 to h1 = 63).
    void specialMovesSpelledOut() {
        PositionViewer viewer;
        viewer.setMoves(kSpecialMoves);
        const auto at = [&viewer](int ply, int square) {
            return viewer.stateAt(ply, chess::White).squares[static_cast<std::size_t>(square)];
        };
        // 3. exf6 e.p.: the pawn lands on f6 (21) and the one on f5 (29) is gone.
        QCOMPARE(at(5, 21), chess::makePiece(chess::White, chess::Pawn));
        QCOMPARE(at(5, 29), chess::NoPiece);
        QCOMPARE(at(4, 29), chess::makePiece(chess::Black, chess::Pawn));
        // 6. O-O: king g1 (62), rook f1 (61); 6... O-O-O: king c8 (2), rook d8 (3).
        QCOMPARE(at(11, 62), chess::makePiece(chess::White, chess::King));
        QCOMPARE(at(11, 61), chess::makePiece(chess::White, chess::Rook));
        QCOMPARE(at(12, 2), chess::makePiece(chess::Black, chess::King));
        QCOMPARE(at(12, 3), chess::makePiece(chess::Black, chess::Rook));
        QCOMPARE(at(10, 60), chess::makePiece(chess::White, chess::King)); // before castling
        // 8. gxh8=Q: a White queen on h8 (7) instead of Black's rook.
        QCOMPARE(at(15, 7), chess::makePiece(chess::White, chess::Queen));
        QCOMPARE(at(14, 7), chess::makePiece(chess::Black, chess::Rook));
        // The mate: the mated king is marked.
        PositionViewer mate;
        mate.setMoves(kMate);
        const auto last = mate.stateAt(static_cast<int>(kMate.size()), chess::White);
        QVERIFY(last.checkmate);
        QCOMPARE(last.checkSquare, std::optional<chess::Square>(4)); // e8
    }

    // A list that is not the old one with moves added is replayed from the start; one the rules
    // cannot follow is viewable up to the refused move.
    void changedAndBrokenLists() {
        PositionViewer viewer;
        viewer.setMoves({"e2e4", "e7e5"});
        viewer.setMoves({"d2d4", "d7d5", "c2c4"});
        QCOMPARE(viewer.plyCount(), 3);
        QCOMPARE(viewer.fenAt(3), fenAfter({"d2d4", "d7d5", "c2c4"}));
        viewer.setMoves({"d2d4", "d7d5", "c2c4", "e1e8", "e7e6"});
        QCOMPARE(viewer.plyCount(), 3);
        viewer.setMoves({"e2e4"});
        QCOMPARE(viewer.plyCount(), 1);
        QCOMPARE(viewer.fenAt(9), fenAfter({"e2e4"}));
    }

    // Looking back in a bot game moves neither the live game nor its move list; the bot's reply
    // arrives meanwhile without moving the view; a move made while looking back is made on the
    // live position and brings it back.
    void viewingNeverChangesTheLiveGame() {
        GameController controller(nullptr, offline());
        waitForTask(controller.initLocalBot(1));
        QCOMPARE(controller.onMove(chess::BoardMove{52, 36, {}}), MoveResult::accepted); // e4
        awaitReply(controller, 2);
        QCOMPARE(controller.onMove(chess::BoardMove{51, 35, {}}), MoveResult::accepted); // d4
        awaitReply(controller, 4);
        const QStringList played = controller.localUciMoves();
        const std::string liveFen = controller.game().fen();
        QVERIFY(!controller.boardMovesList().empty());

        controller.viewPly(1);
        QCOMPARE(controller.viewedPly(), std::optional<int>(1));
        compareWithPlayed(controller.state(), played, 1, chess::White);
        QVERIFY(controller.boardMovesList().empty());
        QCOMPARE(controller.property("fen").toString(), fenAfter(played.mid(0, 1)));
        QCOMPARE(controller.game().fen(), liveFen);
        QCOMPARE(controller.localUciMoves(), played);

        // Stepping: back stops at the start, forward past the last move is the live position.
        controller.viewBack();
        controller.viewBack();
        QCOMPARE(controller.viewedPly(), std::optional<int>(0));
        compareWithPlayed(controller.state(), played, 0, chess::White);
        for (int i = 0; i < 3; ++i)
            controller.viewForward();
        QCOMPARE(controller.viewedPly(), std::optional<int>(3));
        controller.viewForward();
        QVERIFY(!controller.viewingHistory());
        QVERIFY(controller.state().squares ==
                chess::boardViewState(controller.game(), chess::White).squares);
        QVERIFY(!controller.boardMovesList().empty());
        controller.viewBack(); // from the live position: the one before it
        QCOMPARE(controller.viewedPly(), std::optional<int>(3));
        controller.viewLive();
        QVERIFY(!controller.viewingHistory());
        controller.toggleFlip();
        controller.viewStart();
        QCOMPARE(controller.viewedPly(), std::optional<int>(0));
        QCOMPARE(controller.state().orientation, chess::Black); // the view turns as the board
        controller.toggleFlip();

        // The user moves while looking back: the bot answers, the view stays where it was.
        controller.viewLive();
        QCOMPARE(controller.onMove(chess::BoardMove{62, 45, {}}), MoveResult::accepted); // Nf3
        controller.viewPly(2);
        awaitReply(controller, 6);
        QCOMPARE(controller.viewedPly(), std::optional<int>(2));
        compareWithPlayed(controller.state(), controller.localUciMoves(), 2, chess::White);

        // A move made while looking back goes onto the live position.
        const QStringList beforeMove = controller.localUciMoves();
        QCOMPARE(controller.onMove(chess::BoardMove{57, 42, {}}), MoveResult::accepted); // Nc3
        QVERIFY(!controller.viewingHistory());
        QCOMPARE(controller.localUciMoves().mid(0, 6), beforeMove);
        QCOMPARE(controller.localUciMoves().at(6), QStringLiteral("b1c3"));

        controller.viewPly(1);
        controller.reset();
        QVERIFY(!controller.viewingHistory());
    }

    // The move list names every move in words and marks the one the board shows.
    void moveListNamesAndMarksMoves() {
        GameController controller(nullptr, offline());
        waitForTask(controller.initLocalBot(1));
        QCOMPARE(controller.onMove(chess::BoardMove{62, 45, {}}), MoveResult::accepted); // Nf3
        awaitReply(controller, 2);
        GameBoardState board;
        board.setWidth(1280);
        board.setHeight(800);
        board.setController(&controller);
        const auto first = [&board] { return board.moveRows().at(0).toMap(); };
        QCOMPARE(first().value("white").toMap().value("name").toString(),
                 QStringLiteral("1. Knight f3"));
        QCOMPARE(first().value("white").toMap().value("ply").toInt(), 1);
        QVERIFY(first().value("black").toMap().value("name").toString().startsWith("1... "));
        QCOMPARE(first().value("black").toMap().value("current").toBool(), true);
        QVERIFY(board.canViewBack());
        QVERIFY(!board.canViewForward());
        controller.viewPly(1);
        QCOMPARE(first().value("white").toMap().value("current").toBool(), true);
        QCOMPARE(first().value("black").toMap().value("current").toBool(), false);
        QVERIFY(board.backToGameShown());
        QCOMPARE(board.viewingText(), QStringLiteral("Move 1 of 2"));
        controller.resign();
        QVERIFY(!board.backToGameShown()); // after the game, End goes to the last position
    }
};

QTEST_MAIN(PositionViewTest)
#include "position_view_test.moc"
