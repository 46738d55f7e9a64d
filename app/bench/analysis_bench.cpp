// The analysis board's figures:
//  - the engine's analysis of a 60-move game (121 positions) at the default budget (depth 12,
//    at most a second a position) on one worker: seconds in all, and per position;
//  - frame times of the analysis screen at 1280 × 800 on the software scene graph while that
//    analysis runs in the background: frames with nothing else happening (each evaluation that
//    arrives updates the bar, the graph, the best-move arrow and the move's mark), frames while
//    the player steps through the moves, and the time from an evaluation's arrival to the frame
//    that shows it.
// Run (the analysis runs on a worker of its own; `taskset -c 0` in front puts it and the
// interface on one core, the worst case for the frames):
//   QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software ./app/bench/analysis_bench
#include "chess/game.h"
#include "chess/notation.h"
#include "features/analysis/analysis_board.h"
#include "frame_timing.h"
#include "services/analysis_engine_io.h"
#include "services/game_analysis.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// 120 legal plies from the start that leave the game going, the same on every run; captures are
// taken when there are some, so that material comes off as in a real game.
QStringList gameOf(int plies) {
    std::mt19937 random(11);
    chess::Game game;
    QStringList uci;
    while (uci.size() < plies) {
        auto moves = game.legalMoves();
        std::shuffle(moves.begin(), moves.end(), random);
        std::stable_partition(moves.begin(), moves.end(), [&game](chess::Move m) {
            return game.position().pieceOn(m.to()) != chess::NoPiece;
        });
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

QString pgnOf(const QStringList& moves) {
    chess::Game game;
    QString text;
    for (qsizetype i = 0; i < moves.size(); ++i) {
        const auto move = game.findMove(moves[i].toStdString());
        if (i % 2 == 0) text += QStringLiteral("%1. ").arg(i / 2 + 1);
        text += QString::fromStdString(chess::moveToSan(game.position(), *move)) + QLatin1Char(' ');
        game.makeMove(*move);
    }
    return text + QStringLiteral("*\n");
}

// The whole game analysed by GameAnalysis at the default budget.
void timeTheAnalysis(const QStringList& moves) {
    GameAnalysis analysis;
    std::vector<double> perPosition;
    int capped = 0;
    QElapsedTimer total, one;
    QEventLoop loop;
    QObject::connect(&analysis, &GameAnalysis::positionEvaluated, &loop,
                     [&](const PositionEvaluation& e) {
                         perPosition.push_back(double(one.nsecsElapsed()) / 1e6);
                         one.restart();
                         if (!e.bestMove.isEmpty() && e.depth < AnalysisBudget{}.maxDepth) ++capped;
                     });
    QObject::connect(&analysis, &GameAnalysis::finished, &loop, &QEventLoop::quit);
    QObject::connect(&analysis, &GameAnalysis::failed, &loop, [&](const QString& message) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        loop.quit();
    });
    total.start();
    one.start();
    analysis.analyse({}, moves);
    loop.exec();
    std::printf("analysis of %lld plies (%zu positions) at depth %d / %lld ms: %.1f s, "
                "%d positions stopped by the time limit\n",
                static_cast<long long>(moves.size()), perPosition.size(), AnalysisBudget{}.maxDepth,
                static_cast<long long>(AnalysisBudget{}.budgetMs), double(total.elapsed()) / 1000.0,
                capped);
    report("engine time per position", perPosition);
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (!AnalysisEngine::isAnalysisSupported()) {
        std::fprintf(stderr, "no engine that analyses\n");
        return 1;
    }
    const QStringList moves = gameOf(120);
    if (moves.isEmpty()) return 1;
    timeTheAnalysis(moves);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.setInitialProperties({{"pgn", pgnOf(moves)}});
    engine.loadData(R"(
        import QtQuick
        import QtQuick.Controls
        import Brevane
        ApplicationWindow {
            property string pgn
            width: 1280; height: 800; visible: true
            color: Theme.colors.surface
            AnalysisScreen { objectName: "screen"; anchors.fill: parent; initialText: pgn }
        })");
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    if (!window || !QTest::qWaitForWindowExposed(window)) return 1;
    auto* board = window->findChild<AnalysisBoard*>(QStringLiteral("analysisBoard"));
    if (!board || !board->analysing()) return 1;
    board->last();

    // Five seconds of frames while the engine works through the game.
    std::vector<double> background;
    QElapsedTimer span;
    span.start();
    while (span.elapsed() < 5000)
        background.push_back(frame(*window));
    report("frame, analysis in the background", background);

    // Stepping back through the game, one ply a frame, while the analysis goes on.
    std::vector<double> stepping;
    for (int ply = board->length(); ply >= 0; --ply) {
        board->goTo(ply);
        stepping.push_back(frame(*window));
    }
    report("frame, stepping one ply, analysing", stepping);

    // From an evaluation's arrival to the frame that shows it.
    std::vector<double> arrival;
    QElapsedTimer since;
    QEventLoop loop;
    QObject::connect(board, &AnalysisBoard::changed, &loop, [&] {
        if (!since.isValid()) since.start();
    });
    QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
        if (!since.isValid()) return;
        arrival.push_back(double(since.nsecsElapsed()) / 1e6);
        since.invalidate();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    if (!arrival.empty()) report("evaluation to frame on screen", arrival);
    std::printf("positions evaluated by then: %d of %d\n", board->evaluatedCount(),
                board->positionCount());

    // The same once the engine has finished: what the screen costs without the analysis.
    if (!QTest::qWaitFor([board] { return !board->analysing(); }, 300'000)) return 1;
    board->last();
    std::vector<double> idle;
    span.restart();
    while (span.elapsed() < 3000)
        idle.push_back(frame(*window));
    report("frame, analysis done", idle);
    std::vector<double> steppingIdle;
    for (int ply = board->length(); ply >= 0; --ply) {
        board->goTo(ply);
        steppingIdle.push_back(frame(*window));
    }
    report("frame, stepping one ply, analysis done", steppingIdle);
    return 0;
}
