/*
 * Keeps a game as a current Position plus parallel stacks of played moves, undo records, SAN
 * strings and repetition keys, and derives the game status from them. m_keys holds one more entry
 * than the other stacks because the constructor and loadFen push the starting key. makeMove and
 * undo then push and pop all four stacks together. status tests for no legal moves first, so
 * checkmate and stalemate take precedence over the draw rules.
 */
#include "chess/game.h"

#include "chess/movegen.h"

namespace chess {

const char* statusName(GameStatus status) {
    switch (status) {
    case GameStatus::Ongoing:
        return "ongoing";
    case GameStatus::Checkmate:
        return "checkmate";
    case GameStatus::Stalemate:
        return "stalemate";
    case GameStatus::InsufficientMaterial:
        return "insufficient";
    case GameStatus::ThreefoldRepetition:
        return "threefold";
    case GameStatus::FiftyMoveRule:
        return "fifty";
    }
    // Reached only for a value outside the listed enumerators.
    return "ongoing";
}

bool hasInsufficientMaterial(const Position& pos) {
    if (pos.pieces(Pawn) | pos.pieces(Rook) | pos.pieces(Queen)) return false;
    const Bitboard knights = pos.pieces(Knight);
    const Bitboard bishops = pos.pieces(Bishop);
    if (!knights) {
        // Bare kings, or bishops of one square colour only (any number, either side).
        return !(bishops & DarkSquares) || !(bishops & LightSquares);
    }
    // A single knight and nothing else.
    return !bishops && !moreThanOne(knights);
}

Game::Game() {
    m_keys.push_back(repetitionKey());
}

// Adjusts the position key so that positions differing only by an en-passant square that cannot be
// used compare equal for repetition; the capture list is generated only when a pawn of the side to
// move attacks that square.
std::uint64_t Game::repetitionKey() const {
    std::uint64_t key = m_pos.key();
    const Square ep = m_pos.enPassantSquare();
    if (ep != NoSquare &&
        (pawnAttacks(~m_pos.sideToMove(), ep) & m_pos.pieces(m_pos.sideToMove(), Pawn))) {
        // The key holds the file; drop it when no en-passant capture is legal after all.
        bool legal = false;
        for (Move m : MoveListOf<GenType::Captures>(m_pos))
            if (m.isEnPassant()) legal = true;
        if (!legal) key ^= zobrist::enPassantFile[fileOf(ep)];
    }
    return key;
}

bool Game::loadFen(std::string_view fen, std::string* error) {
    auto pos = Position::fromFen(fen, error);
    if (!pos) return false;
    m_pos = *pos;
    m_moves.clear();
    m_undo.clear();
    m_san.clear();
    m_keys.assign(1, repetitionKey());
    return true;
}

std::vector<Move> Game::legalMoves() const {
    const MoveList list(m_pos);
    return {list.begin(), list.end()};
}

bool Game::makeMove(Move m) {
    if (m.isNone() || !MoveList(m_pos).contains(m)) return false;
    // SAN is produced before make because it reads the position the move is played from.
    m_san.push_back(moveToSan(m_pos, m));
    m_undo.emplace_back();
    m_pos.make(m, m_undo.back());
    m_moves.push_back(m);
    m_keys.push_back(repetitionKey());
    return true;
}

bool Game::makeMove(std::string_view uci) {
    const auto m = findMove(uci);
    return m && makeMove(*m);
}

bool Game::undo() {
    if (m_moves.empty()) return false;
    m_pos.unmake(m_moves.back(), m_undo.back());
    m_moves.pop_back();
    m_undo.pop_back();
    m_san.pop_back();
    m_keys.pop_back();
    return true;
}

std::optional<Move> Game::lastMove() const {
    if (m_moves.empty()) return std::nullopt;
    return m_moves.back();
}

int Game::repetitionCount() const {
    const std::uint64_t key = m_keys.back();
    const int last = static_cast<int>(m_keys.size()) - 1;
    // Only positions since the last capture or pawn move can repeat.
    const int earliest = std::max(0, last - m_pos.halfmoveClock());
    int count = 1;
    // Steps by two so that only positions with the same side to move are compared. With keys for
    // six plies and a halfmove clock of 4, last is 5 and earliest is 1, so entries 3 and 1 are
    // checked. The clamp at 0 covers a FEN whose clock exceeds the recorded history.
    for (int i = last - 2; i >= earliest; i -= 2)
        if (m_keys[static_cast<std::size_t>(i)] == key) ++count;
    return count;
}

GameStatus Game::status() const {
    if (MoveList(m_pos).empty())
        return m_pos.inCheck() ? GameStatus::Checkmate : GameStatus::Stalemate;
    if (hasInsufficientMaterial(m_pos)) return GameStatus::InsufficientMaterial;
    if (repetitionCount() >= 3) return GameStatus::ThreefoldRepetition;
    if (m_pos.halfmoveClock() >= 100) return GameStatus::FiftyMoveRule;
    return GameStatus::Ongoing;
}

std::string Game::resultText() const {
    switch (status()) {
    case GameStatus::Ongoing:
        return "*";
    case GameStatus::Checkmate:
        // The side to move is the mated side, so White to move means Black won.
        return m_pos.sideToMove() == White ? "0-1" : "1-0";
    default:
        return "1/2-1/2";
    }
}

} // namespace chess
