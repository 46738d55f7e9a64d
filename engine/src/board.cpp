/*
 * Implements the engine's Board by forwarding to the rules library's chess::Position, using casts
 * between its enums and moves and the library's, so the two must keep the same order and encoding.
 * Precomputed file, forward and passed-span masks serve the evaluation. make and unmake push and
 * pop undo records on one fixed stack, so calls must nest in reverse order. see() runs a swap-list
 * exchange, and UCI text is matched against generated legal moves.
 */
#include "board.h"

#include <algorithm>
#include <chess/bitboard.h>

namespace zahak {

namespace {
constexpr PieceType fromLib(chess::PieceType t) {
    return static_cast<PieceType>(t);
}
// The engine's 32-bit Move carries the library's 16-bit raw encoding, so the narrowing cast loses
// nothing for moves produced here.
inline chess::Move toLib(Move m) {
    return chess::Move::fromRaw(static_cast<std::uint16_t>(m));
}

// Built once at static initialisation. Colour 0 walks towards square 0 (a8) and colour 1 towards
// 63.
struct Masks {
    Bitboard file[8];
    Bitboard forward[2][64];
    Bitboard passed[2][64];
    Masks() {
        for (int f = 0; f < 8; ++f)
            file[f] = chess::FileA << f;
        for (int s = 0; s < 64; ++s) {
            for (int c = 0; c < 2; ++c) {
                Bitboard fwd = 0;
                // For example, White on e4 (36) gives t = 28, 20, 12, 4, which are the e-file
                // squares up to e8.
                for (int t = s + (c == 0 ? -8 : 8); t >= 0 && t < 64; t += (c == 0 ? -8 : 8))
                    fwd |= Bitboard(1) << t;
                forward[c][s] = fwd;
                Bitboard span = fwd;
                // Shifting by one moves the span a file sideways. The mask drops bits that wrapped
                // onto the far file of a neighbouring row. The span excludes the squares beside
                // the pawn on its own rank.
                if ((s & 7) > 0) span |= (fwd >> 1) & ~file[7];
                if ((s & 7) < 7) span |= (fwd << 1) & ~file[0];
                passed[c][s] = span;
            }
        }
    }
};
const Masks kMasks;
} // namespace

Bitboard knightAttacks(int sq) {
    return chess::knightAttacks(sq);
}
Bitboard kingAttacks(int sq) {
    return chess::kingAttacks(sq);
}
Bitboard pawnAttacks(Color c, int sq) {
    return chess::pawnAttacks(static_cast<chess::Color>(c), sq);
}
Bitboard bishopAttacks(int sq, Bitboard occ) {
    return chess::bishopAttacks(sq, occ);
}
Bitboard rookAttacks(int sq, Bitboard occ) {
    return chess::rookAttacks(sq, occ);
}
Bitboard fileMask(int file) {
    return kMasks.file[file];
}
Bitboard forwardFileMask(Color c, int sq) {
    return kMasks.forward[c][sq];
}
Bitboard passedSpanMask(Color c, int sq) {
    return kMasks.passed[c][sq];
}

// Returns nullopt when the library refuses the FEN.
std::optional<Board> Board::fromFen(std::string_view fen) {
    auto pos = chess::Position::fromFen(fen);
    if (!pos) return std::nullopt;
    return Board(*pos);
}

std::string Board::fen() const {
    return m_pos.fen();
}
Color Board::sideToMove() const {
    return static_cast<Color>(m_pos.sideToMove());
}
Bitboard Board::pieces(Color c, PieceType t) const {
    return m_pos.pieces(static_cast<chess::Color>(c), static_cast<chess::PieceType>(t));
}
Bitboard Board::occupancy(Color c) const {
    return m_pos.pieces(static_cast<chess::Color>(c));
}
Bitboard Board::occupancy() const {
    return m_pos.pieces();
}
PieceType Board::pieceOn(int sq) const {
    const chess::Piece p = m_pos.pieceOn(sq);
    return p == chess::NoPiece ? kNoPiece : fromLib(chess::typeOf(p));
}
std::uint64_t Board::key() const {
    return m_pos.key();
}
int Board::halfmoveClock() const {
    return m_pos.halfmoveClock();
}
bool Board::inCheck() const {
    return m_pos.inCheck();
}

void Board::legalMoves(MoveList& out) const {
    chess::Move buf[chess::MaxMoves];
    chess::Move* end = chess::generate<chess::GenType::All>(m_pos, buf);
    out.size = 0;
    for (chess::Move* m = buf; m != end; ++m)
        out.push(m->raw());
}

void Board::tacticalMoves(MoveList& out) const {
    chess::Move buf[chess::MaxMoves];
    chess::Move* end = chess::generate<chess::GenType::Captures>(m_pos, buf);
    out.size = 0;
    for (chess::Move* m = buf; m != end; ++m)
        out.push(m->raw());
    // Quiet queen promotions, only when a pawn stands on its seventh rank.
    const chess::Color us = m_pos.sideToMove();
    const Bitboard seventh = us == chess::White ? chess::Rank7 : chess::Rank2;
    if (m_pos.pieces(us, chess::Pawn) & seventh) {
        // This reuses buf, whose captures were already copied out. Only queen promotions are kept;
        // under-promotions are left out.
        end = chess::generate<chess::GenType::Quiets>(m_pos, buf);
        for (chess::Move* m = buf; m != end; ++m)
            if (m->promotion() == chess::Queen) out.push(m->raw());
    }
}

// Each make pushes one UndoInfo and each unmake pops one, so unmake must get the same move in
// reverse order. Nesting is bounded by kStack (320).
void Board::make(Move m) {
    m_pos.make(toLib(m), m_undo[m_top++]);
}
void Board::unmake(Move m) {
    m_pos.unmake(toLib(m), m_undo[--m_top]);
}
// Null moves share the same undo stack, so null and real moves nest in a single order.
void Board::makeNull() {
    m_pos.makeNull(m_undo[m_top++]);
}
void Board::unmakeNull() {
    m_pos.unmakeNull(m_undo[--m_top]);
}

int Board::from(Move m) {
    return toLib(m).from();
}
int Board::to(Move m) {
    return toLib(m).to();
}
PieceType Board::promotion(Move m) {
    const chess::PieceType t = toLib(m).promotion();
    return t == chess::NoPieceType ? kNoPiece : fromLib(t);
}
bool Board::isCapture(Move m) const {
    return toLib(m).isCapture();
}
// En passant lands on an empty square, so its victim cannot be read from the target.
PieceType Board::captured(Move m) const {
    const chess::Move lm = toLib(m);
    if (!lm.isCapture()) return kNoPiece;
    if (lm.isEnPassant()) return kPawn;
    return pieceOn(lm.to());
}
// Not const: it makes and unmakes on this board to test for check, leaving the position as it was.
bool Board::givesCheck(Move m) {
    make(m);
    const bool check = inCheck();
    unmake(m);
    return check;
}

int Board::see(Move m) const {
    // Indexed by engine PieceType. The king's large value makes a king recapture lose when it can
    // be answered, and kNoPiece counts 0.
    static constexpr int kValue[7] = {100, 320, 330, 500, 950, 20000, 0};
    const int from = Board::from(m);
    const int target = Board::to(m);
    const PieceType victim = captured(m);
    int gain[40];
    int d = 0;
    gain[0] = victim == kNoPiece ? 0 : kValue[victim];
    Bitboard occ = m_pos.pieces() ^ (Bitboard(1) << from);
    // The pawn taken en passant stands one row behind the target from the mover's side: +8
    // (towards h1) for White, −8 for Black.
    if (toLib(m).isEnPassant()) occ ^= Bitboard(1) << (target + (sideToMove() == kWhite ? 8 : -8));
    int attackerValue = kValue[pieceOn(from)];
    chess::Color side = ~m_pos.sideToMove();
    Bitboard attackers = m_pos.attackersTo(target, occ) & occ;
    while (d < 38) {
        ++d;
        // gain[d] is what capture d nets if it is answered. For example, PxN with the knight
        // defended gives gain[0] = 320 and gain[1] = 100 − 320 = −220.
        gain[d] = attackerValue - gain[d - 1];
        // Stops once neither side can improve: both the previous side's stand-pat value and this
        // capture are negative.
        if (std::max(-gain[d - 1], gain[d]) < 0) break;
        const Bitboard mine = attackers & m_pos.pieces(side);
        if (!mine) break;
        int pt = chess::Pawn;
        Bitboard pick = 0;
        for (; pt <= chess::King; ++pt) {
            pick = mine & m_pos.pieces(static_cast<chess::PieceType>(pt));
            if (pick) break;
        }
        // pick & (~pick + 1) keeps the lowest set bit, so exactly one piece of the cheapest type
        // leaves.
        occ ^= pick & (~pick + 1); // the least valuable attacker leaves its square
        attackers = m_pos.attackersTo(target, occ) & occ;
        attackerValue = kValue[pt];
        side = ~side;
    }
    // Backs up the list as a negamax, since each side may stop instead of recapturing. In the PxN
    // case: gain[0] = −max(−320, −220) = 220.
    while (--d > 0)
        gain[d - 1] = -std::max(-gain[d - 1], gain[d]);
    return gain[0];
}

std::string uciText(chess::Move m) {
    if (m.isNone()) return "0000";
    std::string s = chess::squareName(m.from()) + chess::squareName(m.to());
    switch (m.promotion()) {
    case chess::Knight:
        s += 'n';
        break;
    case chess::Bishop:
        s += 'b';
        break;
    case chess::Rook:
        s += 'r';
        break;
    case chess::Queen:
        s += 'q';
        break;
    default:
        break;
    }
    return s;
}

std::string Board::uci(Move m) {
    return uciText(toLib(m));
}

// Linear scan of all legal moves. Malformed or illegal text gets the default-constructed Move.
chess::Move findUciMove(const chess::Position& pos, std::string_view text) {
    const chess::MoveList moves(pos);
    for (chess::Move m : moves)
        if (uciText(m) == text) return m;
    return chess::Move{};
}

Move Board::parseUci(std::string_view text) const {
    return findUciMove(m_pos, text).raw();
}

} // namespace zahak
