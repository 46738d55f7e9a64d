/*
 * Holds waiting match requests in a vector in arrival order, so the front has waited longest. add
 * replaces a player's earlier entry, which keeps one entry per uid and moves that player to the
 * back. takePartnerFor scans for the first mutually acceptable request and erases it. dueForBot
 * and nextDueForBotMs read the same vector to decide when the bot may take requests.
 */
#include "realtime/matchmaking_queue.h"

#include <algorithm>
#include <cmath>

bool MatchRequest::accepts(double otherRating) const {
    // The other rating is rounded to the nearest integer, then compared against inclusive bounds;
    // a missing bound is open. Example: with rmin 1500, a rating of 1499.6 rounds to 1500 and is
    // accepted.
    const auto rounded = static_cast<qint64>(std::lround(otherRating));
    return (!minRating || rounded >= *minRating) && (!maxRating || rounded <= *maxRating);
}

void MatchmakingQueue::add(MatchRequest request) {
    remove(request.uid);
    m_waiting.push_back(std::move(request));
}

bool MatchmakingQueue::remove(const QString& uid) {
    // erase_if returns the count removed, so the result is true only if the player had an entry.
    return std::erase_if(m_waiting, [&](const MatchRequest& r) { return r.uid == uid; }) > 0;
}

bool MatchmakingQueue::contains(const QString& uid) const {
    return std::any_of(m_waiting.begin(), m_waiting.end(),
                       [&](const MatchRequest& r) { return r.uid == uid; });
}

std::optional<MatchRequest> MatchmakingQueue::takePartnerFor(const MatchRequest& request) {
    const auto bot = QLatin1String("bot");
    // A bot request is never paired with a person. A "human" request and an "any" request can pair
    // with each other.
    if (request.opponentKind == bot) return std::nullopt;
    const auto partner = std::find_if(m_waiting.begin(), m_waiting.end(), [&](const auto& other) {
        // Time controls must match by their text exactly. Both sides must accept the other's
        // rating.
        return other.uid != request.uid && other.opponentKind != bot &&
               other.timeControl.text == request.timeControl.text &&
               request.accepts(other.rating) && other.accepts(request.rating);
    });
    if (partner == m_waiting.end()) return std::nullopt;
    // The entry is moved out before erase invalidates the iterator.
    MatchRequest taken = std::move(*partner);
    m_waiting.erase(partner);
    return taken;
}

// A bot request is always due. An "any" request becomes due after waiting anyWaitMs. Example:
// sinceMs 1000 and anyWaitMs 30000 make it due once nowMs reaches 31000. "human" requests are
// never due.
std::vector<MatchRequest> MatchmakingQueue::dueForBot(qint64 nowMs, qint64 anyWaitMs) const {
    std::vector<MatchRequest> due;
    for (const MatchRequest& r : m_waiting)
        if (r.opponentKind == QLatin1String("bot") ||
            (r.opponentKind == QLatin1String("any") && nowMs - r.sinceMs >= anyWaitMs))
            due.push_back(r);
    return due;
}

// Only future due times count. Requests already due are dueForBot's concern. With no "any" request
// pending, the result is nullopt.
std::optional<qint64> MatchmakingQueue::nextDueForBotMs(qint64 nowMs, qint64 anyWaitMs) const {
    std::optional<qint64> next;
    for (const auto& r : m_waiting) {
        const qint64 due = r.sinceMs + anyWaitMs;
        if (r.opponentKind == QLatin1String("any") && due > nowMs && (!next || due < *next))
            next = due;
    }
    return next;
}
