/*
 * Converts between square indices and algebraic names, with index 0 as a8 and 63 as h1; for
 * example index 12 gives file 'a'+4 = 'e' and rank '8'-1 = '7', so "e7", and parseSquare("e7")
 * gives (8-7)*8+4 = 12.
 */
#include "chess/square.h"

namespace chess {

std::string squareName(Square square) {
    if (square < 0 || square > 63) return {};
    const char file = static_cast<char>('a' + square % 8);
    const char rank = static_cast<char>('8' - square / 8);
    return {file, rank};
}

std::optional<Square> parseSquare(std::string_view name) {
    if (name.size() != 2) return std::nullopt;
    const char file = name[0];
    const char rank = name[1];
    if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return std::nullopt;
    return ('8' - rank) * 8 + (file - 'a');
}

} // namespace chess
