/*
 * Reads PGN text one game at a time. A Lexer holds references to the reader's offset and line
 * counter and turns the text into tokens. PgnReader::next walks those tokens: it collects tag
 * pairs, sets up the start position from the FEN and SetUp tags when movetext begins, plays each
 * move on the game, and attaches comments and NAGs to the last move played. Variations are skipped
 * by counting their depth, and moves are matched loosely through sanShape and findSanMove, with
 * parseSan as a fallback. The first error stops the reader for every later call.
 */
#include "chess/movegen.h"
#include "chess/pgn.h"

#include <array>

namespace chess {

namespace {

// OpenString and OpenComment report a string or brace comment that has no closing mark.
enum class Tok {
    End,
    TagOpen,
    TagClose,
    String,
    Symbol,
    Period,
    Star,
    Nag,
    Suffix,
    Comment,
    VarOpen,
    VarClose,
    Unknown,
    OpenString,
    OpenComment,
};

struct Token {
    Tok kind = Tok::End;
    std::string_view text; // a string's or comment's inside, a symbol, a NAG's digits
    int line = 0;
    // Offset of the token's first character, which unread rewinds to.
    std::size_t start = 0;
    int startLine = 0;
};

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
bool isAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
// A symbol continues through these characters, so "1/2-1/2", "e8=Q+" and "O-O-O" each lex as a
// single Symbol.
bool isSymbolChar(char c) {
    return isAlnum(c) || c == '_' || c == '+' || c == '#' || c == '=' || c == ':' || c == '-' ||
           c == '/';
}

// Splits PGN text into tokens, counting lines. Works on the reader's position so that reading
// can resume where the last game ended.
class Lexer {
public:
    // The offset and line counter are references, so reading resumes where the previous call
    // stopped, across games.
    Lexer(std::string_view text, std::size_t& at, int& line)
        : m_text(text), m_at(at), m_line(line) {}

    Token next() {
        skipSpace();
        Token t;
        t.start = m_at;
        t.startLine = m_line;
        t.line = m_line;
        // At the end of the text an End token is returned, with start set so that unread still
        // works.
        if (m_at >= m_text.size()) return t;
        const char c = m_text[m_at];
        switch (c) {
        case '[':
            return single(t, Tok::TagOpen);
        case ']':
            return single(t, Tok::TagClose);
        case '(':
            return single(t, Tok::VarOpen);
        case ')':
            return single(t, Tok::VarClose);
        case '.':
            return single(t, Tok::Period);
        case '*':
            return single(t, Tok::Star);
        case '"':
            return string(t);
        case '{':
            return braceComment(t);
        // A ';' comment runs to the end of its line; the newline itself is left for skipSpace to
        // count.
        case ';': {
            const std::size_t end = m_text.find('\n', m_at);
            const std::size_t stop = end == std::string_view::npos ? m_text.size() : end;
            t.kind = Tok::Comment;
            t.text = m_text.substr(m_at + 1, stop - m_at - 1);
            m_at = stop;
            return t;
        }
        case '$':
            ++m_at;
            while (m_at < m_text.size() && isDigit(m_text[m_at]))
                ++m_at;
            // A lone "$" with no digits becomes Unknown, and the error names it as "$".
            t.kind = m_at - t.start > 1 ? Tok::Nag : Tok::Unknown;
            t.text = m_text.substr(t.start + 1, m_at - t.start - 1);
            if (t.kind == Tok::Unknown) t.text = "$";
            return t;
        case '!':
        case '?':
            // A run such as "!?" or "!!?" becomes one Suffix token; suffixNag later decides
            // whether it is known.
            while (m_at < m_text.size() && (m_text[m_at] == '!' || m_text[m_at] == '?'))
                ++m_at;
            t.kind = Tok::Suffix;
            t.text = m_text.substr(t.start, m_at - t.start);
            return t;
        default:
            break;
        }
        if (isAlnum(c)) {
            while (m_at < m_text.size() && isSymbolChar(m_text[m_at]))
                ++m_at;
            t.kind = Tok::Symbol;
            t.text = m_text.substr(t.start, m_at - t.start);
            return t;
        }
        // Anything else, with what follows up to the next space, is named in the error.
        while (m_at < m_text.size() && !isSpace(m_text[m_at]))
            ++m_at;
        t.kind = Tok::Unknown;
        t.text = m_text.substr(t.start, m_at - t.start);
        return t;
    }

    // Puts the token back: the next call returns it again.
    void unread(const Token& t) {
        m_at = t.start;
        m_line = t.startLine;
    }

private:
    // A '%' starts an escape line only as the first character of a line.
    bool atLineStart() const { return m_at == 0 || m_text[m_at - 1] == '\n'; }

