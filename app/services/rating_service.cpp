/*
 * Fetches the signed-in user's ratings and a leaderboard through fetchRecordList, turning each
 * returned record into a UserRating or LeaderboardEntry. A failed fetch reaches the caller as a
 * RatingException thrown by failWithRatingError. Both fetches share one HTTP client, which close
 * shuts.
 */
#include "services/rating_service.h"

#include "core/api_headers.h"
#include "core/http_client.h"
#include "protocol/match_terms.h"
#include "services/json_record_fields.h"
#include "services/record_list_fetch.h"

#include <QUrlQuery>

namespace services {

namespace fields = JsonRecordFields;

namespace {
// Named, not made inside co_await: GCC 12 destroys such a temporary twice.
const std::function<void(const QString&, int)> failWithRatingError =
    [](const QString& message, int status) { throw RatingException(message, status); };
} // namespace

// m_what keeps text() as a std::string, made once here from the stored message.
RatingException::RatingException(QString message, int status)
    : m_message(std::move(message)), m_what(text().toStdString()), m_status(status) {}

// Absent fields fall back to a provisional 1500 with no games and rank 0, so a sparse record still
// yields a usable rating. "rd" is only passed to expectNumber and is never stored.
UserRating UserRating::fromJson(const nlohmann::ordered_json& object) {
    UserRating rating;
    rating.category = fields::string(object, "category").value_or(QString());
    rating.rating = fields::real(object, "rating").value_or(1500);
    rating.gamesPlayed = fields::integer(object, "games_played").value_or(0);
    rating.isProvisional = fields::boolean(object, "is_provisional").value_or(true);
    rating.rank = fields::integer(object, "rank").value_or(0);
    fields::expectNumber(object, "rd");
    return rating;
}

// Absent fields read as zero, empty or false; unlike UserRating, a missing rating gives 0 and not
// 1500. "user_id" is passed to expectString but not kept.
LeaderboardEntry LeaderboardEntry::fromJson(const nlohmann::ordered_json& object) {
    LeaderboardEntry entry;
    entry.rank = fields::integer(object, "rank").value_or(0);
    entry.username = fields::string(object, "username").value_or(QString());
    entry.rating = fields::real(object, "rating").value_or(0);
    entry.gamesPlayed = fields::integer(object, "games_played").value_or(0);
    entry.isProvisional = fields::boolean(object, "is_provisional").value_or(false);
    entry.isGuest = fields::boolean(object, "is_guest").value_or(false);
    fields::expectString(object, "user_id");
    return entry;
}

RatingService::RatingService(QString defaultApiBase)
    : m_client(std::make_shared<NetworkHttpClient>()), m_defaultApiBase(std::move(defaultApiBase)) {
}

RatingService::~RatingService() = default;

void RatingService::close() {
    m_client->close();
}

QCoro::Task<QList<UserRating>> RatingService::fetchMyRatings(QString accessToken,
                                                             std::optional<QString> apiBase) {
    RecordListRequest request;
    // An apiBase given to this call replaces the one given at construction, for this request only.
    request.url = QUrl(apiBase.value_or(m_defaultApiBase) + QStringLiteral("/api/v1/me/ratings"));
    request.headers = ApiHeaders::auth(accessToken);
    request.label = QStringLiteral("me/ratings");
    request.resultKey = "ratings";
    auto records = co_await fetchRecordList(m_client, std::move(request), failWithRatingError);
    QList<UserRating> ratings;
    for (const auto& record : records)
        ratings.append(UserRating::fromJson(record));
    co_return ratings;
}

// The category is fixed to blitz, and limit is sent exactly as given, with no bounds applied here.
QCoro::Task<QList<LeaderboardEntry>> RatingService::fetchLeaderboard(QString baseUrl, int limit) {
    QUrl url(baseUrl + QStringLiteral("/api/v1/leaderboard"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("category"), QStringLiteral("blitz"));
    query.addQueryItem(QStringLiteral("limit"), QString::number(limit));
    url.setQuery(query);
    RecordListRequest request;
    request.url = url;
    request.headers = ApiHeaders::json();
    request.label = QStringLiteral("leaderboard");
    request.resultKey = "entries";
    auto records = co_await fetchRecordList(m_client, std::move(request), failWithRatingError);
    QList<LeaderboardEntry> entries;
    for (const auto& record : records)
        entries.append(LeaderboardEntry::fromJson(record));
    co_return entries;
}

// Only the minutes before the first '+' count. "5+3" gives 5 and " 10 + 0" gives 10, while "",
// "abc" or "+2" fail toInt and fall back to 3 minutes before protocol::ratingCategory maps them.
QString RatingService::categoryForTimeControl(const QString& timeControl) {
    bool ok = false;
    int minutes = timeControl.section(u'+', 0, 0).trimmed().toInt(&ok);
    if (!ok) minutes = 3;
    return QString::fromLatin1(protocol::ratingCategory(minutes));
}

} // namespace services
