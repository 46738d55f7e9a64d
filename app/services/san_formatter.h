#pragma once

#include "chess/game.h"

#include <QStringList>

// Turns the server's move list (UCI texts from the start position) into SAN for the move
// list, replaying only the moves added since the last call. A list the rules cannot follow is
// shown in SAN up to the first unplayable move and as raw text from there; the next call then
// replays the whole list.
class SanFormatter {
public:
    QStringList format(const QStringList& uciMoves);

private:
    void reset();

    chess::Game m_game;
    QStringList m_lastInput;
    QStringList m_lastOutput;
    bool m_broken = false;
};
