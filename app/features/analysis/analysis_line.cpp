/*
 * Keeps the analysis board's line as parallel lists: UCI moves, their SAN, and one FEN per
 * position. fenAt(n) therefore needs no replay, while gameAt rebuilds a chess::Game only when
 * history matters. load fills every list from a start FEN and moves, play cuts the line at the
 * shown ply before adding a move, and backToGame reloads the stored game moves. m_fens holds one
 * more entry than m_moves, and m_ply stays within 0..length().
 */
#include "features/analysis/analysis_line.h"

#include <algorithm>
#include <chess/notation.h>

AnalysisLine::AnalysisLine() {
    load({}, {});
}

bool AnalysisLine::load(const QString& startFen, const QStringList& moves) {
    chess::Game game;
    // An empty FEN keeps the Game's own starting position. All work goes into locals first, so a
    // bad FEN or move returns false before any member changes.
    if (!startFen.isEmpty() && !game.loadFen(startFen.toStdString())) return false;
    std::vector<QString> fens{QString::fromStdString(game.fen())};
    for (const QString& move : moves) {
        if (!game.makeMove(move.toStdString())) return false;
        fens.push_back(QString::fromStdString(game.fen()));
    }
    // The start FEN is kept as the game writes it back, and gameAt and backToGame reload from it.
    m_startFen = fens.front();
    m_gameMoves = moves;
    m_moves = moves;
    m_san.clear();
    for (const std::string& san : game.sanMoves())
        m_san << QString::fromStdString(san);
    m_fens = std::move(fens);
    m_ply = 0;
    return true;
}

void AnalysisLine::setPly(int ply) {
    // Example: with 5 moves, setPly(9) shows position 5 and setPly(-1) shows position 0.
    m_ply = std::clamp(ply, 0, length());
}

chess::Game AnalysisLine::gameAt(int n) const {
    chess::Game game;
    // Replaying from the start, rather than loading fenAt(n), gives the Game its move history; an
    // n past the end stops at the last position.
    game.loadFen(m_startFen.toStdString());
    for (int i = 0; i < n && i < length(); ++i)
        game.makeMove(m_moves[i].toStdString());
    return game;
}

chess::Color AnalysisLine::moverOf(int n) const {
    // Move n is made from position n − 1, and n ≤ 1 reads the start position; FEN field 1 is the
    // side to move.
    const QString& fen = fenAt(std::max(0, n - 1));
    return fen.section(QLatin1Char(' '), 1, 1) == QLatin1String("b") ? chess::Black : chess::White;
}

QString AnalysisLine::sanIn(int n, const QString& uci) const {
    chess::Game game;
    if (!game.loadFen(fenAt(n).toStdString())) return uci;
    const auto move = game.findMove(uci.toStdString());
    return move ? QString::fromStdString(chess::moveToSan(game.position(), *move)) : uci;
}

int AnalysisLine::moveNumberOf(int n) const {
    const QString& fen = fenAt(std::max(0, n - 1));
    // FEN field 5 is the fullmove number. Example: after 1.e4, position 1 reads move 1, so Black's
    // move 2 is numbered 1.
    return fen.section(QLatin1Char(' '), 5, 5).toInt();
}

bool AnalysisLine::play(const QString& uci) {
    // Playing the line's own next move only steps forward, so the rest of the line is kept.
    if (m_ply < length() && m_moves[m_ply] == uci) {
        ++m_ply;
        return true;
    }
    chess::Game game = gameAt(m_ply);
    const auto move = game.findMove(uci.toStdString());
    if (!move) return false;
    const QString san = QString::fromStdString(chess::moveToSan(game.position(), *move));
    game.makeMove(*move);
    // All three lists are cut to the shown ply. Example: at ply 2 of 5 moves, the line ends with 3
    // moves and 4 FENs.
    m_moves = m_moves.mid(0, m_ply);
    m_san = m_san.mid(0, m_ply);
    m_fens.resize(std::size_t(m_ply) + 1);
    m_moves << uci;
    m_san << san;
    m_fens.push_back(QString::fromStdString(game.fen()));
    ++m_ply;
    return true;
}

void AnalysisLine::backToGame() {
    int common = 0;
    while (common < length() && common < m_gameMoves.size() &&
           m_moves[common] == m_gameMoves[common])
        ++common;
    // Example: game e4 e5 Nf3, line e4 e5 Bc4 shown at ply 3: common is 2, so the board returns to
    // ply 2.
    const int ply = std::min(m_ply, common);
    // load resets m_ply to 0, so the kept ply is set after it.
    load(m_startFen, m_gameMoves);
    m_ply = ply;
}
