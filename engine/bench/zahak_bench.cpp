// Engine benchmarks. Run: build/engine/bench/zahak_bench
//   BM_SearchOneSecond/<position>: level-7 search for 1000 ms; counters nps and depth.
//   BM_ContractCall/<level>: ZahakSetPosition + ZahakBestMoveAtLevel(level, 1000, …) through
//   dlopen, as the App calls it; the wall time per call is the figure to compare with the budget.
//   BM_AnalyseAtDepth/<position>/<depth>: the analysis search (full engine, no time limit) to
//   depth 10 and to the App's default of 12, with a fresh 16 MB table, as ZahakAnalyse runs it;
//   counters nps and ms (wall clock, table included).

#include "levels.h"
#include "search.h"
#include "zahak.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <dlfcn.h>

namespace {

const char* const kPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8",
    "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "6k1/5ppp/8/8/8/8/1P3PPP/6K1 w - - 0 1",
};

void BM_SearchOneSecond(benchmark::State& state) {
    const char* fen = kPositions[state.range(0)];
    double nodes = 0, depth = 0, seconds = 0;
    for (auto _ : state) {
        zahak::Searcher searcher(16);
        auto board = zahak::Board::fromFen(fen);
        const zahak::SearchResult r = searcher.search(*board, zahak::optionsForLevel(7, 1000, 1));
        nodes += double(r.nodes);
        depth += r.depth;
        seconds += double(r.elapsedMs) / 1000.0;
    }
    state.counters["nps"] = nodes / seconds;
    state.counters["depth"] = depth / double(state.iterations());
}
BENCHMARK(BM_SearchOneSecond)->DenseRange(0, 5)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_AnalyseAtDepth(benchmark::State& state) {
    const char* fen = kPositions[state.range(0)];
    const int depth = static_cast<int>(state.range(1));
    double nodes = 0, seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        zahak::Searcher searcher(16);
        auto board = zahak::Board::fromFen(fen);
        const zahak::SearchResult r =
            searcher.search(*board, zahak::optionsForAnalysis(depth, 0, nullptr));
        nodes += double(r.nodes);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["nps"] = nodes / seconds;
    state.counters["ms"] = 1000.0 * seconds / double(state.iterations());
}
BENCHMARK(BM_AnalyseAtDepth)
    ->ArgsProduct({{0, 1, 2, 4}, {10, 12}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_ContractCall(benchmark::State& state) {
    void* handle = dlopen(ZAHAK_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        state.SkipWithError("libzahak not found");
        return;
    }
    auto setPosition =
        reinterpret_cast<int32_t (*)(const char*)>(dlsym(handle, "ZahakSetPosition"));
    auto bestMove = reinterpret_cast<int32_t (*)(int32_t, int64_t, char*, int32_t, int16_t*)>(
        dlsym(handle, "ZahakBestMoveAtLevel"));
    const int level = static_cast<int>(state.range(0));
    std::size_t i = 0;
    double slowestMs = 0;
    for (auto _ : state) {
        char out[16] = {};
        int16_t score = 0;
        const auto start = std::chrono::steady_clock::now();
        setPosition(kPositions[i++ % std::size(kPositions)]);
        if (bestMove(level, 1000, out, 16, &score) != 0) state.SkipWithError("search failed");
        slowestMs = std::max(slowestMs, std::chrono::duration<double, std::milli>(
                                            std::chrono::steady_clock::now() - start)
                                            .count());
    }
    state.counters["max_ms"] = slowestMs; // to compare with the budget of 1000 ms
    dlclose(handle);
}
BENCHMARK(BM_ContractCall)
    ->DenseRange(1, 7)
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
