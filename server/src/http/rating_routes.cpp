/*
 * Registers two JSON routes that run against a Storage handed in by routeStored: the caller's own
 * ratings per category, and a leaderboard for one category. Both build their arrays from the
 * rating store and round each rating and rd to one decimal. The ratings route authenticates first
 * and passes any refusal back unchanged. The leaderboard needs no caller, but it checks the
 * category and limit query items before reading anything.
 */
#include "rating_routes.h"

#include "api_support.h"
#include "game_service.h"
#include "stored_route.h"

#include <cmath>

namespace {

// Rounds to one decimal place for display. For example, 1512.346 × 10 = 15123.46, std::round gives
// 15123, and dividing by 10 gives 1512.3. Halves round away from zero, as std::round does.
double rounded(double value) {
    return std::round(value * 10.0) / 10.0;
}

} // namespace

void addRatingRoutes(GameService& service, HttpServer& http) {
    routeStored(http, service.storage(), "GET", QStringLiteral("/api/v1/me/ratings"),
                [&service](const ServiceRequest& request, Storage& storage) {
                    // Yields either the caller's Account or a finished ServiceResponse, such as a
                    // 401; the get_if below returns the latter as it is.
                    auto caller =
                        Api::authenticate(request, service.accessTokens(), storage.accounts);
                    if (auto* refused = std::get_if<ServiceResponse>(&caller)) return *refused;
                    const qint64 userId = std::get<Account>(caller).id;
                    Json ratings = Json::array();
                    // Each category entry also carries the caller's rank in it, looked up once per
                    // row.
                    for (const CategoryRating& r : storage.ratings.ratings(userId))
                        ratings.push_back({{"category", r.category.toStdString()},
                                           {"rating", rounded(r.value.rating)},
                                           {"rd", rounded(r.value.rd)},
                                           {"games_played", r.gamesPlayed},
                                           {"is_provisional", r.provisional()},
                                           {"rank", storage.ratings.rank(userId, r.category)}});
                    return ServiceResponse::json(200, Json{{"ratings", ratings}});
                });
    routeStored(http, service.storage(), "GET", QStringLiteral("/api/v1/leaderboard"),
                [](const ServiceRequest& request, Storage& storage) {
                    // Only an absent category item falls back to blitz; a value that is present is
                    // always checked below.
                    const QString category =
                        request.query.hasQueryItem(QStringLiteral("category"))
                            ? request.query.queryItemValue(QStringLiteral("category"))
                            : QStringLiteral("blitz");
                    if (!RatingStore::isCategory(category))
                        return Api::invalidField(
                            QStringLiteral("category"),
                            QStringLiteral("category must be bullet, blitz, rapid or classical."));
                    // Api::limit follows the same pattern: either the int to use or a ready
                    // refusal.
                    auto limit = Api::limit(request);
                    if (auto* refused = std::get_if<ServiceResponse>(&limit)) return *refused;
                    Json entries = Json::array();
                    // The user id is sent as a decimal string, as the session routes do for user
                    // ids.
                    for (const LeaderboardRow& row :
                         storage.ratings.leaderboard(category, std::get<int>(limit)))
                        entries.push_back({{"rank", row.rank},
                                           {"user_id", std::to_string(row.userId)},
                                           {"username", row.username.toStdString()},
                                           {"rating", rounded(row.rating.value.rating)},
                                           {"rd", rounded(row.rating.value.rd)},
                                           {"games_played", row.rating.gamesPlayed},
                                           {"is_provisional", row.rating.provisional()},
                                           {"is_guest", row.guest}});
                    return ServiceResponse::json(
                        200, Json{{"category", category.toStdString()}, {"entries", entries}});
                });
}
