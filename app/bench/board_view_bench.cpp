// Frame times of the board view on the software scene graph at 640 pixels: while a piece is
// dragged over the full board, and while a move slides in; and the time from the pointer's
// release to the move reaching the caller. Run:
//   QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software ./app/bench/board_view_bench
#include "chess/board_adapter.h"
#include "frame_timing.h"
#include "widgets/board/board_view_state_value.h"
#include "widgets/board/chess_board_state.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QByteArray kBoard = R"(
import QtQuick
import Brevane
ChessBoard { width: 640; height: 640; animationDuration: 200 }
)";

void show(QQuickItem* board, const chess::Game& game) {
    const auto state = chess::boardViewState(game, game.sideToMove());
    QVariantList moves;
    for (const chess::BoardMove& m : state.moves)
        moves << QVariantMap{
            {"from", m.from}, {"to", m.to}, {"promotion", QString::fromStdString(m.promotion)}};
    board->setProperty("boardState", QVariant::fromValue(BoardViewStateValue(state)));
    board->setProperty("moves", moves);
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(kBoard, QUrl(QStringLiteral("bench.qml")));
    std::unique_ptr<QObject> root(component.create());
    auto* board = qobject_cast<QQuickItem*>(root.get());
    if (!board) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    QQuickWindow window;
    window.resize(640, 640);
    board->setParentItem(window.contentItem());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    chess::Game game;
    show(board, game);
    frame(window);

    // Frames with nothing to change: what the window costs on its own.
    std::vector<double> idle;
    for (int i = 0; i < 100; ++i)
        idle.push_back(frame(window));
    report("frame with nothing changed", idle);

    // Dragging the g1 knight in a loop over every square.
    std::vector<double> drag;
    QTest::mousePress(&window, Qt::LeftButton, {}, {6 * 80 + 40, 7 * 80 + 40});
    for (int round = 0; round < 4; ++round)
        for (int s = 0; s < 64; ++s) {
            QTest::mouseMove(&window, {s % 8 * 80 + 40 + round, s / 8 * 80 + 40});
            drag.push_back(frame(window));
        }
    QTest::mouseRelease(&window, Qt::LeftButton, {}, {6 * 80 + 40, 7 * 80 + 40});
    report("frame while dragging", drag);

    // Slides: a move played from outside, frames sampled along its 200 ms.
    std::vector<double> slide;
    const char* moves[] = {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6", "d2d3", "f8c5"};
    for (const char* m : moves) {
        game.makeMove(m);
        show(board, game);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 220)
            slide.push_back(frame(window));
    }
    report("frame while a move slides", slide);

    // Release to callback: a drag of a legal move, timed from the release to moveMade.
    std::vector<double> release;
    auto* logic = board->property("viewState").value<ChessBoardState*>();
    QElapsedTimer t;
    double last = 0;
    QObject::connect(logic, &ChessBoardState::moveMade,
                     [&] { last = double(t.nsecsElapsed()) / 1e6; });
    for (int i = 0; i < 50; ++i) {
        chess::Game fresh;
        show(board, fresh);
        QCoreApplication::processEvents();
        QTest::mousePress(&window, Qt::LeftButton, {}, {4 * 80 + 40, 6 * 80 + 40});
        QTest::mouseMove(&window, {4 * 80 + 40, 5 * 80 + 40});
        QTest::mouseMove(&window, {4 * 80 + 40, 4 * 80 + 40});
        t.start();
        QTest::mouseRelease(&window, Qt::LeftButton, {}, {4 * 80 + 40, 4 * 80 + 40});
        release.push_back(last);
    }
    report("pointer release to moveMade", release);
    return 0;
}