    void skipSpace() {
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (c == '\n') {
                ++m_line;
                ++m_at;
            } else if (isSpace(c)) {
                ++m_at;
            } else if (c == '%' && atLineStart()) {
                // An escape line: kept for private data, ignored.
                while (m_at < m_text.size() && m_text[m_at] != '\n')
                    ++m_at;
            } else {
                return;
            }
        }
    }

    Token single(Token& t, Tok kind) {
        ++m_at;
        t.kind = kind;
        t.text = m_text.substr(t.start, 1);
        return t;
    }

    Token string(Token& t) {
        ++m_at;
        // A string cannot span lines. A backslash skips the character after it, so \" does not end
        // the string, except when a newline comes next.
        while (m_at < m_text.size() && m_text[m_at] != '"' && m_text[m_at] != '\n') {
            if (m_text[m_at] == '\\' && m_at + 1 < m_text.size() && m_text[m_at + 1] != '\n')
                ++m_at;
            ++m_at;
        }
        // An OpenString keeps no text; its error names only the line.
        if (m_at >= m_text.size() || m_text[m_at] != '"') {
            t.kind = Tok::OpenString;
            return t;
        }
        t.kind = Tok::String;
        t.text = m_text.substr(t.start + 1, m_at - t.start - 1);
        ++m_at;
        return t;
    }

    Token braceComment(Token& t) {
        // Brace comments do not nest, and the first '}' ends one. Newlines inside are counted so
        // that later tokens report the right line, while the comment keeps the line it began on.
        const std::size_t end = m_text.find('}', m_at);
        if (end == std::string_view::npos) {
            t.kind = Tok::OpenComment;
            m_at = m_text.size();
            return t;
        }
        t.kind = Tok::Comment;
        t.text = m_text.substr(m_at + 1, end - m_at - 1);
        for (char c : t.text)
            if (c == '\n') ++m_line;
        m_at = end + 1;
        return t;
    }

    std::string_view m_text;
    std::size_t& m_at;
    int& m_line;
};

// Drops each backslash and keeps the character after it, so a\"b becomes a"b; a final lone
// backslash is kept.
std::string unescape(std::string_view quoted) {
    std::string out;
    out.reserve(quoted.size());
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        if (quoted[i] == '\\' && i + 1 < quoted.size()) ++i;
        out += quoted[i];
    }
    return out;
}

