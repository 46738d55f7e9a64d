/*
 * Generates legal moves for the side to move into a caller-supplied buffer and returns the pointer
 * past the last one written. GenType selects captures (including en passant and capturing
 * promotions), quiet moves (including castling and plain promotions) or both. generateFor handles
 * king moves first and stops after them in double check. It then limits every other move to the
 * check mask and to pin lines, and tests en passant by rebuilding occupancy. Because the output is
 * legal, perft counts leaves at depth 1 without playing them, while perftPlayed plays each one.
 */
#include "chess/movegen.h"

namespace chess {

namespace {

// Writes four moves from base + 3 down to base, that is queen, rook, bishop and knight; the buffer
// needs room for all four.
template <bool Capture> inline Move* addPromotions(Move* out, Square from, Square to) {
    constexpr int base = Capture ? Move::PromoKnightCapture : Move::PromoKnight;
    *out++ = Move(from, to, static_cast<Move::Kind>(base + 3)); // queen first
    *out++ = Move(from, to, static_cast<Move::Kind>(base + 2));
    *out++ = Move(from, to, static_cast<Move::Kind>(base + 1));
    *out++ = Move(from, to, static_cast<Move::Kind>(base));
    return out;
}

// Splits targets into captures and quiet moves by whether an enemy piece stands there; callers
// have already cut targets down to the wanted kinds.
inline Move* addMoves(Move* out, Square from, Bitboard targets, Bitboard them) {
    for (Bitboard b = targets & them; b;)
        *out++ = Move(from, popLsb(b), Move::Capture);
    for (Bitboard b = targets & ~them; b;)
        *out++ = Move(from, popLsb(b), Move::Quiet);
    return out;
}

template <Color Us, GenType T> Move* generateFor(const Position& pos, Move* out) {
    constexpr Color Them = Us == White ? Black : White;
    // White moves towards lower square numbers since a8 is 0: a pawn on e2 (52) pushes to e3 (44).
    constexpr int Up = Us == White ? -8 : 8;
    constexpr Bitboard PromotionRank = Us == White ? Rank8 : Rank1;
    constexpr Bitboard DoublePushRank = Us == White ? Rank3 : Rank6; // after the first step
    constexpr bool WantCaptures = T != GenType::Quiets;
    constexpr bool WantQuiets = T != GenType::Captures;

    const Bitboard us = pos.pieces(Us);
    const Bitboard them = pos.pieces(Them);
    const Bitboard occupied = us | them;
    const Bitboard empty = ~occupied;
    const Square ksq = pos.kingSquare(Us);
    const Bitboard checkers = pos.attackersTo(ksq, occupied) & them;

    // Captures aim at enemy pieces and quiets at empty squares, so together they exclude our own
    // pieces.
    Bitboard kindMask = 0;
    if constexpr (WantCaptures) kindMask |= them;
    if constexpr (WantQuiets) kindMask |= empty;

    // King: every target square must be safe with the king gone from its square.
    {
        Bitboard targets = kingAttacks(ksq) & kindMask;
        // Removing the king lets a slider's attack pass through its square, so stepping back along
        // a checking ray is still seen as attacked.
        const Bitboard withoutKing = occupied ^ bit(ksq);
        while (targets) {
            const Square to = popLsb(targets);
            if (!pos.isSquareAttacked(to, Them, withoutKing))
                *out++ = Move(ksq, to, (them & bit(to)) ? Move::Capture : Move::Quiet);
        }
    }
    // In double check only a king move can help.
    if (moreThanOne(checkers)) return out;

    // With one checker, other pieces must capture it or block. A knight or pawn checker leaves
    // betweenBB empty, so only its own square is allowed. Without check the mask lets every square
    // through.
    const Bitboard checkMask = checkers ? betweenBB(ksq, lsb(checkers)) | checkers : ~Bitboard{0};

    // Our pieces that stand alone between the king and an enemy slider.
    Bitboard pinned = 0;
    {
        // Rays are cast with only enemy pieces as blockers, so our own pieces do not hide a
        // slider, while an enemy piece in the way rules out a pin.
        Bitboard snipers = (rookAttacks(ksq, them) & pos.pieces(Them, Rook, Queen)) |
                           (bishopAttacks(ksq, them) & pos.pieces(Them, Bishop, Queen));
        while (snipers) {
            const Bitboard between = betweenBB(ksq, popLsb(snipers)) & occupied;
            // A piece is pinned only when it is the single occupant between king and slider and it
            // is ours.
            if (between && !moreThanOne(between) && (between & us)) pinned |= between;
        }
    }
    // A pinned piece can never answer a check.
    const Bitboard movable = checkers ? ~pinned : ~Bitboard{0};
    const Bitboard targetMask = kindMask & checkMask;

    // Pawns, all at once for the free ones.
    const Bitboard pawns = pos.pieces(Us, Pawn) & movable;
    const Bitboard freePawns = pawns & ~pinned;
    if constexpr (WantQuiets) {
        Bitboard single = pawnPush<Us>(freePawns) & empty;
        // The double push is built from single before single is cut to the check mask, since the
        // first square need not block the check for the second square to do so.
        Bitboard twice = pawnPush<Us>(single & DoublePushRank) & empty & checkMask;
        single &= checkMask;
        Bitboard promos = single & PromotionRank;
        single &= ~PromotionRank;
        while (single) {
            const Square to = popLsb(single);
            *out++ = Move(to - Up, to);
        }
        while (twice) {
            const Square to = popLsb(twice);
            *out++ = Move(to - 2 * Up, to, Move::DoublePush);
        }
        while (promos) {
            const Square to = popLsb(promos);
            out = addPromotions<false>(out, to - Up, to);
        }
    }
    if constexpr (WantCaptures) {
        // East and west as seen from White's side of the board.
        constexpr int EastDelta = Us == White ? -7 : 9;
        constexpr int WestDelta = Us == White ? -9 : 7;
        // For White, east is one row up and one file right, -7; a pawn on the h-file would wrap to
        // the a-file of the next row, which ~FileA removes. Black uses +9, and west uses -9 or +7
        // with ~FileH.
        const Bitboard east =
            (Us == White ? (freePawns >> 7) : (freePawns << 9)) & ~FileA & them & checkMask;
        const Bitboard west =
            (Us == White ? (freePawns >> 9) : (freePawns << 7)) & ~FileH & them & checkMask;
        Bitboard b = east & ~PromotionRank;
        while (b) {
            const Square to = popLsb(b);
            *out++ = Move(to - EastDelta, to, Move::Capture);
        }
        b = west & ~PromotionRank;
        while (b) {
            const Square to = popLsb(b);
            *out++ = Move(to - WestDelta, to, Move::Capture);
        }
        b = east & PromotionRank;
        while (b) {
            const Square to = popLsb(b);
            out = addPromotions<true>(out, to - EastDelta, to);
        }
        b = west & PromotionRank;
        while (b) {
            const Square to = popLsb(b);
            out = addPromotions<true>(out, to - WestDelta, to);
        }
    }
    // Pinned pawns (never while in check, see movable): only along the pin line.
    for (Bitboard b = pawns & pinned; b;) {
        const Square from = popLsb(b);
        const Bitboard pinLine = lineBB(ksq, from);
        if constexpr (WantQuiets) {
            const Square to = from + Up;
            // Only a pawn pinned along its file can push; checkMask is not needed, since pinned
            // pawns are never handled here while in check.
            if ((empty & pinLine & bit(to))) {
                if (bit(to) & PromotionRank) {
                    out = addPromotions<false>(out, from, to);
                } else {
                    *out++ = Move(from, to);
                    // The second step stays on the same file and so on the pin line.
                    if ((bit(to) & DoublePushRank) && (empty & bit(to + Up)))
                        *out++ = Move(from, to + Up, Move::DoublePush);
                }
            }
        }
        if constexpr (WantCaptures) {
            // Along a diagonal pin the only enemy square a pawn can reach on the line is the
            // pinning piece.
            Bitboard caps = pawnAttacks(Us, from) & them & pinLine;
            while (caps) {
                const Square to = popLsb(caps);
                if (bit(to) & PromotionRank)
                    out = addPromotions<true>(out, from, to);
                else
                    *out++ = Move(from, to, Move::Capture);
            }
        }
    }
    // En passant: checked by lifting both pawns off the board, which covers the pinned
    // capturer and the pair of pawns that shielded the king along the rank.
    if constexpr (WantCaptures) {
        const Square ep = pos.enPassantSquare();
        if (ep != NoSquare) {
            // The captured pawn sits one row behind the en-passant square from our side: for White
            // with ep on e6 (20), it is on e5 (28).
            const Square captured = ep - Up;
            // In check, the capture must land on a blocking square or remove the checking pawn;
            // out of check, checkMask lets every square through.
            if ((checkMask & bit(ep)) || (checkers & bit(captured))) {
                // Our pawns that can capture are those that a Them pawn standing on the ep square
                // would attack.
                Bitboard candidates = pawnAttacks(Them, ep) & pos.pieces(Us, Pawn);
                while (candidates) {
                    const Square from = popLsb(candidates);
                    const Bitboard after = (occupied ^ bit(from) ^ bit(captured)) | bit(ep);
                    if ((rookAttacks(ksq, after) & pos.pieces(Them, Rook, Queen)) ||
                        (bishopAttacks(ksq, after) & pos.pieces(Them, Bishop, Queen)))
                        continue;
                    *out++ = Move(from, ep, Move::EnPassant);
                }
            }
        }
    }

    // A knight can never stay on its pin line, so pinned knights are skipped altogether.
    for (Bitboard b = pos.pieces(Us, Knight) & ~pinned; b;) {
        const Square from = popLsb(b);
        out = addMoves(out, from, knightAttacks(from) & targetMask, them);
    }
    // Queens move as a bishop and as a rook.
    for (Bitboard b = pos.pieces(Us, Bishop, Queen) & movable; b;) {
        const Square from = popLsb(b);
        Bitboard targets = bishopAttacks(from, occupied) & targetMask;
        // A pinned slider keeps only targets on the line through the king and itself, which still
        // allows capturing the pinner.
        if (bit(from) & pinned) targets &= lineBB(ksq, from);
        out = addMoves(out, from, targets, them);
    }
    for (Bitboard b = pos.pieces(Us, Rook, Queen) & movable; b;) {
        const Square from = popLsb(b);
        Bitboard targets = rookAttacks(from, occupied) & targetMask;
        if (bit(from) & pinned) targets &= lineBB(ksq, from);
        out = addMoves(out, from, targets, them);
    }

    if constexpr (WantQuiets) {
        if (!checkers) {
            const std::uint8_t rights = pos.castlingRights();
            constexpr std::uint8_t KingSide = Us == White ? WhiteKingSide : BlackKingSide;
            constexpr std::uint8_t QueenSide = Us == White ? WhiteQueenSide : BlackQueenSide;
            constexpr Square E = Us == White ? sq::e1 : sq::e8;
            // The king's path must be empty, and neither the square it crosses nor the one it
            // lands on may be attacked; being in check was ruled out above.
            if ((rights & KingSide) && !(occupied & (bit(E + 1) | bit(E + 2))) &&
                !pos.isSquareAttacked(E + 1, Them, occupied) &&
                !pos.isSquareAttacked(E + 2, Them, occupied))
                *out++ = Move(E, E + 2, Move::KingCastle);
            // Queen-side also needs the b-file square empty, though the king never crosses it, so
            // only the two squares beside the king are tested for attacks.
            if ((rights & QueenSide) && !(occupied & (bit(E - 1) | bit(E - 2) | bit(E - 3))) &&
                !pos.isSquareAttacked(E - 1, Them, occupied) &&
                !pos.isSquareAttacked(E - 2, Them, occupied))
                *out++ = Move(E, E - 2, Move::QueenCastle);
        }
    }
    return out;
}

} // namespace

template <GenType T> Move* generate(const Position& pos, Move* out) {
    return pos.sideToMove() == White ? generateFor<White, T>(pos, out)
                                     : generateFor<Black, T>(pos, out);
}

// The template body lives in this file, so these three instantiations are the only GenTypes other
// files can link to.
template Move* generate<GenType::All>(const Position&, Move*);
template Move* generate<GenType::Captures>(const Position&, Move*);
template Move* generate<GenType::Quiets>(const Position&, Move*);

// Counts leaf nodes to the given depth; depth 1 returns the number of generated moves without
// playing them.
std::uint64_t perft(Position& pos, int depth) {
    if (depth <= 0) return 1;
    Move moves[MaxMoves];
    Move* end = generate(pos, moves);
    if (depth == 1) return static_cast<std::uint64_t>(end - moves);
    std::uint64_t nodes = 0;
    // One UndoInfo is reused, since each move is unmade before the next one is made.
    UndoInfo undo;
    for (Move* m = moves; m != end; ++m) {
        pos.make(*m, undo);
        nodes += perft(pos, depth - 1);
        pos.unmake(*m, undo);
    }
    return nodes;
}

// Gives the same count as perft, but every leaf move is also made and unmade, so make and unmake
// are exercised at the last ply.
std::uint64_t perftPlayed(Position& pos, int depth) {
    if (depth <= 0) return 1;
    Move moves[MaxMoves];
    Move* end = generate(pos, moves);
    std::uint64_t nodes = 0;
    UndoInfo undo;
    for (Move* m = moves; m != end; ++m) {
        pos.make(*m, undo);
        nodes += depth == 1 ? 1 : perftPlayed(pos, depth - 1);
        pos.unmake(*m, undo);
    }
    return nodes;
}

} // namespace chess
