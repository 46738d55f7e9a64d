#pragma once

#include <QString>
#include <optional>

// Board squares and promotion pieces in their wire form.
class ChessNotation {
public:
    // 0 → "a8", 7 → "h8", 56 → "a1", 63 → "h1"; an empty text for a number off the board.
    static QString squareToAlgebraic(int square);
    // None for no piece or an empty text, otherwise the first character in lower case.
    static std::optional<QString> promoToWire(const std::optional<QString>& piece);
};
