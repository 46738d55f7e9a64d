/*
 * Writes a game as PGN text. It emits the six roster tags in a fixed order and then Result,
 * followed by FEN and SetUp when the game did not start from StartFen, then the remaining tags
 * sorted by name, a blank line and the movetext. MovetextLines wraps tokens into lines of at most
 * MaxLine characters. Moves come from the game's SAN list with move numbers, and NAGs and brace
 * comments come from notes matched to the moves by index.
 */
#include "chess/pgn.h"

#include <algorithm>
#include <array>
#include <vector>

namespace chess {

namespace {

constexpr std::size_t MaxLine = 79;

struct RosterTag {
    std::string_view name;
    std::string_view unknown;
};
// Each roster tag is written even when the game lacks it, using the placeholder value.
constexpr std::array<RosterTag, 6> Roster = {{{"Event", "?"},
                                              {"Site", "?"},
                                              {"Date", "????.??.??"},
                                              {"Round", "?"},
                                              {"White", "?"},
                                              {"Black", "?"}}};

bool isRosterOrSetup(std::string_view name) {
    if (name == "Result" || name == "FEN" || name == "SetUp") return true;
    return std::any_of(Roster.begin(), Roster.end(),
                       [&](const RosterTag& t) { return t.name == name; });
}

void writeTag(std::string& out, std::string_view name, std::string_view value) {
    out += '[';
    out += name;
    out += " \"";
    for (char c : value) {
        if (c == '\\' || c == '"') out += '\\';
        // A string lies on one line: tabs and line breaks become spaces.
        out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
    out += "\"]\n";
}

// Movetext in lines of at most MaxLine characters, broken between tokens.
class MovetextLines {
public:
    void add(std::string_view token) {
        // A token is never split, so one longer than MaxLine stands alone on its line. Example: on
        // a line of 75 characters, "Nf3" brings it to 79 and stays; "exd5" would make 80 and so
        // starts a new line.
        if (m_out.size() > m_lineStart) {
            if (m_out.size() - m_lineStart + 1 + token.size() > MaxLine) {
                m_out += '\n';
                m_lineStart = m_out.size();
            } else {
                m_out += ' ';
            }
        }
        m_out += token;
    }

    // A brace comment, its words as tokens so that it can span lines. A "}" cannot stand
    // inside it and becomes ")".
    void addComment(std::string_view text) {
        std::vector<std::string> words(1);
        for (char c : text) {
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                // A whitespace run ends the current word only once, and leading whitespace adds no
                // empty word.
                if (!words.back().empty()) words.emplace_back();
            } else {
                words.back() += c == '}' ? ')' : c;
            }
        }
        // Empty or blank text still writes "{}".
        if (words.size() > 1 && words.back().empty()) words.pop_back();
        words.front().insert(0, "{");
        words.back() += '}';
        for (const std::string& word : words)
            add(word);
    }

    std::string take() { return std::move(m_out); }

private:
    std::string m_out;
    std::size_t m_lineStart = 0;
};

} // namespace

std::string writePgn(const PgnGame& game) {
    std::string out;
    for (const RosterTag& roster : Roster) {
        const auto it = std::find_if(game.tags.begin(), game.tags.end(),
                                     [&](const PgnTag& t) { return t.name == roster.name; });
        writeTag(out, roster.name, it == game.tags.end() ? roster.unknown : it->value);
    }
    // Any result other than these four is written as "*", in the Result tag and at the end of the
    // movetext.
    const bool knownResult = game.result == "1-0" || game.result == "0-1" ||
                             game.result == "1/2-1/2" || game.result == "*";
    const std::string result = knownResult ? game.result : "*";
    writeTag(out, "Result", result);

    const std::string startFen = game.startFen();
    std::vector<PgnTag> others;
    if (startFen != StartFen) {
        others.push_back({"FEN", startFen});
        others.push_back({"SetUp", "1"});
    }
    // Result, FEN and SetUp from the tag list are skipped because they are written from the game's
    // state; the stable sort keeps tags with the same name in their order.
    for (const PgnTag& t : game.tags)
        if (!isRosterOrSetup(t.name)) others.push_back(t);
    std::stable_sort(others.begin(), others.end(),
                     [](const PgnTag& a, const PgnTag& b) { return a.name < b.name; });
    for (const PgnTag& t : others)
        writeTag(out, t.name, t.value);
    out += '\n';

    const Position start = *Position::fromFen(startFen);
    int number = start.fullmoveNumber();
    Color side = start.sideToMove();
    MovetextLines lines;
    // Example: a game from a FEN with Black to move at fullmove 12 starts "12... Nf6 13. e4";
    // after a comment, Black's move gets its "N..." number again.
    bool numberBlack = true; // at the start and after a comment
    for (const std::string& comment : game.comments)
        lines.addComment(comment);
    const auto& san = game.game.sanMoves();
    for (std::size_t i = 0; i < san.size(); ++i) {
        if (side == White)
            lines.add(std::to_string(number) + ".");
        else if (numberBlack)
            lines.add(std::to_string(number) + "...");
        lines.add(san[i]);
        numberBlack = false;
        // notes may be shorter than the move list; a move without an entry has no notes.
        if (i < game.notes.size()) {
            for (int nag : game.notes[i].nags)
                lines.add("$" + std::to_string(nag));
            for (const std::string& comment : game.notes[i].comments) {
                lines.addComment(comment);
                numberBlack = true;
            }
        }
        if (side == Black) ++number;
        side = ~side;
    }
    lines.add(result);
    out += lines.take();
    out += '\n';
    return out;
}

} // namespace chess
