/*
 * Keeps a chess position as a square-by-square board and as piece bitboards by type and by colour.
 * It also holds the side to move, castling rights, en-passant square, move counters and a Zobrist
 * key. put, remove and move make each board edit and keep all three representations and the key in
 * step. make and unmake apply and reverse a move incrementally, with UndoInfo carrying what cannot
 * be recomputed, and makeNull and unmakeNull pass the turn. fromFen builds and validates a
 * position and computes its key from scratch, and fen writes the position back. Squares run row by
 * row from a8 (0) to h1 (63).
 */
#include "chess/position.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace chess {

namespace zobrist {
// A position's key is the XOR of the keys for its pieces on their squares, its castling-rights
// combination, a capturable en-passant file, and Black to move.
std::uint64_t pieceSquare[12][64];
std::uint64_t castling[16];
std::uint64_t enPassantFile[8];
std::uint64_t sideToMove;

namespace {
struct Init {
    Init() {
        // A constant seed makes the keys, and so every position key, the same on each run.
        std::uint64_t s = 0x2545F4914F6CDD1DULL;
        auto next = [&s] { // splitmix64
            std::uint64_t z = (s += 0x9E3779B97F4A7C15ULL);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
            return z ^ (z >> 31);
        };
        for (auto& piece : pieceSquare)
            for (auto& k : piece)
                k = next();
        // The castling keys are the XOR of one key per right, so rights can be removed one
        // at a time or all at once with the same result.
        std::uint64_t single[4];
        for (auto& k : single)
            k = next();
        for (int rights = 0; rights < 16; ++rights) {
            castling[rights] = 0;
            // Example: rights 0101 get single[0] ^ single[2], so make can swap any old combination
            // for a new one with a single XOR of the two entries.
            for (int i = 0; i < 4; ++i)
                if (rights & (1 << i)) castling[rights] ^= single[i];
        }
        for (auto& k : enPassantFile)
            k = next();
        sideToMove = next();
    }
};
// Built before ordinary static objects, so positions made during start-up find the tables.
__attribute__((init_priority(101))) const Init init;
} // namespace
} // namespace zobrist

namespace {

// Rights kept when a piece moves from or to the square.
constexpr std::array<std::uint8_t, 64> makeCastlingMasks() {
    // Example: a king leaving e1 clears both white rights, and any move from or to h8, a capture
    // of the rook there included, clears Black's king side.
    std::array<std::uint8_t, 64> m{};
    for (auto& v : m)
        v = AllCastling;
    m[sq::e1] = AllCastling & ~(WhiteKingSide | WhiteQueenSide);
    m[sq::h1] = AllCastling & ~WhiteKingSide;
    m[sq::a1] = AllCastling & ~WhiteQueenSide;
    m[sq::e8] = AllCastling & ~(BlackKingSide | BlackQueenSide);
    m[sq::h8] = AllCastling & ~BlackKingSide;
    m[sq::a8] = AllCastling & ~BlackQueenSide;
    return m;
}
constexpr auto CastlingMask = makeCastlingMasks();

constexpr char PieceChars[] = "PNBRQKpnbrqk";

} // namespace

Position::Position() {
    // Built once from StartFen and copied into every default-constructed position.
    static const Position start = *fromFen(StartFen);
    *this = start;
}

[[gnu::always_inline]] inline void Position::put(Piece p, Square s) {
    m_board[s] = p;
    // put ORs in bits and XORs in the key, so the square must be empty beforehand.
    m_byType[typeOf(p)] |= bit(s);
    m_byColor[colorOf(p)] |= bit(s);
    m_key ^= zobrist::pieceSquare[p][s];
}

[[gnu::always_inline]] inline void Position::remove(Square s) {
    const Piece p = pieceOn(s);
    m_board[s] = NoPiece;
    m_byType[typeOf(p)] &= ~bit(s);
    m_byColor[colorOf(p)] &= ~bit(s);
    // The same XOR that put applied takes the piece's key back out.
    m_key ^= zobrist::pieceSquare[p][s];
}

[[gnu::always_inline]] inline void Position::move(Square from, Square to) {
    const Piece p = pieceOn(from);
    // One XOR both clears from and sets to, which needs to to be empty; make therefore removes a
    // captured piece first.
    const Bitboard fromTo = bit(from) | bit(to);
    m_board[from] = NoPiece;
    m_board[to] = p;
    m_byType[typeOf(p)] ^= fromTo;
    m_byColor[colorOf(p)] ^= fromTo;
    m_key ^= zobrist::pieceSquare[p][from] ^ zobrist::pieceSquare[p][to];
}

