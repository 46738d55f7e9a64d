/*
 * Converts UCI move lists to SAN incrementally: the last input, output and game are kept, so a
 * list that only extends the previous one plays just its new moves.
 */
#include "services/san_formatter.h"

#include <algorithm>

void SanFormatter::reset() {
    m_game = chess::Game();
    m_lastInput.clear();
    m_lastOutput.clear();
    m_broken = false;
}

QStringList SanFormatter::format(const QStringList& uciMoves) {
    if (uciMoves.isEmpty()) {
        reset();
        return {};
    }
    // Example: after [e2e4], the list [e2e4, e7e5] continues it, so only e7e5 is played; [d2d4]
    // does not, and the game restarts.
    const bool continues = m_lastInput.size() <= uciMoves.size() &&
                           std::equal(m_lastInput.begin(), m_lastInput.end(), uciMoves.begin());
    if (m_broken || !continues) reset();
    if (uciMoves.size() == m_lastInput.size()) return m_lastOutput;

    QStringList result = m_lastOutput;
    for (qsizetype i = m_lastInput.size(); i < uciMoves.size(); ++i) {
        const QString& uci = uciMoves.at(i);
        // After the first move that fails, later moves are appended as given and not played.
        if (m_broken || !m_game.makeMove(std::string_view(uci.toStdString()))) {
            m_broken = true;
            result.append(uci);
            continue;
        }
        const auto& san = m_game.sanMoves();
        result.append(san.empty() ? uci : QString::fromStdString(san.back()));
    }
    m_lastInput = uciMoves;
    m_lastOutput = result;
    return result;
}
