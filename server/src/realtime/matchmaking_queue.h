#pragma once

#include "realtime/time_control.h"

#include <QString>
#include <optional>
#include <vector>

// A player waiting for a match: the time control, whom they accept and their own rating in its
// category.
struct MatchRequest {
    QString uid;
    TimeControl timeControl;
    QString opponentKind; // "any", "human", or "bot" while the bot has no room for the game
    std::optional<qint64> minRating;
    std::optional<qint64> maxRating;
    int botLevel = 0; // the bot's level when the bot plays, 0 for near the rating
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

    // Takes out the longest-waiting player who can be paired with `request`: a person asking
    // for a person or anyone, with the same time control, each within the other's rating bounds.
    std::optional<MatchRequest> takePartnerFor(const MatchRequest& request);
    // The requests the bot may take, oldest first: those for the bot, and those for anyone that
    // have waited `anyWaitMs` or longer.
    std::vector<MatchRequest> dueForBot(qint64 nowMs, qint64 anyWaitMs) const;
    // When the next request for anyone that is not due for the bot yet becomes due.
    std::optional<qint64> nextDueForBotMs(qint64 nowMs, qint64 anyWaitMs) const;

private:
    std::vector<MatchRequest> m_waiting;
};
