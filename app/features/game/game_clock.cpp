/*
 * Keeps the last clock values and the running side, stamped with the injected time source, and
 * derives what each clock shows. Only the running side's value counts down from that stamp, and it
 * is floored at zero.
 */
#include "features/game/game_clock.h"

#include <algorithm>

GameClock::GameClock(Clock clock, std::chrono::milliseconds tickInterval, QObject* parent)
    : QObject(parent), m_clock(std::move(clock)) {
    m_ticker.setInterval(tickInterval);
    connect(&m_ticker, &QTimer::timeout, this, &GameClock::tick);
}

void GameClock::store(std::optional<qint64> white, std::optional<qint64> black,
                      std::optional<QString> turn) {
    // An absent value leaves the stored one as it was, but the turn and the sync stamp are always
    // replaced.
    if (white) m_white = std::max<qint64>(0, *white);
    if (black) m_black = std::max<qint64>(0, *black);
    m_turn = std::move(turn);
    m_sync = m_clock();
}

void GameClock::storeValues(std::optional<qint64> white, std::optional<qint64> black) {
    store(white, black, m_turn);
}

void GameClock::reset() {
    m_white.reset();
    m_black.reset();
    m_sync.reset();
    m_turn.reset();
}

std::optional<qint64> GameClock::displayed(const std::optional<qint64>& value,
                                           const QString& letter) const {
    if (!value || !m_sync) return std::nullopt;
    if (m_turn != letter) return value;
    // For example, white stored at 60000 ms with turn "w" shows 58500 ms 1500 ms later, while
    // black still shows its stored value.
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(m_clock() - *m_sync).count();
    return std::max<qint64>(0, *value - elapsed);
}
