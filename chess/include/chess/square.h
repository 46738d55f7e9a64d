#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace chess {

// Board squares are numbered 0..63 row by row from a8 (0) to h1 (63).
using Square = int;

std::string squareName(Square square);
std::optional<Square> parseSquare(std::string_view name);

} // namespace chess
