/*
 * Decides from the piece bitboards alone whether a side still has mating material, following the
 * header's cases in order. Pawns, rooks or queens settle it at once. Then come the knight and
 * bishop combinations, and last whether the opponent has men that could hem in its own king.
 */
#include "realtime/mating_material.h"

#include <chess/bitboard.h>

using chess::Bishop;
using chess::Bitboard;
using chess::Knight;
using chess::Pawn;
using chess::Queen;
using chess::Rook;

bool couldCheckmate(const chess::Position& pos, chess::Color side) {
    const chess::Color other = ~side;
    if (pos.pieces(side, Pawn) | pos.pieces(side, Rook) | pos.pieces(side, Queen)) return true;
    const Bitboard knights = pos.pieces(side, Knight);
    const Bitboard bishops = pos.pieces(side, Bishop);
    if (!knights && !bishops) return false;
    // The bishops are all on one square colour when none stand on dark squares or none stand on
    // light squares.
    const bool bishopsOfOneColour =
        !(bishops & chess::DarkSquares) || !(bishops & chess::LightSquares);
    if (knights && (bishops || chess::moreThanOne(knights))) return true;
    if (!knights && !bishopsOfOneColour) return true;

    const Bitboard blockers = pos.pieces(other, Pawn) | pos.pieces(other, Knight);
    if (knights) return (blockers | pos.pieces(other, Bishop) | pos.pieces(other, Rook)) != 0;
    // This is the square colour the side's bishops do not use. Only an enemy bishop there can
    // block for the cornered king.
    const Bitboard otherColour =
        (bishops & chess::DarkSquares) ? chess::LightSquares : chess::DarkSquares;
    return (blockers | (pos.pieces(other, Bishop) & otherColour)) != 0;
}
