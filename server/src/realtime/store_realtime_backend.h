#pragma once

#include "realtime/realtime_backend.h"
#include "store/game_store.h"

class GameService;
class LiveGameStore;

// The realtime side's view of the service's accounts, tokens, ratings and finished games.
class StoreRealtimeBackend : public RealtimeBackend {
public:
    // The fixed deviation a game against the bot is rated with: its levels are well known.
    static constexpr double botDeviation = 60.0;

    StoreRealtimeBackend(GameService& service, LiveGameStore& liveGames)
        : m_service(service), m_liveGames(liveGames) {}

    Identity verifyToken(const QString& token) override;
    double rating(const QString& uid, const QString& category) override;
    QString username(const QString& uid) override;
    void recordFinishedGame(const LiveGame& game, qint64 endedAtMs) override;
    qint64 gamesPlayed() override;
    std::optional<StoredOutcome> storedOutcome(const QString& uid, const QString& gameId) override;

private:
    void rate(const LiveGame& game, FinishedGame& record);

    GameService& m_service;
    LiveGameStore& m_liveGames;
};