// Example: "  a \n  b " becomes "a b", with whitespace runs collapsed and both ends trimmed.
std::string collapseSpace(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (isSpace(c)) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

int suffixNag(std::string_view suffix) {
    static constexpr std::array<std::string_view, 6> Suffixes = {"!", "?", "!!", "??", "!?", "?!"};
    for (std::size_t i = 0; i < Suffixes.size(); ++i)
        if (Suffixes[i] == suffix) return static_cast<int>(i) + 1;
    return 0;
}

bool isResult(std::string_view text) {
    return text == "1-0" || text == "0-1" || text == "1/2-1/2" || text == "*";
}

// Check marks are ignored, and castling written with digit zeros counts.
bool isCastling(std::string_view text) {
    while (!text.empty() && (text.back() == '+' || text.back() == '#'))
        text.remove_suffix(1);
    return text == "O-O" || text == "O-O-O" || text == "0-0" || text == "0-0-0";
}

// What a SAN text says about its move, however loosely written: "Ngf3" where "Nf3" would do,
// "e8Q" or "e8q" for "e8=Q", "Nb1-c3", "ed5" for "exd5"; check marks are ignored.
struct SanShape {
    // With no piece letter the move is taken as a pawn move; -1 in fromFile or fromRank means that
    // hint was not given.
    PieceType piece = Pawn;
    int fromFile = -1;
    int fromRank = -1;
    Square to = 0;
    PieceType promotion = NoPieceType;
};

std::optional<SanShape> sanShape(std::string_view text) {
    std::string s;
    for (char c : text)
        if (c != 'x' && c != '-' && c != ':' && c != '+' && c != '#') s += c;
    SanShape shape;
    if (!s.empty()) {
        constexpr std::string_view Pieces = "PNBRQK";
        const auto piece = Pieces.find(s.front());
        if (piece != std::string_view::npos) {
            // The letter's position in "PNBRQK" is taken as the PieceType.
            shape.piece = static_cast<PieceType>(piece);
            s.erase(0, 1);
        }
    }
    // A non-digit last character can only be a promotion piece, and only on a pawn move; in "e8Q"
    // and "e8q" the index is 3 or 7, and either % 4 added to Knight gives Queen.
    if (!s.empty() && !isDigit(s.back())) {
        constexpr std::string_view Promotions = "NBRQnbrq";
        const auto promotion = Promotions.find(s.back());
        if (promotion == std::string_view::npos || shape.piece != Pawn) return std::nullopt;
        shape.promotion = static_cast<PieceType>(Knight + promotion % 4);
        s.pop_back();
        if (!s.empty() && s.back() == '=') s.pop_back();
    }
    // What remains is the target square plus at most two from-hints, from "e4" up to "b1c3" for
    // "Nb1-c3".
    if (s.size() < 2 || s.size() > 4) return std::nullopt;
    const auto to = parseSquare(std::string_view(s).substr(s.size() - 2));
    if (!to) return std::nullopt;
    shape.to = *to;
    for (char c : std::string_view(s).substr(0, s.size() - 2)) {
        // Each hint may appear once, so "Ngf3" gives fromFile 6, while "Nbbd2" or any character
        // outside a-h and 1-8 gives nullopt.
        if (c >= 'a' && c <= 'h' && shape.fromFile < 0) {
            shape.fromFile = c - 'a';
        } else if (c >= '1' && c <= '8' && shape.fromRank < 0) {
            shape.fromRank = c - '1';
        } else {
            return std::nullopt;
        }
    }
    return shape;
}

// The move the SAN text names, however loosely written. A text that fits exactly one legal
// move names it (SAN that the library writes always does); castling goes by its letters.
// `fits` counts the legal moves that fit, so that an ambiguous text can be told from an
// illegal one. Matching by the text's parts, rather than writing the SAN of every legal move,
// keeps reading fast.
std::optional<Move> findSanMove(const Position& pos, std::string_view text, int& fits) {
    fits = 0;
    const auto shape = sanShape(text);
    // Text without a shape, castling included, goes to parseSan, which leaves fits at 0.
    if (!shape) return parseSan(pos, text);
    std::optional<Move> found;
    for (Move m : MoveList(pos)) {
        // Castling moves are left out here, so a king-move text never selects castling; castling
        // is read only through parseSan.
        if (m.isCastling() || m.to() != shape->to ||
            typeOf(pos.pieceOn(m.from())) != shape->piece || m.promotion() != shape->promotion)
            continue;
        if (shape->fromFile >= 0 && fileOf(m.from()) != shape->fromFile) continue;
        if (shape->fromRank >= 0 && rankOf(m.from()) != shape->fromRank) continue;
        ++fits;
        found = m;
    }
    // When two or more moves fit, the result is nullopt with fits above 1, which the caller
    // reports as ambiguous.
    return fits == 1 ? found : std::nullopt;
}

// Used only to choose between the "illegal move" and "unknown token" messages.
bool looksLikeMove(std::string_view text) {
    return isCastling(text) || sanShape(text).has_value();
}

} // namespace

PgnReader::PgnReader(std::string_view text) : m_text(text) {
    // These three leading bytes are skipped when present, so the lexer starts at the first real
    // character.
    if (m_text.starts_with("\xEF\xBB\xBF")) m_at = 3;
}

