#pragma once

#include "chess/board_adapter.h"

#include <QString>
#include <QStringList>

// The positions of one game, one for every ply from its start, to be looked at apart from the
// game being played: the board after any number of moves with that move's marks and the check.
// Fed with the game's moves as UCI text; a list that only grows is replayed incrementally.
class PositionViewer {
public:
    // The game from `startFen` (empty: the standard start) with `uciMoves`. Replaying stops at
    // the first move the rules refuse; the moves before it stay viewable.
    void setMoves(const QStringList& uciMoves, const QString& startFen = {});

    // The number of moves that can be viewed; plies run from 0 (the start) to this.
    int plyCount() const { return static_cast<int>(m_game.moves().size()); }
    // The game as it stood after `ply` moves (clamped to 0..plyCount).
    chess::Game gameAt(int ply) const;
    // What the board shows after `ply` moves: pieces, the marks of the move that led there, the
    // king in check and mate; no moves are offered. `bottom` is the side seen at the bottom.
    chess::BoardViewState stateAt(int ply, chess::Color bottom) const;
    QString fenAt(int ply) const;
    const chess::Game& wholeGame() const { return m_game; }

private:
    chess::Game m_game;
    QString m_startFen;
    QStringList m_input;
};
