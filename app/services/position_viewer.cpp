/*
 * Keeps one chess::Game replayed from the given start position and moves, and answers questions
 * about earlier plies by copying it and undoing moves back to the wanted ply. A new list that only
 * adds moves to the previous one is played onward from where the last replay ended, instead of
 * from the start.
 */
#include "services/position_viewer.h"

#include <algorithm>

void PositionViewer::setMoves(const QStringList& uciMoves, const QString& startFen) {
    const bool extends = startFen == m_startFen && uciMoves.size() >= m_input.size() &&
                         std::equal(m_input.begin(), m_input.end(), uciMoves.begin());
    // Replay starts at the old input's length. For example, input [e2e4] followed by [e2e4, e7e5]
    // plays only e7e5.
    qsizetype from = m_input.size();
    if (!extends) {
        m_game = chess::Game();
        if (!startFen.isEmpty()) m_game.loadFen(startFen.toStdString());
        m_startFen = startFen;
        from = 0;
    }
    m_input = uciMoves;
    // A list that was refused before stays refused at the same move.
    if (plyCount() < from) return;
    for (qsizetype i = from; i < uciMoves.size(); ++i)
        if (!m_game.makeMove(uciMoves[i].toStdString())) return;
}

chess::Game PositionViewer::gameAt(int ply) const {
    chess::Game game = m_game;
    // Out-of-range plies clamp: -1 gives the start, and 10 with six moves gives a copy of the
    // whole game.
    const auto wanted = static_cast<std::size_t>(std::clamp(ply, 0, plyCount()));
    while (game.moves().size() > wanted)
        game.undo();
    return game;
}

chess::BoardViewState PositionViewer::stateAt(int ply, chess::Color bottom) const {
    chess::BoardViewState state = chess::boardViewState(gameAt(ply), std::nullopt);
    state.orientation = bottom;
    return state;
}

QString PositionViewer::fenAt(int ply) const {
    return QString::fromStdString(gameAt(ply).fen());
}
