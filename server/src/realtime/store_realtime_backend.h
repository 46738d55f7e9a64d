#pragma once

#include "realtime/realtime_backend.h"
#include "store/game_store.h"

class AccessTokens;
class StoragePool;
struct Storage;

// The realtime side's view of the service's accounts, tokens, ratings and finished games, on the
// storage pool's threads. The writes of one game are queued under its id.
class StoreRealtimeBackend : public RealtimeBackend {
public:
    // The fixed deviation a game against the bot is rated with: its levels are well known.
    static constexpr double botDeviation = 60.0;

    StoreRealtimeBackend(StoragePool& storage, const AccessTokens& tokens)
        : m_storage(storage), m_tokens(tokens) {}

    QFuture<Identity> verifyToken(const QString& token) override;
    QFuture<double> rating(const QString& uid, const QString& category) override;
    QFuture<Opponent> opponent(const QString& uid, const QString& category) override;
    QFuture<void> saveLiveGame(const LiveGameSnapshot& game) override;
    QFuture<void> recordFinishedGame(const LiveGame& game, qint64 endedAtMs) override;
    QFuture<std::optional<StoredOutcome>> storedOutcome(const QString& uid,
                                                        const QString& gameId) override;
    qint64 gamesPlayed() override;
    std::vector<LiveGameSnapshot> liveGames() override;
    void forgetLiveGame(const QString& id) override;
    QFuture<std::optional<LiveGameSnapshot>> liveGame(const QString& id) override;

private:
    StoragePool& m_storage;
    const AccessTokens& m_tokens;
};
