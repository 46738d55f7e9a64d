// The game controller's hot paths:
//  - applying a "state" with one new move late in a game (find the move, play it, SAN, board
//    view state, change signal delivered). Aim: under 100 µs per state.
//  - the time from the player's move to the bot's reply reaching the controller, per level,
//    beside the same search asked of the engine front alone. Aim: the engine's own time plus
//    under 20 ms.
#include "features/game/game_controller.h"
#include "services/analysis_engine_io.h"
#include "services/ws_events.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

namespace {

const QString kGame = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");

GameControllerOptions offline() {
    GameControllerOptions options;
    options.ws.endpoint = QUrl(QStringLiteral("ws://127.0.0.1:9/ws"));
    return options;
}

// "state" events of one game from ply `first` to ply `last`: an opening, then knights going
// back and forth.
std::vector<WsServerEventPtr> stateEvents(int first, int last) {
    static const QStringList opening{"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6"};
    static const QStringList cycle{"b1c3", "f8c5", "c3b1", "c5f8"};
    chess::Game game;
    QStringList moves;
    std::vector<WsServerEventPtr> events;
    for (int ply = 0; ply <= last; ++ply) {
        if (ply >= first) {
            WsStatePayload payload;
            payload.seq = ply + 1;
            payload.st.fen = QString::fromStdString(game.fen());
            payload.st.moves = moves;
            payload.st.turn = ply % 2 == 0 ? QStringLiteral("w") : QStringLiteral("b");
            payload.st.cw = 120000;
            payload.st.cb = 118000;
            payload.st.st = QStringLiteral("active");
            events.push_back(std::make_shared<WsStateEvent>(kGame, std::move(payload)));
        }
        const QString next = ply < opening.size() ? opening.at(ply)
                                                  : cycle.at((ply - opening.size()) % cycle.size());
        game.makeMove(next.toStdString());
        moves.append(next);
    }
    return events;
}

void BM_ApplyStateWithOneNewMove(benchmark::State& state) {
    constexpr int kFirst = 158; // the board stands at move 80, White to move
    constexpr int kLast = 258;
    const auto events = stateEvents(kFirst, kLast);
    std::unique_ptr<GameController> controller;
    int changes = 0;
    size_t next = events.size();
    for (auto _ : state) {
        if (next == events.size()) {
            state.PauseTiming();
            controller = std::make_unique<GameController>(nullptr, offline());
            // Without a session service no token is found: the controller listens to its
            // client's events but stays unconnected.
            QCoro::waitFor(controller->initOnline());
            QCoreApplication::processEvents();
            QObject::connect(controller.get(), &GameController::changes, [&] { ++changes; });
            emit controller->wsClient()->events(events.front()); // loads the position
            QCoreApplication::processEvents();
            next = 1;
            state.ResumeTiming();
        }
        emit controller->wsClient()->events(events[next++]);
        QCoreApplication::processEvents(); // delivers the change
        benchmark::DoNotOptimize(controller->sanMoves());
        benchmark::DoNotOptimize(controller->state());
    }
    state.counters["changes"] = changes;
    state.counters["plies"] = controller ? controller->serverMoves().size() : 0;
}
BENCHMARK(BM_ApplyStateWithOneNewMove)->Unit(benchmark::kMicrosecond);

void BM_BotReplyThroughController(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    GameController controller(nullptr, offline());
    for (auto _ : state) {
        QCoro::waitFor(controller.initLocalBot(level));
        QElapsedTimer timer;
        timer.start();
        controller.onMove(chess::BoardMove{52, 36, {}}); // e2e4
        while (controller.localUciMoves().size() < 2)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_BotReplyThroughController)
    ->DenseRange(1, 7)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_EngineFrontSearch(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const QString fen =
        QStringLiteral("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(QCoro::waitFor(AnalysisEngine().bestMoveAtLevel(fen, level)));
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_EngineFrontSearch)
    ->DenseRange(1, 7)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
