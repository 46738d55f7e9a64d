#pragma once

#include "realtime/live_game.h"

#include <QString>
#include <optional>

// What the realtime side needs from accounts, ratings and game storage.
class RealtimeBackend {
public:
    enum class TokenStatus { valid, invalid, expired };
    struct Identity {
        TokenStatus status = TokenStatus::invalid;
        QString uid; // the account's id in decimal text when valid
    };

    virtual ~RealtimeBackend() = default;

    // Checks an access token as the REST endpoints do, including that its account exists.
    virtual Identity verifyToken(const QString& token) = 0;
    // The player's rating in a category ("bullet", "blitz", "rapid", "classical").
    virtual double rating(const QString& uid, const QString& category) = 0;
    // Rates a finished game and stores it for history. An aborted game is neither.
    virtual void recordFinishedGame(const LiveGame& game, qint64 endedAtMs) = 0;
    // How many games have been played on the service in total.
    virtual qint64 gamesPlayed() = 0;
};