[[gnu::always_inline]] inline bool Position::enPassantCapturable() const {
    // pawnAttacks for the other colour gives the squares from which a pawn of the side to move
    // hits the en-passant square. The key includes the en-passant file only when this is true, so
    // positions that differ only in an uncapturable en-passant square share a key.
    return m_enPassant != NoSquare &&
           (pawnAttacks(~m_side, m_enPassant) & pieces(m_side, Pawn)) != 0;
}

Bitboard Position::attackersTo(Square s, Bitboard occupied) const {
    // Returns attackers of both colours; a pawn attacks s when it stands on a square that an
    // opposite-coloured pawn on s would attack. The occupancy is passed in, so sliders can be
    // tested through a board other than the current one.
    return (pawnAttacks(Black, s) & pieces(White, Pawn)) |
           (pawnAttacks(White, s) & pieces(Black, Pawn)) | (knightAttacks(s) & m_byType[Knight]) |
           (kingAttacks(s) & m_byType[King]) |
           (rookAttacks(s, occupied) & (m_byType[Rook] | m_byType[Queen])) |
           (bishopAttacks(s, occupied) & (m_byType[Bishop] | m_byType[Queen]));
}

bool Position::isSquareAttacked(Square s, Color by, Bitboard occupied) const {
    const Bitboard them = m_byColor[by];
    return (pawnAttacks(~by, s) & pieces(by, Pawn)) ||
           (knightAttacks(s) & them & m_byType[Knight]) ||
           (kingAttacks(s) & them & m_byType[King]) ||
           (rookAttacks(s, occupied) & them & (m_byType[Rook] | m_byType[Queen])) ||
           (bishopAttacks(s, occupied) & them & (m_byType[Bishop] | m_byType[Queen]));
}

Bitboard Position::checkers() const {
    // Keeps only the opponent's pieces that attack the king of the side to move.
    return attackersTo(kingSquare(m_side), pieces()) & m_byColor[~m_side];
}

Square Position::castlingRookSquare(Move m) {
    if (!m.isCastling()) return NoSquare;
    // The colour is told from the from-square alone.
    const bool white = m.from() == sq::e1;
    if (m.kind() == Move::KingCastle) return white ? sq::h1 : sq::h8;
    return white ? sq::a1 : sq::a8;
}

void Position::make(Move m, UndoInfo& undo) {
    const Square from = m.from();
    const Square to = m.to();
    const Color us = m_side;
    const Piece piece = pieceOn(from);

    // Saved before any change, so unmake can restore this state by copying it back.
    undo.key = m_key;
    undo.castling = m_castling;
    undo.enPassant = m_enPassant;
    undo.halfmoveClock = m_halfmoveClock;
    undo.captured = NoPiece;

    // The old en-passant key is removed before the square is cleared; the new one is added at the
    // end only when the opponent can capture.
    if (enPassantCapturable()) m_key ^= zobrist::enPassantFile[fileOf(m_enPassant)];
    m_enPassant = NoSquare;
    ++m_halfmoveClock;

    switch (m.kind()) {
    case Move::Quiet:
        move(from, to);
        break;
    case Move::DoublePush:
        move(from, to);
        // The square passed over is the midpoint: e2 (52) to e4 (36) gives 44, which is e3.
        m_enPassant = static_cast<std::int8_t>((from + to) / 2);
        break;
    case Move::KingCastle:
    case Move::QueenCastle: {
        const bool kingSide = m.kind() == Move::KingCastle;
        // On the king side the rook stands three files right of the king and lands one right of
        // its start; on the queen side it stands four left and lands one left.
        const Square rookFrom = kingSide ? from + 3 : from - 4;
        const Square rookTo = kingSide ? from + 1 : from - 1;
        move(from, to);
        move(rookFrom, rookTo);
        break;
    }
    case Move::EnPassant: {
        // The captured pawn stands behind the target square: White capturing on d6 removes the
        // pawn on d5, which is to + 8.
        const Square capSq = us == White ? to + 8 : to - 8;
        undo.captured = pieceOn(capSq);
        remove(capSq);
        move(from, to);
        break;
    }
    default: {
        // The captured piece is removed first, so that move finds the target square empty.
        if (m.isCapture()) {
            undo.captured = pieceOn(to);
            remove(to);
        }
        if (m.isPromotion()) {
            // A promoting pawn is removed and the new piece put in, so the type bitboards and key
            // change to the new piece.
            remove(from);
            put(makePiece(us, m.promotion()), to);
        } else {
            move(from, to);
        }
        break;
    }
    }

    // Any pawn move or capture, en passant included, resets the clock.
    if (typeOf(piece) == Pawn || undo.captured != NoPiece) m_halfmoveClock = 0;

    // Masks from both squares mean that moving a king or rook, or capturing a rook on its home
    // square, removes rights; the key is updated only if the rights changed.
    const std::uint8_t rights = m_castling & CastlingMask[from] & CastlingMask[to];
    if (rights != m_castling) {
        m_key ^= zobrist::castling[m_castling] ^ zobrist::castling[rights];
        m_castling = rights;
    }

    if (us == Black) ++m_fullmoveNumber;
    m_side = ~us;
    m_key ^= zobrist::sideToMove;
    if (enPassantCapturable()) m_key ^= zobrist::enPassantFile[fileOf(m_enPassant)];
}

