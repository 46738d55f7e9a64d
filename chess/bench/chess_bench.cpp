/*
 * Benchmarks the move generator's perft counts on two positions, each beside the same count from a
 * Stockfish child process, then SAN replay of one game, FEN parse-and-write, and PGN writing and
 * reading over 10,000 games. Each perft benchmark keeps the node count of its last iteration and
 * reports it as "nps" through an iteration-invariant rate, which the library turns into nodes per
 * second of measured time. The Stockfish runs switch to manual timing, so their rate rests on the
 * engine's CPU time.
 */
#include "chess/chess.h"
#include "chess/pgn.h"
#include "random_games.h"
#include "stockfish_pipe.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

// Used at depth 5; its FEN also goes into fenRoundTrip.
constexpr const char* Kiwipete =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
// A fixed path: when it is missing or not executable, both Stockfish benchmarks skip with an error
// instead of failing.
constexpr const char* StockfishBinary = "/usr/games/stockfish";

// Leaves counted from the last generated list, as Stockfish's "go perft" counts.
void perftCounted(benchmark::State& state, const char* fen, int depth) {
    // The optional is dereferenced unchecked, so `fen` must be text that fromFen accepts.
    chess::Position pos = *chess::Position::fromFen(fen);
    std::uint64_t nodes = 0;
    for (auto _ : state) {
        // Every iteration computes the same count; only the last one reaches the counters.
        nodes = chess::perft(pos, depth);
        benchmark::DoNotOptimize(nodes);
    }
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["nps"] = benchmark::Counter(static_cast<double>(nodes),
                                               benchmark::Counter::kIsIterationInvariantRate);
}

// Every leaf move made and unmade.
void perftAllPlayed(benchmark::State& state, const char* fen, int depth) {
    chess::Position pos = *chess::Position::fromFen(fen);
    std::uint64_t nodes = 0;
    for (auto _ : state) {
        nodes = chess::perftPlayed(pos, depth);
        benchmark::DoNotOptimize(nodes);
    }
    state.counters["nps"] = benchmark::Counter(static_cast<double>(nodes),
                                               benchmark::Counter::kIsIterationInvariantRate);
}

// Each iteration starts a fresh engine process, so its setup happens again on every run.
void stockfish(benchmark::State& state, const char* fen, int depth) {
    std::uint64_t nodes = 0;
    for (auto _ : state) {
        std::string error;
        const auto run = runStockfishPerft(StockfishBinary, fen, depth, &error);
        if (!run) {
            // The error names the binary, for example "... is not installed"; returning leaves the
            // loop at once.
            state.SkipWithError(error.c_str());
            return;
        }
        // CPU time, like the rates of our own perft: fair on a busy machine.
        state.SetIterationTime(run->cpuSeconds);
        // Overwritten each iteration, so this shows the last run's wall-clock seconds.
        state.counters["wall_s"] = run->seconds;
        nodes = run->nodes;
    }
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["nps"] = benchmark::Counter(static_cast<double>(nodes),
                                               benchmark::Counter::kIsIterationInvariantRate);
}

// A long game: 200 plies of the first legal move that is not a repetition-prone shuffle.
std::vector<std::string> longGame() {
    chess::Game game;
    std::vector<std::string> uci;
    std::uint64_t seed = 12345;
    // Stops at 200 plies, or earlier when the game ends.
    while (uci.size() < 200 && !game.isGameOver()) {
        const auto moves = game.legalMoves();
        // A linear congruential step from a fixed seed, so every run replays the same game.
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        // The high bits of the state are reduced modulo the number of legal moves to pick the
        // move.
        const chess::Move m = moves[(seed >> 33) % moves.size()];
        uci.push_back(chess::moveToUci(m));
        game.makeMove(m);
    }
    return uci;
}

void sanOfLongGame(benchmark::State& state) {
    const auto uci = longGame();
    for (auto _ : state) {
        chess::Game game;
        for (const auto& m : uci)
            game.makeMove(std::string_view(m));
        benchmark::DoNotOptimize(game.sanMoves().data());
    }
    // Items are plies: 200 plies over 50 iterations count as 10,000 items.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(uci.size()));
}

void fenRoundTrip(benchmark::State& state) {
    const std::string fens[] = {std::string(chess::StartFen), Kiwipete,
                                "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
                                "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8"};
    for (auto _ : state) {
        for (const auto& fen : fens) {
            auto text = chess::Position::fromFen(fen)->fen();
            benchmark::DoNotOptimize(text.data());
        }
    }
    // The 4 must match the number of FENs in the array above.
    state.SetItemsProcessed(state.iterations() * 4);
}

// PGN of 10,000 random games (the tests' generator): writing them all, reading them all.
const std::vector<chess::PgnGame>& benchGames() {
    // A function-local static is built once, on the first call, and then shared by pgnWrite and
    // pgnRead; both fetch it before their timed loops.
    static const auto games = chess::testing::randomGames(10000, 20261217);
    return games;
}

void pgnWrite(benchmark::State& state) {
    const auto& games = benchGames();
    for (auto _ : state) {
        const std::string text = chess::testing::pgnFile(games);
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["games/s"] = benchmark::Counter(static_cast<double>(games.size()),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

void pgnRead(benchmark::State& state) {
    // The text is built before the loop, so only reading is timed.
    const std::string text = chess::testing::pgnFile(benchGames());
    std::size_t count = 0;
    for (auto _ : state) {
        chess::PgnReader reader(text);
        count = 0;
        while (reader.next())
            ++count;
    }
    // Checked once after the loop, against the last iteration's count.
    if (count != benchGames().size()) state.SkipWithError("a game was not read back");
    state.counters["games/s"] = benchmark::Counter(static_cast<double>(count),
                                                   benchmark::Counter::kIsIterationInvariantRate);
    // Text bytes per iteration scaled to megabytes, so the rate comes out as MB/s.
    state.counters["MB/s"] = benchmark::Counter(static_cast<double>(text.size()) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK_CAPTURE(perftCounted, startpos_d6, chess::StartFen.data(), 6)
    ->Unit(benchmark::kMillisecond);
// Three iterations with manual time: each one spawns a process, and the reported time is the CPU
// time that SetIterationTime receives.
BENCHMARK_CAPTURE(stockfish, startpos_d6, chess::StartFen.data(), 6)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(perftCounted, kiwipete_d5, Kiwipete, 5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(stockfish, kiwipete_d5, Kiwipete, 5)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(perftAllPlayed, startpos_d6, chess::StartFen.data(), 6)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(perftAllPlayed, kiwipete_d5, Kiwipete, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(sanOfLongGame)->Unit(benchmark::kMicrosecond);
BENCHMARK(fenRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(pgnWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(pgnRead)->Unit(benchmark::kMillisecond);

// Supplies main(), which runs every registered benchmark.
BENCHMARK_MAIN();
