#pragma once

#include "build_config.h"

#include <QList>
#include <QString>
#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>

class HttpClient;

namespace services {

class RatingException : public std::exception {
public:
    // `status`: the service's failure status, 0 when the failure is not a refused request.
    explicit RatingException(QString message, int status = 0);
    const QString& message() const { return m_message; }
    int status() const { return m_status; }
    QString text() const { return QStringLiteral("RatingException: ") + m_message; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    QString m_message;
    std::string m_what;
    int m_status = 0;
};

// The player's rating in one category ("bullet", "blitz", "rapid", "classical").
struct UserRating {
    QString category;
    double rating = 1500;
    int gamesPlayed = 0;
    bool isProvisional = true;
    int rank = 0; // 0 or less: unranked

    // Throws nlohmann::json::type_error when a present key has a wrong type.
    static UserRating fromJson(const nlohmann::ordered_json& object);
    bool operator==(const UserRating&) const = default;
};

struct LeaderboardEntry {
    int rank = 0;
    QString username;
    double rating = 0;
    int gamesPlayed = 0;
    bool isProvisional = false;
    bool isGuest = false;

    static LeaderboardEntry fromJson(const nlohmann::ordered_json& object);
    bool operator==(const LeaderboardEntry&) const = default;
};

// Reads the player's ratings and the public leaderboard. Holds an HTTP client of its own until
// close().
class RatingService {
public:
    explicit RatingService(QString defaultApiBase = BuildConfig::apiBase());
    ~RatingService();
    RatingService(const RatingService&) = delete;
    RatingService& operator=(const RatingService&) = delete;

    QCoro::Task<QList<UserRating>> fetchMyRatings(QString accessToken,
                                                  std::optional<QString> apiBase = std::nullopt);
    // `baseUrl` is used as given; the leaderboard is the blitz one.
    QCoro::Task<QList<LeaderboardEntry>> fetchLeaderboard(QString baseUrl, int limit);
    void close();

    static QString categoryForTimeControl(const QString& timeControl);

private:
    std::shared_ptr<HttpClient> m_client;
    QString m_defaultApiBase;
};

} // namespace services