std::optional<PgnGame> PgnReader::next(PgnError* error) {
    // Once any call has failed, every later call returns nullopt.
    if (m_failed) return std::nullopt;
    Lexer lex(m_text, m_at, m_line);
    PgnGame game;
    bool started = false;    // a tag or a move of this game has been read
    bool inMovetext = false; // the tag section is over
    int depth = 0;           // variations open
    int variationLine = 0;   // where the outermost open variation began
    // Lines of the FEN and SetUp tags, kept for the errors that setUp reports.
    int fenLine = 0;
    int setUpLine = 0;

    // Records the error when one is asked for and returns nullopt, so a case can return it
    // directly.
    auto fail = [&](int line, std::string message) {
        m_failed = true;
        if (error) *error = {line, std::move(message)};
        return std::nullopt;
    };
    // Loads the FEN tag into game.game. Returns the line to report, or 0 when the FEN loads or
    // there is none. A SetUp of "1" without a FEN is an error; a FEN without SetUp is accepted.
    auto setUp = [&](std::string* message) {
        const std::string fen = game.tag("FEN");
        if (!fen.empty()) {
            std::string why;
            if (!game.game.loadFen(fen, &why)) {
                *message = "bad FEN tag: " + why;
                return fenLine;
            }
        } else if (game.tag("SetUp") == "1") {
            *message = "SetUp tag without a FEN tag";
            return setUpLine;
        }
        return 0;
    };
    // The result comes from the token that ended the game; it is empty when the game ended at the
    // end of the text or at the next game's tags. An empty result falls back to a valid Result
    // tag, then to "*", and game.result and the Result tag end up equal.
    auto finish = [&](std::string result) -> std::optional<PgnGame> {
        if (depth > 0) return fail(variationLine, "unbalanced variation: ( is not closed");
        std::string message;
        // A game made only of tags never reached movetext, so its FEN is checked here.
        if (!inMovetext)
            if (const int line = setUp(&message)) return fail(line, message);
        if (result.empty()) {
            result = game.tag("Result");
            if (!isResult(result)) result = "*";
        }
        game.result = result;
        game.setTag("Result", std::move(result));
        return std::move(game);
    };
    // Null before the first move, so NAGs placed there are dropped and comments go to the game's
    // own list.
    auto notes = [&]() -> PgnMoveNotes* {
        return game.notes.empty() ? nullptr : &game.notes.back();
    };

    for (;;) {
        const Token t = lex.next();
        switch (t.kind) {
        case Tok::End:
            // End of text with nothing read returns nullopt without an error, which is the normal
            // end of input.
            if (!started) return std::nullopt;
            return finish({});
        case Tok::OpenComment:
            return fail(t.line, "unterminated comment");
        case Tok::OpenString:
            return fail(t.line, "unterminated tag value");
        case Tok::TagOpen: {
            if (inMovetext) {
                // The next game's tags: this game ended without its result.
                lex.unread(t);
                return finish({});
            }
            if (!started) game.line = t.line;
            started = true;
            const Token name = lex.next();
            const Token value = lex.next();
            // Checked first so that an unterminated value gets its own message rather than "bad
            // tag pair".
            if (value.kind == Tok::OpenString) return fail(value.line, "unterminated tag value");
            const Token close = lex.next();
            if (name.kind != Tok::Symbol || value.kind != Tok::String ||
                close.kind != Tok::TagClose)
                return fail(t.line, "bad tag pair");
            if (name.text == "FEN") fenLine = t.line;
            if (name.text == "SetUp") setUpLine = t.line;
            // A repeated tag name overwrites the earlier value through setTag.
            game.setTag(name.text, unescape(value.text));
            continue;
        }
        case Tok::Comment:
            // Comments inside a variation are dropped along with it.
            if (depth > 0) continue;
            if (std::string text = collapseSpace(t.text); !text.empty()) {
                if (PgnMoveNotes* last = notes())
                    last->comments.push_back(std::move(text));
                else
                    game.comments.push_back(std::move(text));
            }
            continue;
        default:
            break;
        }

        // Movetext.
        if (!started) game.line = t.line;
        started = true;
        // The first movetext token ends the tag section, and the position is set up before any
        // move is played.
        if (!inMovetext) {
            inMovetext = true;
            std::string message;
            if (const int line = setUp(&message)) return fail(line, message);
        }
        // Inside a variation only parentheses count; everything else is skipped unchecked,
        // including moves that would be illegal in the main line.
        if (depth > 0) {
            if (t.kind == Tok::VarOpen) ++depth;
            if (t.kind == Tok::VarClose) --depth;
            continue;
        }
        switch (t.kind) {
        case Tok::VarOpen:
            depth = 1;
            variationLine = t.line;
            continue;
        case Tok::VarClose:
            return fail(t.line, "unbalanced variation: ) without (");
        case Tok::Period:
            continue;
        case Tok::Star:
            return finish("*");
        case Tok::Nag: {
            // At most three digits are allowed, so stoi cannot overflow; "$255" passes, while
            // "$256" and "$1000" fail.
            if (t.text.size() > 3 || std::stoi(std::string(t.text)) > 255)
                return fail(t.line, "unknown token $" + std::string(t.text));
            if (PgnMoveNotes* last = notes()) last->nags.push_back(std::stoi(std::string(t.text)));
            continue;
        }
        case Tok::Suffix: {
            const int nag = suffixNag(t.text);
            if (!nag) return fail(t.line, "unknown token " + std::string(t.text));
            if (PgnMoveNotes* last = notes()) last->nags.push_back(nag);
            continue;
        }
        case Tok::Symbol:
            break;
        default:
            return fail(t.line, "unknown token " + std::string(t.text));
        }

        // Results arrive as symbols because '-' and '/' are symbol characters.
        if (isResult(t.text)) return finish(std::string(t.text));
        // Move numbers such as "12" in "12." or "12..." are digit-only symbols, and their periods
        // are separate tokens.
        if (t.text.find_first_not_of("0123456789") == std::string_view::npos) continue;
        int fits = 0;
        const auto move = findSanMove(game.game.position(), t.text, fits);
        if (!move) {
            const char* what = fits > 1                ? "ambiguous move "
                               : looksLikeMove(t.text) ? "illegal move "
                                                       : "unknown token ";
            return fail(t.line, what + std::string(t.text));
        }
        game.game.makeMove(*move);
        // One notes entry per move keeps notes aligned by index with the moves played.
        game.notes.emplace_back();
    }
}

} // namespace chess
