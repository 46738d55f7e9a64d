#pragma once

#include <QString>
#include <array>
#include <optional>
#include <vector>

// A move the board accepts: squares 0 (a8) to 63 (h1) and the promotion letter ("q"), empty
// when none is given.
struct OfferedMove {
    int from = -1;
    int to = -1;
    QString promotion;

    friend bool operator==(const OfferedMove&, const OfferedMove&) = default;
};

// The offered move that a typed text names, in SAN ("Nf3", "exd5", "O-O", "e8=Q", checks and
// marks ignored) or UCI ("g1f3", "e7e8q"). `placement` holds the FEN letters of the squares
// ('.' for empty). Nothing when the text names no offered move or more than one. A promotion
// typed without its piece comes back with an empty letter.
std::optional<OfferedMove> readTypedMove(const QString& text, const std::array<char, 64>& placement,
                                         const std::vector<OfferedMove>& offered);
