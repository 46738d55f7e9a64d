#pragma once

#include "realtime/time_control.h"

#include <QString>
#include <optional>
#include <vector>

// A player waiting for a person to play: the time control, whom they accept and their own
// rating in its category.
struct MatchRequest {
    QString uid;
    TimeControl timeControl;
    QString opponentKind; // "any" or "human"
    std::optional<qint64> minRating;
    std::optional<qint64> maxRating;
    int botLevel = 0; // for "any": the bot's level when no person comes, 0 for near the rating
    double rating = 1500;
    qint64 sinceMs = 0;

    bool accepts(double otherRating) const;
};

// The players waiting for a match, oldest first. One entry per player.
class MatchmakingQueue {
public:
    // Puts the request in line; a player's earlier request is replaced.
    void add(MatchRequest request);
    bool remove(const QString& uid);
    bool contains(const QString& uid) const;
    int size() const { return static_cast<int>(m_waiting.size()); }

    // Takes out the longest-waiting player who can be paired with `request`: the same time
    // control, each within the other's rating bounds.
    std::optional<MatchRequest> takePartnerFor(const MatchRequest& request);
    // Takes out the "any" requests that have waited `waitMs` or longer.
    std::vector<MatchRequest> takeOverdue(qint64 nowMs, qint64 waitMs);
    // When the next "any" request becomes overdue.
    std::optional<qint64> nextOverdueMs(qint64 waitMs) const;

private:
    std::vector<MatchRequest> m_waiting;
};
