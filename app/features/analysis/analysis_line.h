#pragma once

#include <QString>
#include <QStringList>
#include <chess/game.h>
#include <vector>

// The moves shown on the analysis board: the game that was loaded, or a line of the player's own
// that leaves it at some ply, with the ply being looked at. Position n is the one after the
// line's n-th move (0: the start).
class AnalysisLine {
public:
    AnalysisLine();

    // A new game from `startFen` (a FEN the rules accept) through legal UCI `moves`, shown at its
    // start. False, with nothing changed, when a move is not legal.
    bool load(const QString& startFen, const QStringList& moves);

    int ply() const { return m_ply; }
    int length() const { return int(m_moves.size()); }
    // Clamped to the line.
    void setPly(int ply);

    const QStringList& moves() const { return m_moves; }
    const QStringList& sanMoves() const { return m_san; }
    // FEN of position n, 0 ≤ n ≤ length().
    const QString& fenAt(int n) const { return m_fens[std::size_t(n)]; }
    // The game up to position n, with its history (last move, repetitions).
    chess::Game gameAt(int n) const;
    // The side that makes move n (1-based): the side to move in position n − 1.
    chess::Color moverOf(int n) const;
    // SAN of a legal UCI move in position n, or the UCI text when it is not legal there.
    QString sanIn(int n, const QString& uci) const;
    // White's move number of move n (1-based), as the game counts it.
    int moveNumberOf(int n) const;

    // A move from the shown position: the line's next move is followed; any other legal move
    // replaces the rest of the line. False, with nothing changed, when it is not legal here.
    bool play(const QString& uci);

    // The player's moves have left the loaded game (a position without moves has none to leave).
    bool offGame() const { return !m_gameMoves.isEmpty() && m_moves != m_gameMoves; }
    // Back to the loaded game, at the last ply the two have in common.
    void backToGame();

private:
    QString m_startFen;
    QStringList m_gameMoves;
    QStringList m_moves;
    QStringList m_san;
    std::vector<QString> m_fens;
    int m_ply = 0;
};