void Position::unmake(Move m, const UndoInfo& undo) {
    // The side is flipped back first, so us is the player who made the move.
    m_side = ~m_side;
    const Color us = m_side;
    if (us == Black) --m_fullmoveNumber;
    const Square from = m.from();
    const Square to = m.to();

    switch (m.kind()) {
    case Move::KingCastle:
    case Move::QueenCastle: {
        const bool kingSide = m.kind() == Move::KingCastle;
        // These edits also change m_key, but the key is overwritten from undo at the end, so their
        // effect on it does not matter.
        move(kingSide ? from + 1 : from - 1, kingSide ? from + 3 : from - 4);
        move(to, from);
        break;
    }
    case Move::EnPassant:
        move(to, from);
        // The captured pawn goes back behind the target square, not onto it.
        put(undo.captured, us == White ? to + 8 : to - 8);
        break;
    default:
        if (m.isPromotion()) {
            remove(to);
            put(makePiece(us, Pawn), from);
        } else {
            move(to, from);
        }
        // The captured piece returns to the target square after the mover has left it.
        if (undo.captured != NoPiece) put(undo.captured, to);
        break;
    }

    m_castling = undo.castling;
    m_enPassant = undo.enPassant;
    m_halfmoveClock = undo.halfmoveClock;
    m_key = undo.key;
}

// Castling rights are untouched here, which is why unmakeNull does not restore them.
void Position::makeNull(UndoInfo& undo) {
    undo.key = m_key;
    undo.castling = m_castling;
    undo.enPassant = m_enPassant;
    undo.halfmoveClock = m_halfmoveClock;
    undo.captured = NoPiece;
    if (enPassantCapturable()) m_key ^= zobrist::enPassantFile[fileOf(m_enPassant)];
    m_enPassant = NoSquare;
    ++m_halfmoveClock;
    m_side = ~m_side;
    m_key ^= zobrist::sideToMove;
}

void Position::unmakeNull(const UndoInfo& undo) {
    m_side = ~m_side;
    m_enPassant = undo.enPassant;
    m_halfmoveClock = undo.halfmoveClock;
    m_key = undo.key;
}

// Counts the same features that make keeps incrementally: pieces, castling, side to move, and a
// capturable en-passant file.
std::uint64_t Position::computeKey() const {
    std::uint64_t k = 0;
    for (Square s = 0; s < 64; ++s)
        if (pieceOn(s) != NoPiece) k ^= zobrist::pieceSquare[pieceOn(s)][s];
    k ^= zobrist::castling[m_castling];
    if (m_side == Black) k ^= zobrist::sideToMove;
    if (enPassantCapturable()) k ^= zobrist::enPassantFile[fileOf(m_enPassant)];
    return k;
}

bool operator==(const Position& a, const Position& b) {
    // The key and bitboards are not compared, since both are derived from the board and state.
    return std::memcmp(a.m_board, b.m_board, sizeof a.m_board) == 0 && a.m_side == b.m_side &&
           a.m_castling == b.m_castling && a.m_enPassant == b.m_enPassant &&
           a.m_halfmoveClock == b.m_halfmoveClock && a.m_fullmoveNumber == b.m_fullmoveNumber;
}

// ---- FEN ----

namespace {

bool fail(std::string* error, const char* message) {
    if (error) *error = message;
    return false;
}

bool parseNumber(std::string_view text, int max, int& out) {
    // At most seven digits, so from_chars fits the value in an int before the max check; signs
    // such as "+5" or "-1" fail the digit check.
    if (text.empty() || text.size() > 7) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    int v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    if (v > max) return false;
    out = v;
    return true;
}

} // namespace

