// The game screen during an online game at 1280 × 800 on the software scene graph: frame times
// while both clocks tick (the controller's 200 ms ticker) with the move list at move 80, the
// frames while one more move comes in, and the process's resident memory with the game on
// screen.
// The realtime service is a scripted one on loopback. Run:
//   QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software ./app/bench/game_screen_bench
#include "chess/game.h"
#include "chess/notation.h"
#include "frame_timing.h"
#include "gamescreen/screen_fixture.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// `plies` legal moves from the start that leave the game going, the same on every run.
QStringList gameOf(int plies) {
    std::mt19937 random(7);
    chess::Game game;
    QStringList uci;
    while (uci.size() < plies) {
        auto moves = game.legalMoves();
        std::shuffle(moves.begin(), moves.end(), random);
        bool played = false;
        for (const chess::Move move : moves) {
            game.makeMove(move);
            if (!game.isGameOver()) {
                uci << QString::fromStdString(chess::moveToUci(move));
                played = true;
                break;
            }
            game.undo();
        }
        if (!played) return {};
    }
    return uci;
}

QString stateFrame(const QStringList& moves) {
    chess::Game game;
    for (const QString& move : moves)
        game.makeMove(move.toStdString());
    const QJsonObject st{{"fen", QString::fromStdString(game.fen())},
                         {"turn", moves.size() % 2 == 0 ? "w" : "b"},
                         {"moves", QJsonArray::fromStringList(moves)},
                         {"cw", 600000},
                         {"cb", 590000}};
    return wsFrame(QStringLiteral("state"), {{"seq", moves.size()}, {"st", st}}, kScreenGame);
}

qint64 residentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList moves = gameOf(161);
    if (moves.isEmpty()) return 1;

    ScreenFixture f;
    if (!f.openMatched()) return 1;
    if (!f.deliver(stateFrame(moves.mid(0, 160)))) return 1;

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.setInitialProperties({{"injected", QVariant::fromValue(&f.state)}});
    engine.loadData(R"(
        import QtQuick
        import QtQuick.Controls
        import Brevane
        ApplicationWindow {
            id: window
            property GameScreenState injected
            width: 1280; height: 800; visible: true
            color: Theme.colors.surface
            GameScreen { anchors.fill: parent; injectedState: window.injected }
        })");
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    if (!window || !QTest::qWaitForWindowExposed(window)) return 1;
    QTest::qWait(600); // the body's cross-fade
    std::printf("move list: %lld moves, clocks %s / %s\n",
                static_cast<long long>(f.controller()->sanMoves().size()),
                qPrintable(f.controller()->property("clockWhiteMs").toString()),
                qPrintable(f.controller()->property("clockBlackMs").toString()));

    // Three seconds of frames while the clocks tick: about one in twelve follows a tick.
    std::vector<double> ticking;
    QElapsedTimer span;
    span.start();
    while (span.elapsed() < 3000)
        ticking.push_back(frame(*window));
    report("frame, clocks ticking, move 80", ticking);

    // The frames that draw a new clock value (once a second): from the controller's change to
    // the frame on screen.
    std::vector<double> tick;
    QElapsedTimer since;
    QEventLoop loop;
    QObject::connect(f.controller(), &GameController::changes, &loop, [&] { since.start(); });
    QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
        if (!since.isValid()) return;
        tick.push_back(double(since.nsecsElapsed()) / 1e6);
        since.invalidate();
    });
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    loop.exec();
    report("clock change to frame on screen", tick);

    // The opponent's 81st move arrives: the list grows by a row and the piece slides in.
    if (!f.deliver(stateFrame(moves))) return 1;
    std::vector<double> slide;
    span.restart();
    while (span.elapsed() < 300)
        slide.push_back(frame(*window));
    report("frame, 81st move sliding in", slide);

    std::printf("resident memory with the game on screen: %.1f MB\n",
                double(residentKiB()) / 1024.0);
    return 0;
}
