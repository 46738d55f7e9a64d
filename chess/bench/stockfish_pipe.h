#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Runs an installed Stockfish's "go perft" and times it, for a side-by-side figure.
struct StockfishPerft {
    std::uint64_t nodes = 0;
    double seconds = 0;    // wall clock
    double cpuSeconds = 0; // the Stockfish process's CPU time (10 ms ticks)
};
std::optional<StockfishPerft> runStockfishPerft(const std::string& binary, const std::string& fen,
                                                int depth, std::string* error);
