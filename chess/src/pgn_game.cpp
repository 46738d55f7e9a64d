/*
 * Looks up and sets a game's tags by name, and recovers the FEN the game started from.
 */
#include "chess/pgn.h"

namespace chess {

std::string PgnGame::tag(std::string_view name) const {
    for (const PgnTag& t : tags)
        if (t.name == name) return t.value;
    return {};
}

void PgnGame::setTag(std::string_view name, std::string value) {
    for (PgnTag& t : tags) {
        if (t.name == name) {
            t.value = std::move(value);
            return;
        }
    }
    tags.push_back({std::string(name), std::move(value)});
}

std::string PgnGame::startFen() const {
    Game start = game;
    // Undoes moves on a copy until undo reports false, then writes that position's FEN.
    while (start.undo()) {
    }
    return start.fen();
}

} // namespace chess
