/*
 * Sends the service's statistics to every introduced connection, at most once per second.
 * markChanged arms a single-shot timer that fires no sooner than a second after the last
 * broadcast; broadcast gathers the counts and sends only when they differ from the last ones sent.
 * greet hands a new connection that last set at once.
 */
#include "realtime/stats_broadcaster.h"

#include "realtime/connection_registry.h"
#include "realtime/realtime_clock.h"

namespace {
constexpr qint64 statsIntervalMs = 1000;
} // namespace

StatsBroadcaster::StatsBroadcaster(ConnectionRegistry& connections, const RealtimeClock& clock,
                                   std::function<Counts()> count, QObject* parent)
    : QObject(parent), m_connections(connections), m_clock(clock), m_count(std::move(count)) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &StatsBroadcaster::broadcast);
}

void StatsBroadcaster::markChanged() {
    if (m_timer.isActive()) return;
    // Example: last sent at 10000 ms and now 10400 gives a 600 ms wait; a second or more later
    // gives 0.
    const qint64 wait = std::max<qint64>(0, m_lastMs + statsIntervalMs - m_clock.nowMs());
    m_timer.start(static_cast<int>(wait));
}

void StatsBroadcaster::greet(quint64 connectionId, bool firstOfPlayer) {
    // m_last is null until the first broadcast, so nothing is sent before then.
    if (!m_last.is_null()) m_connections.send(connectionId, "stats", m_last);
    if (firstOfPlayer) markChanged();
}

void StatsBroadcaster::broadcast() {
    const Counts counts = m_count();
    Json stats = Json::object();
    stats["onl"] = m_connections.playerCount();
    stats["q"] = counts.queued;
    stats["ag"] = counts.liveGames;
    stats["tg"] = counts.gamesPlayed;
    // Unchanged statistics are neither sent nor restart the one-second spacing.
    if (stats == m_last) return;
    m_last = stats;
    m_lastMs = m_clock.nowMs();
    m_connections.broadcast("stats", stats);
}
