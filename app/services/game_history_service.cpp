#include "services/game_history_service.h"

#include "core/api_headers.h"
#include "core/http_client.h"
#include "services/json_record_fields.h"
#include "services/record_list_fetch.h"

#include <QUrlQuery>

namespace services {

namespace fields = JsonRecordFields;

namespace {
// Named, not made inside co_await: GCC 12 destroys such a temporary twice.
const std::function<void(const QString&, int)> failWith = [](const QString& message, int status) {
    throw GameHistoryException(message, status);
};
} // namespace

namespace {

QUrl listUrl(const QString& base, const char* path) {
    QUrl url(base + QLatin1String(path));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("limit"), QStringLiteral("20"));
    url.setQuery(query);
    return url;
}

} // namespace

GameHistoryException::GameHistoryException(QString message, int status)
    : m_message(std::move(message)), m_what(text().toStdString()), m_status(status) {}

GameHistoryEntry GameHistoryEntry::fromJson(const nlohmann::ordered_json& object) {
    GameHistoryEntry entry;
    entry.opponentName = fields::string(object, "opponent_name").value_or(QString());
    entry.botLevel = fields::integer(object, "bot_level");
    entry.category = fields::string(object, "category").value_or(QString());
    entry.timeControl = fields::string(object, "time_control").value_or(QString());
    entry.result = fields::string(object, "result").value_or(QString());
    entry.ratingBefore = fields::integer(object, "rating_before");
    entry.ratingAfter = fields::integer(object, "rating_after");
    entry.ratingDelta = fields::integer(object, "rating_delta");
    for (const char* key : {"id", "opponent_id", "color", "end_reason", "ended_at"})
        fields::expectString(object, key);
    fields::expectBoolean(object, "rated");
    return entry;
}

OpponentHistoryStats OpponentHistoryStats::fromJson(const nlohmann::ordered_json& object) {
    OpponentHistoryStats stats;
    stats.opponentName = fields::string(object, "opponent_name").value_or(QString());
    stats.games = fields::integer(object, "games").value_or(0);
    stats.wins = fields::integer(object, "wins").value_or(0);
    stats.losses = fields::integer(object, "losses").value_or(0);
    stats.draws = fields::integer(object, "draws").value_or(0);
    stats.ratingDeltaSum = fields::integer(object, "rating_delta_sum").value_or(0);
    fields::expectString(object, "opponent_key");
    fields::expectString(object, "opponent_id");
    fields::expectNumber(object, "bot_level");
    return stats;
}

GameHistoryService::GameHistoryService(QString defaultApiBase)
    : m_client(std::make_shared<NetworkHttpClient>()), m_defaultApiBase(std::move(defaultApiBase)) {
}

GameHistoryService::~GameHistoryService() = default;

void GameHistoryService::close() {
    m_client->close();
}

QCoro::Task<QList<GameHistoryEntry>> GameHistoryService::fetchGames(QString accessToken,
                                                                    QString baseUrl) {
    RecordListRequest request;
    request.url = listUrl(baseUrl.isEmpty() ? m_defaultApiBase : baseUrl, "/api/v1/me/games");
    request.headers = ApiHeaders::json(accessToken);
    request.label = QStringLiteral("me/games");
    request.only200 = true;
    request.resultKey = "games";
    auto records = co_await fetchRecordList(m_client, std::move(request), failWith);
    QList<GameHistoryEntry> games;
    for (const auto& record : records)
        games.append(GameHistoryEntry::fromJson(record));
    co_return games;
}

QCoro::Task<QList<OpponentHistoryStats>> GameHistoryService::fetchOpponents(QString accessToken,
                                                                            QString baseUrl) {
    RecordListRequest request;
    request.url = listUrl(baseUrl.isEmpty() ? m_defaultApiBase : baseUrl, "/api/v1/me/opponents");
    request.headers = ApiHeaders::json(accessToken);
    request.label = QStringLiteral("me/opponents");
    request.only200 = true;
    request.resultKey = "opponents";
    auto records = co_await fetchRecordList(m_client, std::move(request), failWith);
    QList<OpponentHistoryStats> stats;
    for (const auto& record : records)
        stats.append(OpponentHistoryStats::fromJson(record));
    co_return stats;
}

} // namespace services
