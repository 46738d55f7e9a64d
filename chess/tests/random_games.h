#pragma once

// Games of random legal moves for the PGN tests and benchmarks: the same games from the same
// seed. Moves are drawn uniformly from the legal ones, so under-promotions come as often as
// queening, and castling and en passant turn up in a few hundred games.

#include "chess/pgn.h"

#include <random>
#include <string>
#include <vector>

namespace chess::testing {

inline std::vector<PgnGame> randomGames(int count, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<PgnGame> games;
    games.reserve(static_cast<std::size_t>(count));
    for (int g = 0; g < count; ++g) {
        PgnGame game;
        game.setTag("Round", std::to_string(g + 1));
        const int plies = 20 + static_cast<int>(random() % 200);
        for (int ply = 0; ply < plies && !game.game.isGameOver(); ++ply) {
            const auto moves = game.game.legalMoves();
            game.game.makeMove(moves[random() % moves.size()]);
            game.notes.emplace_back();
            if (ply % 17 == 3) game.notes.back().nags.push_back(ply % 7);
            if (ply % 29 == 5) game.notes.back().comments.push_back("ply " + std::to_string(ply));
        }
        game.result = game.game.resultText();
        games.push_back(std::move(game));
    }
    return games;
}

// The games as one PGN file.
inline std::string pgnFile(const std::vector<PgnGame>& games) {
    std::string text;
    for (const PgnGame& game : games) {
        if (!text.empty()) text += '\n';
        text += writePgn(game);
    }
    return text;
}

} // namespace chess::testing
