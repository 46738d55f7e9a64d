/*
 * Translates between the Position, Game and Move types and a board view that works with plain
 * from/to squares and a promotion letter. boardViewState builds a snapshot for one side or for an
 * observer: the pieces, last move, check square and SAN history. Its move list holds legal moves
 * on our turn and premoves on the opponent's. Incoming board moves are matched against the legal
 * move list before Game::makeMove is called.
 */
#include "chess/board_adapter.h"

#include "chess/movegen.h"

namespace chess {

namespace {

std::optional<PieceType> promotionFromLetter(const std::string& letter) {
    // An empty letter maps to NoPieceType, which is what Move::promotion returns for every
    // non-promotion move; an unknown letter gives nullopt, so the move is rejected.
    if (letter.empty()) return NoPieceType;
    switch (letter[0]) {
    case 'q':
    case 'Q':
        return Queen;
    case 'r':
    case 'R':
        return Rook;
    case 'b':
    case 'B':
        return Bishop;
    case 'n':
    case 'N':
        return Knight;
    default:
        return std::nullopt;
    }
}

} // namespace

BoardMove toBoardMove(Move m) {
    BoardMove b{m.from(), m.to(), {}};
    // promotion() minus Knight runs from 0 for a knight to 3 for a queen, indexing the letter in
    // nbrq.
    if (m.isPromotion()) b.promotion = std::string(1, "nbrq"[m.promotion() - Knight]);
    return b;
}

// Premove targets follow piece movement only. Sliders are computed on an empty board. Pawns get
// their push, a double push from the start rank and both diagonals whatever stands there. Castling
// is offered whenever the king is on e1 or e8 and the right is held.
std::vector<BoardMove> premoves(const Position& pos, Color side) {
    std::vector<BoardMove> out;
    const auto add = [&out](Square from, Bitboard targets) {
        while (targets)
            out.push_back({from, popLsb(targets), {}});
    };
    for (Bitboard pieces = pos.pieces(side); pieces;) {
        const Square s = popLsb(pieces);
        const PieceType type = typeOf(pos.pieceOn(s));
        Bitboard targets = 0;
        if (type == Pawn) {
            const Bitboard b = bit(s);
            if (side == White) {
                targets = shiftNorth(b) | pawnAttacks(White, s);
                if (b & Rank2) targets |= shiftNorth(shiftNorth(b));
            } else {
                targets = shiftSouth(b) | pawnAttacks(Black, s);
                if (b & Rank7) targets |= shiftSouth(shiftSouth(b));
            }
        } else {
            targets = attacksOf(type, s, 0);
        }
        add(s, targets);
    }
    const std::uint8_t rights = pos.castlingRights();
    const Square e = side == White ? sq::e1 : sq::e8;
    if (pos.pieceOn(e) == makePiece(side, King)) {
        // Castling is given as the king's two-square step, such as e1g1 or e1c1 for White,
        // matching how Move stores castling.
        if (rights & (side == White ? WhiteKingSide : BlackKingSide)) out.push_back({e, e + 2, {}});
        if (rights & (side == White ? WhiteQueenSide : BlackQueenSide))
            out.push_back({e, e - 2, {}});
    }
    return out;
}

BoardViewState boardViewState(const Game& game, std::optional<Color> side) {
    const Position& pos = game.position();
    BoardViewState state;
    for (Square s = 0; s < 64; ++s)
        state.squares[static_cast<std::size_t>(s)] = pos.pieceOn(s);
    // An observer sees the board from White's side.
    state.orientation = side.value_or(White);
    state.sideToMove = pos.sideToMove();
    if (const auto last = game.lastMove()) {
        state.lastMoveFrom = last->from();
        state.lastMoveTo = last->to();
    }
    const GameStatus status = game.status();
    if (pos.inCheck()) state.checkSquare = pos.kingSquare(pos.sideToMove());
    state.checkmate = status == GameStatus::Checkmate;
    state.history = game.sanMoves();

    // Only the side on move and the waiting side get moves; Observing and Finished leave the move
    // list empty.
    if (!side) {
        state.playState = PlayState::Observing;
    } else if (status != GameStatus::Ongoing) {
        state.playState = PlayState::Finished;
    } else if (*side == pos.sideToMove()) {
        state.playState = PlayState::OurTurn;
        for (Move m : MoveList(pos))
            state.moves.push_back(toBoardMove(m));
    } else {
        state.playState = PlayState::TheirTurn;
        state.moves = premoves(pos, *side);
        state.movesArePremoves = true;
    }
    return state;
}

BoardViewState flipped(BoardViewState state) {
    state.orientation = ~state.orientation;
    return state;
}

std::optional<Move> toLibraryMove(const Game& game, const BoardMove& move) {
    if (move.from < 0 || move.from > 63 || move.to < 0 || move.to > 63) return std::nullopt;
    const auto promotion = promotionFromLetter(move.promotion);
    if (!promotion) return std::nullopt;
    // Castling matches here by the king's squares. A board move to the last rank without a letter
    // asks for NoPieceType and so matches no promotion move.
    for (Move m : MoveList(game.position()))
        if (m.from() == move.from && m.to() == move.to && m.promotion() == *promotion) return m;
    return std::nullopt;
}

bool makeBoardMove(Game& game, const BoardMove& move) {
    const auto m = toLibraryMove(game, move);
    return m && game.makeMove(*m);
}

std::optional<Square> boardSquare(std::string_view algebraic) {
    return parseSquare(algebraic);
}

std::optional<BoardMove> boardMoveFromUci(std::string_view uci) {
    if (uci.size() != 4 && uci.size() != 5) return std::nullopt;
    const auto from = parseSquare(uci.substr(0, 2));
    const auto to = parseSquare(uci.substr(2, 2));
    if (!from || !to) return std::nullopt;
    BoardMove move{*from, *to, {}};
    if (uci.size() == 5) {
        const char c = uci[4];
        // Accepts only lowercase promotion letters, as UCI writes them.
        if (c != 'q' && c != 'r' && c != 'b' && c != 'n') return std::nullopt;
        move.promotion = std::string(1, c);
    }
    return move;
}

} // namespace chess
