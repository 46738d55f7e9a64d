/*
 * Fetches the signed-in player's game list, per-opponent records and single games from the game
 * service over HTTP, and turns the JSON records into GameHistoryEntry, GameRecord and
 * OpponentStats values. The two list calls build their URL with listUrl and hand the request to
 * fetchRecordList, whose failures reach failWithHistoryError and come out as GameHistoryException
 * with the status. fetchGame checks the status and parses the body itself. Parsing goes through
 * JsonRecordFields, so a missing or null key gives a default, while a present key of the wrong
 * type throws nlohmann's type_error. Every request uses the one shared HTTP client, which close
 * shuts.
 */
#include "services/game_history_service.h"

#include "core/api_headers.h"
#include "core/bounded_json.h"
#include "core/http_client.h"
#include "services/json_record_fields.h"
#include "services/record_list_fetch.h"

#include <QUrlQuery>

namespace services {

namespace fields = JsonRecordFields;

namespace {
// Named, not made inside co_await: GCC 12 destroys such a temporary twice.
const std::function<void(const QString&, int)> failWithHistoryError =
    [](const QString& message, int status) { throw GameHistoryException(message, status); };
} // namespace

namespace {

// Joins base and path and always adds `limit`; `before` is added only when non-empty, so the first
// page's URL carries no cursor at all.
QUrl listUrl(const QString& base, const char* path, const QString& before = {}) {
    QUrl url(base + QLatin1String(path));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("limit"), QString::number(GameHistoryService::kPageSize));
    if (!before.isEmpty())
        query.addQueryItem(QStringLiteral("before"),
                           QString::fromLatin1(QUrl::toPercentEncoding(before)));
    url.setQuery(query);
    return url;
}

} // namespace

// m_what is built from text() once, here, so what() can hand out a pointer that stays valid as
// long as the exception. This relies on m_message being declared before m_what, because text()
// reads m_message during this initialisation.
GameHistoryException::GameHistoryException(QString message, int status)
    : m_message(std::move(message)), m_what(text().toStdString()), m_status(status) {}

// A missing or null string field becomes an empty string, and a missing or null integer field
// stays nullopt. A present field of the wrong type throws, so a malformed record fails as a whole
// instead of being half read.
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
    entry.id = fields::string(object, "id").value_or(QString());
    // These keys are read only to check their type; "rated" is checked the same way, as a boolean.
    for (const char* key : {"id", "opponent_id", "color", "end_reason", "ended_at"})
        fields::expectString(object, key);
    fields::expectBoolean(object, "rated");
    return entry;
}

GameRecord GameRecord::fromJson(const nlohmann::ordered_json& object) {
    GameRecord record;
    record.entry = GameHistoryEntry::fromJson(object);
    // An absent or null `moves` gives an empty list. A value that is not an array makes get_ref
    // throw, and any element that is not a string makes get throw, both as nlohmann type errors.
    if (const auto moves = object.find("moves"); moves != object.end() && !moves->is_null()) {
        for (const auto& move : moves->get_ref<const nlohmann::ordered_json::array_t&>())
            record.moves << QString::fromStdString(move.get<std::string>());
    }
    // A missing result becomes "*", which is the PGN mark for an unknown result.
    record.gameResult = fields::string(object, "game_result").value_or(QStringLiteral("*"));
    // Only the exact value "black" makes this false, so a missing or unexpected colour counts as
    // playing White.
    record.asWhite =
        fields::string(object, "color").value_or(QStringLiteral("white")) != QLatin1String("black");
    // `white` and `black` are nested objects. If one is missing or null, or its `name` is missing
    // or null, that player's name is an empty string.
    const auto name = [&object](const char* side) {
        const auto found = object.find(side);
        if (found == object.end() || found->is_null()) return QString();
        return fields::string(*found, "name").value_or(QString());
    };
    record.whiteName = name("white");
    record.blackName = name("black");
    record.endReason = fields::string(object, "end_reason").value_or(QString());
    record.startedAt = fields::string(object, "started_at").value_or(QString());
    record.endedAt = fields::string(object, "ended_at").value_or(QString());
    return record;
}