std::optional<Position> Position::fromFen(std::string_view fen, std::string* error) {
    std::string_view fields[7];
    int count = 0;
    std::size_t i = 0;
    // Fields are split on runs of spaces and tabs; a seventh field is rejected before it would go
    // past the six used slots.
    while (i < fen.size()) {
        while (i < fen.size() && (fen[i] == ' ' || fen[i] == '\t'))
            ++i;
        if (i >= fen.size()) break;
        const std::size_t start = i;
        while (i < fen.size() && fen[i] != ' ' && fen[i] != '\t')
            ++i;
        if (count == 6) {
            fail(error, "FEN has more than six fields");
            return std::nullopt;
        }
        fields[count++] = fen.substr(start, i - start);
    }
    // The halfmove and fullmove fields are optional and default to 0 and 1.
    if (count < 4) {
        fail(error, count == 0 ? "FEN is empty" : "FEN needs at least four fields");
        return std::nullopt;
    }

    Position p{EmptyTag{}};
    // Every square starts empty, and put fills only the pieces named.
    std::memset(p.m_board, NoPiece, sizeof p.m_board);
    // Placement: eight rows from rank 8 down, each exactly eight squares wide.
    {
        int row = 0, file = 0;
        for (char c : fields[0]) {
            if (c == '/') {
                // A '/' needs the current row to be complete and another row to follow, so "8/8"
                // passes and "7/" fails.
                if (file != 8 || row == 7) {
                    fail(error, "FEN board rows must each cover eight squares, eight rows");
                    return std::nullopt;
                }
                ++row;
                file = 0;
            } else if (c >= '1' && c <= '8') {
                // A digit counts empty squares, so "3p4" covers 3 + 1 + 4 squares.
                file += c - '0';
                if (file > 8) {
                    fail(error, "FEN board row is wider than eight squares");
                    return std::nullopt;
                }
            } else {
                const char* found = std::strchr(PieceChars, c);
                // strchr also finds the terminating NUL, so '\0' is ruled out to keep the index
                // within the twelve letters.
                if (!found || c == '\0') {
                    fail(error, "FEN board has an unknown piece letter");
                    return std::nullopt;
                }
                if (file >= 8) {
                    fail(error, "FEN board row is wider than eight squares");
                    return std::nullopt;
                }
                // The letter's offset in PieceChars is the Piece value: white PNBRQK, then black
                // pnbrqk.
                p.put(static_cast<Piece>(found - PieceChars), row * 8 + file);
                ++file;
            }
        }
        if (row != 7 || file != 8) {
            fail(error, "FEN board must have eight rows of eight squares");
            return std::nullopt;
        }
    }

    if (fields[1] == "w") {
        p.m_side = White;
    } else if (fields[1] == "b") {
        p.m_side = Black;
    } else {
        fail(error, "FEN side to move must be 'w' or 'b'");
        return std::nullopt;
    }

    p.m_castling = NoCastling;
    if (fields[2] != "-") {
        for (char c : fields[2]) {
            std::uint8_t right = 0;
            switch (c) {
            case 'K':
                right = WhiteKingSide;
                break;
            case 'Q':
                right = WhiteQueenSide;
                break;
            case 'k':
                right = BlackKingSide;
                break;
            case 'q':
                right = BlackQueenSide;
                break;
            default:
                fail(error, "FEN castling field must be '-' or letters from KQkq");
                return {};
            }
            // Letters may come in any order, so "qK" passes, while a repeat such as "KK" fails.
            if (p.m_castling & right) {
                fail(error, "FEN castling field repeats a letter");
                return std::nullopt;
            }
            p.m_castling |= right;
        }
    }

    p.m_enPassant = NoSquare;
    if (fields[3] != "-") {
        // Only the square's syntax is checked here; whether it follows a double push is checked
        // below.
        const auto ep = parseSquare(fields[3]);
        if (!ep) {
            fail(error, "FEN en-passant field must be '-' or a square");
            return std::nullopt;
        }
        p.m_enPassant = static_cast<std::int8_t>(*ep);
    }

    int halfmove = 0, fullmove = 1;
    if (count >= 5 && !parseNumber(fields[4], 9999, halfmove)) {
        fail(error, "FEN halfmove clock must be a number from 0 to 9999");
        return std::nullopt;
    }
    if (count >= 6 && (!parseNumber(fields[5], 999999, fullmove) || fullmove < 1)) {
        fail(error, "FEN fullmove number must be a number from 1 to 999999");
        return std::nullopt;
    }
    p.m_halfmoveClock = static_cast<std::uint16_t>(halfmove);
    p.m_fullmoveNumber = fullmove;

    // Can the rules play from here?
    for (Color c : {White, Black}) {
        if (popCount(p.pieces(c, King)) != 1) {
            fail(error, "FEN position must have exactly one king of each colour");
            return std::nullopt;
        }
        const int pawns = popCount(p.pieces(c, Pawn));
        const int total = popCount(p.pieces(c));
        // Every piece beyond the original set must have been a pawn.
        const int extra = std::max(0, popCount(p.pieces(c, Queen)) - 1) +
                          std::max(0, popCount(p.pieces(c, Rook)) - 2) +
                          std::max(0, popCount(p.pieces(c, Bishop)) - 2) +
                          std::max(0, popCount(p.pieces(c, Knight)) - 2);
        // Example: two queens and eight pawns give extra 1 and 9 pawns or promotions, so the
        // position is rejected.
        if (total > 16 || pawns > 8 || pawns + extra > 8) {
            fail(error, "FEN position has more pieces than a side can have");
            return std::nullopt;
        }
    }
    if (p.pieces(Pawn) & (Rank1 | Rank8)) {
        fail(error, "FEN position has a pawn on the first or last rank");
        return std::nullopt;
    }
    // The side that just moved cannot have left its own king attacked.
    if (p.isSquareAttacked(p.kingSquare(~p.m_side), p.m_side)) {
        fail(error, "FEN position has the side not to move in check");
        return std::nullopt;
    }
    if (popCount(p.checkers()) > 2) {
        fail(error, "FEN position has the king in check by more than two pieces");
        return std::nullopt;
    }
    const auto hasPiece = [&p](Square s, Piece piece) { return p.pieceOn(s) == piece; };
    // Each right needs the king and that right's rook on their home squares.
    if (((p.m_castling & (WhiteKingSide | WhiteQueenSide)) &&
         !hasPiece(sq::e1, makePiece(White, King))) ||
        ((p.m_castling & WhiteKingSide) && !hasPiece(sq::h1, makePiece(White, Rook))) ||
        ((p.m_castling & WhiteQueenSide) && !hasPiece(sq::a1, makePiece(White, Rook))) ||
        ((p.m_castling & (BlackKingSide | BlackQueenSide)) &&
         !hasPiece(sq::e8, makePiece(Black, King))) ||
        ((p.m_castling & BlackKingSide) && !hasPiece(sq::h8, makePiece(Black, Rook))) ||
        ((p.m_castling & BlackQueenSide) && !hasPiece(sq::a8, makePiece(Black, Rook)))) {
        fail(error, "FEN castling rights need the king and rook on their starting squares");
        return std::nullopt;
    }
    if (p.m_enPassant != NoSquare) {
        // The pawn that just made a double push stands in front of the square, and both the
        // square and the one it came from are empty.
        const Square ep = p.m_enPassant;
        const bool whiteToMove = p.m_side == White;
        const int expectedRank = whiteToMove ? 5 : 2; // ranks 6 and 3, counted from 0
        const Square pawnSq = whiteToMove ? ep + 8 : ep - 8;
        const Square origin = whiteToMove ? ep - 8 : ep + 8;
        // Example: White to move with e6 needs a black pawn on e5 and e6 and e7 empty.
        if (rankOf(ep) != expectedRank || p.pieceOn(ep) != NoPiece ||
            p.pieceOn(origin) != NoPiece || p.pieceOn(pawnSq) != makePiece(~p.m_side, Pawn)) {
            fail(error, "FEN en-passant square does not follow a double pawn push");
            return std::nullopt;
        }
    }

    // Computed last because computeKey reads the castling, side and en-passant fields set above.
    p.m_key = p.computeKey();
    return p;
}

std::string Position::fen() const {
    std::string out;
    out.reserve(90);
    // Row 0 is rank 8, as in fromFen, so the rows come out in FEN order, with each run of empty
    // squares written as one digit.
    for (int row = 0; row < 8; ++row) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const Piece pc = pieceOn(row * 8 + file);
            if (pc == NoPiece) {
                ++empty;
                continue;
            }
            if (empty) out += static_cast<char>('0' + empty);
            empty = 0;
            out += PieceChars[pc];
        }
        if (empty) out += static_cast<char>('0' + empty);
        if (row < 7) out += '/';
    }
    out += m_side == White ? " w " : " b ";
    // Rights are always written in KQkq order.
    if (m_castling == NoCastling) out += '-';
    if (m_castling & WhiteKingSide) out += 'K';
    if (m_castling & WhiteQueenSide) out += 'Q';
    if (m_castling & BlackKingSide) out += 'k';
    if (m_castling & BlackQueenSide) out += 'q';
    out += ' ';
    out += m_enPassant == NoSquare ? std::string("-") : squareName(m_enPassant);
    out += ' ';
    out += std::to_string(m_halfmoveClock);
    out += ' ';
    out += std::to_string(m_fullmoveNumber);
    return out;
}

} // namespace chess
