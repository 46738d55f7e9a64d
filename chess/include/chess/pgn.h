#pragma once

#include "chess/game.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chess {

// Portable Game Notation: games with their tags, moves, annotations and result.
//
// Reading accepts the import form people and other programs write: move numbers with one or
// three dots (or none), SAN with missing or extra check marks, "0-0", "e8Q" for "e8=Q", needless
// disambiguation, "!"/"?" suffixes, NAGs ("$1"), brace and ";" comments, "%" escape lines, CRLF
// and a UTF-8 byte order mark. Comments and NAGs are kept with the move they follow.
// Variations ("( ... )", nested) are checked for balance and skipped: their moves are not kept.
// Writing gives the standard's export form.

struct PgnTag {
    std::string name;
    std::string value;
};

// What follows one move in the movetext.
struct PgnMoveNotes {
    std::vector<int> nags;             // "!" is 1, "?" 2, "!!" 3, "??" 4, "!?" 5, "?!" 6
    std::vector<std::string> comments; // white space collapsed to single spaces
};

struct PgnGame {
    std::vector<PgnTag> tags;          // as read; the writer supplies Result, FEN and SetUp itself
    Game game;                         // from its start position (a FEN tag's, or the standard one)
    std::string result = "*";          // "1-0", "0-1", "1/2-1/2" or "*"
    std::vector<std::string> comments; // before the first move
    std::vector<PgnMoveNotes> notes;   // notes[i] follow game.moves()[i]; may be shorter
    int line = 0;                      // the game's first line in the text it was read from

    // The tag's value, or empty text when the game has no such tag.
    std::string tag(std::string_view name) const;
    // Replaces the tag's value, or adds the tag at the end.
    void setTag(std::string_view name, std::string value);
    // The FEN the game started from.
    std::string startFen() const;
};

struct PgnError {
    int line = 0;
    std::string message; // "illegal move Nf6", "unterminated comment", …
    // "line 12: illegal move Nf6"
    std::string text() const { return "line " + std::to_string(line) + ": " + message; }
};

// Reads the games of a PGN text one after the other. The text must outlive the reader.
class PgnReader {
public:
    explicit PgnReader(std::string_view text);

    // The next game; nothing at the end of the text, or on a broken game, when `error` (if
    // given) says where and why. Reading stops at the first broken game.
    std::optional<PgnGame> next(PgnError* error = nullptr);

private:
    std::string_view m_text;
    std::size_t m_at = 0;
    int m_line = 1;
    bool m_failed = false;
};

// The game in the export form: the Seven Tag Roster in its order ("?" for a missing tag),
// SetUp and FEN for a game that does not start from the standard position, the other tags in
// ASCII order of their names, a blank line, and the movetext in lines of at most 79
// characters ending in the result. Ends with a newline; games in a file are separated by a
// blank line.
std::string writePgn(const PgnGame& game);

} // namespace chess
