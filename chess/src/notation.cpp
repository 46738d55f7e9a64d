/*
 * Converts moves between the Move type and two text forms, UCI coordinates and SAN. The parsers do
 * not decode the text themselves. They walk the moves MoveList gives for the position and return
 * the one whose written form matches, so parseSan relies on moveToSan for SAN spelling. moveToSan
 * plays the move on a copy of the position to decide whether to add a check or mate mark.
 */
#include "chess/notation.h"

#include "chess/movegen.h"

namespace chess {

namespace {
// Indexed by the promotion piece minus Knight, so Knight through Queen must be consecutive
// PieceType values.
constexpr char PromotionLetters[] = "nbrq";
// Indexed directly by PieceType, pawn first, so a queen promotion appends "Q".
constexpr char SanLetters[] = "PNBRQK";
} // namespace

std::string moveToUci(Move m) {
    if (m.isNone()) return "0000";
    std::string out = squareName(m.from()) + squareName(m.to());
    // Example: a pawn from e7 to e8 promoting to a queen gives "e7e8q".
    if (m.isPromotion()) out += PromotionLetters[m.promotion() - Knight];
    return out;
}

std::optional<Move> parseUci(const Position& pos, std::string_view text) {
    if (text.size() != 4 && text.size() != 5) return std::nullopt;
    const auto from = parseSquare(text.substr(0, 2));
    const auto to = parseSquare(text.substr(2, 2));
    if (!from || !to) return std::nullopt;
    PieceType promotion = NoPieceType;
    if (text.size() == 5) {
        switch (text[4]) {
        case 'n':
            promotion = Knight;
            break;
        case 'b':
            promotion = Bishop;
            break;
        case 'r':
            promotion = Rook;
            break;
        case 'q':
            promotion = Queen;
            break;
        default:
            return std::nullopt;
        }
    }
    // The text names only squares, so the move is taken from the list, which gives it the right
    // kind (capture, castling, en passant); a non-promotion compares against NoPieceType.
    for (Move m : MoveList(pos))
        if (m.from() == *from && m.to() == *to && m.promotion() == promotion) return m;
    return std::nullopt;
}

namespace {
std::string_view stripSanSuffix(std::string_view text) {
    while (!text.empty() &&
           (text.back() == '+' || text.back() == '#' || text.back() == '!' || text.back() == '?'))
        text.remove_suffix(1);
    return text;
}
} // namespace

std::optional<Move> parseSan(const Position& pos, std::string_view text) {
    std::string wanted(stripSanSuffix(text));
    if (wanted.empty() || wanted.size() > 10) return std::nullopt;
    // Castling written with digit zeros is accepted and compared in its letter form.
    if (wanted == "0-0") wanted = "O-O";
    if (wanted == "0-0-0") wanted = "O-O-O";
    // Writes the SAN of every listed move; suffixes are stripped on both sides, so "Nf3+" and
    // "Nf3!" both match "Nf3".
    for (Move m : MoveList(pos))
        if (stripSanSuffix(moveToSan(pos, m)) == wanted) return m;
    return std::nullopt;
}

std::string moveToSan(const Position& pos, Move m) {
    std::string out;
    const Square from = m.from();
    const Square to = m.to();
    const PieceType type = typeOf(pos.pieceOn(from));
    const MoveList legal(pos);

    if (m.isCastling()) {
        out = m.kind() == Move::KingCastle ? "O-O" : "O-O-O";
    } else if (type == Pawn) {
        if (m.isCapture()) {
            out += static_cast<char>('a' + fileOf(from));
            out += 'x';
        }
        out += squareName(to);
        if (m.isPromotion()) {
            out += '=';
            out += SanLetters[m.promotion()];
        }
    } else {
        out += SanLetters[type];
        // Other pieces of the same kind that can also reach the square.
        bool ambiguous = false, sameFile = false, sameRank = false;
        for (Move other : legal) {
            if (other.to() != to || other.from() == from ||
                typeOf(pos.pieceOn(other.from())) != type)
                continue;
            ambiguous = true;
            if (fileOf(other.from()) == fileOf(from)) sameFile = true;
            if (rankOf(other.from()) == rankOf(from)) sameRank = true;
        }
        // Example: knights on b1 and f3 that both reach d2 differ in file, giving "Nbd2"; rooks on
        // a1 and a5 that reach a3 share a file, giving "R1a3"; the full square is written only
        // when one rival shares the file and another shares the rank.
        if (ambiguous) {
            if (!sameFile) {
                out += static_cast<char>('a' + fileOf(from));
            } else if (!sameRank) {
                out += static_cast<char>('1' + rankOf(from));
            } else {
                out += squareName(from);
            }
        }
        if (m.isCapture()) out += 'x';
        out += squareName(to);
    }

    // The move is played on a copy because pos is const; check with no moves left for the opponent
    // is written as mate.
    Position after = pos;
    UndoInfo undo;
    after.make(m, undo);
    if (after.inCheck()) out += MoveList(after).empty() ? '#' : '+';
    return out;
}

} // namespace chess
