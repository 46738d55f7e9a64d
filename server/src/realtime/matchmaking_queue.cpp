#include "realtime/matchmaking_queue.h"

#include <algorithm>
#include <cmath>

bool MatchRequest::accepts(double otherRating) const {
    const auto rounded = static_cast<qint64>(std::lround(otherRating));
    return (!minRating || rounded >= *minRating) && (!maxRating || rounded <= *maxRating);
}

void MatchmakingQueue::add(MatchRequest request) {
    remove(request.uid);
    m_waiting.push_back(std::move(request));
}

bool MatchmakingQueue::remove(const QString& uid) {
    return std::erase_if(m_waiting, [&](const MatchRequest& r) { return r.uid == uid; }) > 0;
}

bool MatchmakingQueue::contains(const QString& uid) const {
    return std::any_of(m_waiting.begin(), m_waiting.end(),
                       [&](const MatchRequest& r) { return r.uid == uid; });
}

std::optional<MatchRequest> MatchmakingQueue::takePartnerFor(const MatchRequest& request) {
    const auto partner = std::find_if(m_waiting.begin(), m_waiting.end(), [&](const auto& other) {
        return other.uid != request.uid && other.timeControl.text == request.timeControl.text &&
               request.accepts(other.rating) && other.accepts(request.rating);
    });
    if (partner == m_waiting.end()) return std::nullopt;
    MatchRequest taken = std::move(*partner);
    m_waiting.erase(partner);
    return taken;
}

std::vector<MatchRequest> MatchmakingQueue::takeOverdue(qint64 nowMs, qint64 waitMs) {
    std::vector<MatchRequest> overdue;
    std::erase_if(m_waiting, [&](MatchRequest& r) {
        if (r.opponentKind != QLatin1String("any") || nowMs - r.sinceMs < waitMs) return false;
        overdue.push_back(std::move(r));
        return true;
    });
    return overdue;
}

std::optional<qint64> MatchmakingQueue::nextOverdueMs(qint64 waitMs) const {
    std::optional<qint64> next;
    for (const auto& r : m_waiting)
        if (r.opponentKind == QLatin1String("any") && (!next || r.sinceMs + waitMs < *next))
            next = r.sinceMs + waitMs;
    return next;
}