// Each of the four counters and the delta sum defaults to 0 when absent. The key and the name
// default to empty strings.
protocol::OpponentStats opponentStatsFromJson(const nlohmann::ordered_json& object) {
    namespace k = protocol::opponent_keys;
    protocol::OpponentStats stats;
    stats.key = fields::string(object, k::kKey).value_or(QString()).toStdString();
    // The id is kept only as the number it stands for.
    if (const auto id = fields::string(object, k::kOpponentId)) {
        // For example "42" becomes 42. A text that toLongLong cannot read, such as "bot-3", leaves
        // opponentId at its default.
        bool ok = false;
        const qint64 number = id->toLongLong(&ok);
        if (ok) stats.opponentId = number;
    }
    stats.botLevel = fields::integer(object, k::kBotLevel);
    stats.opponentName = fields::string(object, k::kOpponentName).value_or(QString()).toStdString();
    stats.games = fields::integer(object, k::kGames).value_or(0);
    stats.wins = fields::integer(object, k::kWins).value_or(0);
    stats.losses = fields::integer(object, k::kLosses).value_or(0);
    stats.draws = fields::integer(object, k::kDraws).value_or(0);
    stats.ratingDeltaSum = fields::integer(object, k::kRatingDeltaSum).value_or(0);
    return stats;
}

// The client is held through a shared_ptr, so fetchGame can take its own reference to it and keep
// it for the length of a request.
GameHistoryService::GameHistoryService(QString defaultApiBase)
    : m_client(std::make_shared<NetworkHttpClient>()), m_defaultApiBase(std::move(defaultApiBase)) {
}

GameHistoryService::~GameHistoryService() = default;

QCoro::Task<GameRecord> GameHistoryService::fetchGame(QString accessToken, QString gameId,
                                                      QString baseUrl) {
    const QString base = baseUrl.isEmpty() ? m_defaultApiBase : baseUrl;
    // The id is percent-encoded so it stays one path segment: "a/b" is sent as "a%2Fb".
    const QUrl url(base + QStringLiteral("/api/v1/me/games/") +
                   QString::fromLatin1(QUrl::toPercentEncoding(gameId)));
    // A local copy of the pointer keeps the client alive across the co_await suspensions that
    // follow.
    const auto client = m_client;
    auto response = co_await client->get(url, ApiHeaders::json(accessToken));
    const int status = response->statusCode();
    // The body is read before the status check so that a refused request's message can include
    // what the service sent back.
    const QString body = co_await response->text();
    if (status != 200)
        throw GameHistoryException(
            QStringLiteral("me/games/{id} failed: %1 %2").arg(status).arg(body), status);
    const auto parsed = boundedjson::parse(body.toUtf8());
    // A body that does not parse, or that parses to something other than an object, throws with
    // status 0.
    if (!parsed || !parsed->is_object())
        throw GameHistoryException(QStringLiteral("me/games/{id} response is not an object"));
    // JSON type errors from fromJson are rethrown as GameHistoryException, so a caller of
    // fetchGame only has to catch one exception type.
    try {
        co_return GameRecord::fromJson(*parsed);
    } catch (const nlohmann::json::exception&) {
        throw GameHistoryException(QStringLiteral("me/games/{id} response has a wrong type"));
    }
}

// This shuts the client that all three fetch methods share.
void GameHistoryService::close() {
    m_client->close();
}

// The only200 and resultKey settings are interpreted by fetchRecordList. A type error thrown by
// GameHistoryEntry::fromJson is not caught here and leaves this task as nlohmann's own exception.
QCoro::Task<QList<GameHistoryEntry>>
GameHistoryService::fetchGames(QString accessToken, QString baseUrl, QString before) {
    RecordListRequest request;
    request.url =
        listUrl(baseUrl.isEmpty() ? m_defaultApiBase : baseUrl, "/api/v1/me/games", before);
    request.headers = ApiHeaders::json(accessToken);
    request.label = QStringLiteral("me/games");
    request.only200 = true;
    request.resultKey = "games";
    auto records = co_await fetchRecordList(m_client, std::move(request), failWithHistoryError);
    QList<GameHistoryEntry> games;
    for (const auto& record : records)
        games.append(GameHistoryEntry::fromJson(record));
    co_return games;
}

QCoro::Task<QList<protocol::OpponentStats>> GameHistoryService::fetchOpponents(QString accessToken,
                                                                               QString baseUrl) {
    RecordListRequest request;
    // No `before` is passed, so only a single request of kPageSize records is made.
    request.url = listUrl(baseUrl.isEmpty() ? m_defaultApiBase : baseUrl, "/api/v1/me/opponents");
    request.headers = ApiHeaders::json(accessToken);
    request.label = QStringLiteral("me/opponents");
    request.only200 = true;
    request.resultKey = "opponents";
    auto records = co_await fetchRecordList(m_client, std::move(request), failWithHistoryError);
    QList<protocol::OpponentStats> stats;
    for (const auto& record : records)
        stats.append(opponentStatsFromJson(record));
    co_return stats;
}

} // namespace services
