#pragma once

#include "chess/position.h"

#include <optional>
#include <string>
#include <string_view>

namespace chess {

// Long algebraic UCI text: e2e4, e7e8q; castling as the king's move (e1g1). "0000" for no move.
std::string moveToUci(Move m);

// The legal move of `pos` that the UCI text names, or nothing (also for malformed text).
std::optional<Move> parseUci(const Position& pos, std::string_view text);

// Standard algebraic notation of a legal move of `pos`: minimal disambiguation, "x" for
// captures, "=Q" for promotions, "O-O"/"O-O-O", and "+" or "#" after a check or mate.
std::string moveToSan(const Position& pos, Move m);

// The legal move of `pos` that the SAN text names, or nothing. Accepts what moveToSan writes,
// with or without the check sign and trailing "!"/"?" marks, and "0-0" for castling.
std::optional<Move> parseSan(const Position& pos, std::string_view text);

} // namespace chess
