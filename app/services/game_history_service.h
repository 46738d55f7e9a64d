#pragma once

#include "build_config.h"
#include "protocol/opponent_stats.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>

class HttpClient;

namespace services {

class GameHistoryException : public std::exception {
public:
    // `status`: the service's failure status, 0 when the failure is not a refused request.
    explicit GameHistoryException(QString message, int status = 0);
    const QString& message() const { return m_message; }
    int status() const { return m_status; }
    QString text() const { return QStringLiteral("GameHistoryException: ") + m_message; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    QString m_message;
    std::string m_what;
    int m_status = 0;
};

// One finished game of the player.
struct GameHistoryEntry {
    QString opponentName;
    std::optional<int> botLevel;
    QString category;
    QString timeControl;
    QString result;
    std::optional<int> ratingBefore;
    std::optional<int> ratingAfter;
    std::optional<int> ratingDelta;
    QString id; // the service's id of the game, to open it again

    // Throws nlohmann::json::type_error when a known key has a wrong type.
    static GameHistoryEntry fromJson(const nlohmann::ordered_json& object);
    bool operator==(const GameHistoryEntry&) const = default;
};

// The player's record against one opponent, read from the service's record. Throws
// nlohmann::json::type_error when a known key has a wrong type.
protocol::OpponentStats opponentStatsFromJson(const nlohmann::ordered_json& object);

// One finished game of the player with what a replay and its PGN need: the history entry, the
// moves (UCI, from the standard start), the result as "1-0", "0-1", "1/2-1/2" or "*", both
// players' names by colour, the end reason and the start and end times (ISO 8601, UTC).
struct GameRecord {
    GameHistoryEntry entry;
    QStringList moves;
    QString gameResult;
    QString whiteName;
    QString blackName;
    bool asWhite = true;
    QString endReason;
    QString startedAt;
    QString endedAt;

    // Throws nlohmann::json::type_error when a known key has a wrong type.
    static GameRecord fromJson(const nlohmann::ordered_json& object);
};

// Reads the signed-in player's recent games and per-opponent records.
class GameHistoryService {
public:
    explicit GameHistoryService(QString defaultApiBase = BuildConfig::apiBase());
    ~GameHistoryService();
    GameHistoryService(const GameHistoryService&) = delete;
    GameHistoryService& operator=(const GameHistoryService&) = delete;

    // Games asked for at a time.
    static constexpr int kPageSize = 20;

    // An empty base URL means the default service. The newest page, or with `before` (the id of
    // the last game already read) the page of older games after it; a page shorter than
    // kPageSize is the last.
    QCoro::Task<QList<GameHistoryEntry>> fetchGames(QString accessToken, QString baseUrl = {},
                                                    QString before = {});
    QCoro::Task<QList<protocol::OpponentStats>> fetchOpponents(QString accessToken,
                                                               QString baseUrl = {});
    // One game of the player by its id ("/api/v1/me/games/{id}").
    QCoro::Task<GameRecord> fetchGame(QString accessToken, QString gameId, QString baseUrl = {});
    void close();

private:
    std::shared_ptr<HttpClient> m_client;
    QString m_defaultApiBase;
};

} // namespace services
