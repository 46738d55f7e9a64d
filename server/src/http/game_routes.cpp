/*
 * Game-history routes: upload of finished offline games, a paged list of the caller's games, one
 * game in full, and the caller's opponents. Every route runs on a storage thread through
 * routeStored and authenticates first. historyEntry turns a stored PlayerGame into JSON from the
 * caller's side, and gameRecord extends that entry with the moves and both sides. An upload goes
 * through readOfflineGame and then storeUpload's locked transaction, with a second duplicate check
 * when the database reports DuplicateKey.
 */
#include "game_routes.h"

#include "api_support.h"
#include "game_service.h"
#include "offline_game_check.h"
#include "stored_route.h"

namespace {

// An empty optional becomes JSON null rather than a missing key, so every entry has the same keys.
Json nullable(const std::optional<int>& v) {
    return v ? Json(*v) : Json(nullptr);
}

// "win", "loss" or "draw" from the player's side; the stored text for anything else.
std::string resultFor(const PlayerGame& row) {
    // A draw needs no colour. "1-0" is a win as white and a loss as black; any other text, such as
    // "*", is passed through unchanged.
    const QString& result = row.game.result;
    if (result == QLatin1String("1/2-1/2")) return "draw";
    if (result == QLatin1String("1-0")) return row.asWhite ? "win" : "loss";
    if (result == QLatin1String("0-1")) return row.asWhite ? "loss" : "win";
    return result.toStdString();
}

Json historyEntry(const PlayerGame& row) {
    // asWhite decides which stored side is the caller's and which is the opponent's.
    const GameSide& me = row.asWhite ? row.game.white : row.game.black;
    const GameSide& them = row.asWhite ? row.game.black : row.game.white;
    Json delta = nullptr;
    // The delta needs both ratings: 1500 before and 1512 after give 12, and a missing value on
    // either side leaves null.
    if (me.ratingBefore && me.ratingAfter) delta = *me.ratingAfter - *me.ratingBefore;
    // Ids are sent as strings, and a side without a userId gives null.
    return Json{{"id", row.game.id.toStdString()},
                {"opponent_name", row.opponentName.toStdString()},
                {"opponent_id", them.userId ? Json(std::to_string(*them.userId)) : Json(nullptr)},
                {"bot_level", nullable(them.botLevel)},
                {"color", row.asWhite ? "white" : "black"},
                {"category", row.game.category.toStdString()},
                {"time_control", row.game.timeControl.toStdString()},
                {"result", resultFor(row)},
                {"end_reason", row.game.endReason.isEmpty()
                                   ? Json(nullptr)
                                   : Json(row.game.endReason.toStdString())},
                {"ended_at", Api::isoUtc(row.game.endedAt)},
                {"rated", row.game.rated},
                {"rating_before", nullable(me.ratingBefore)},
                {"rating_after", nullable(me.ratingAfter)},
                {"rating_delta", delta}};
}

// Describes one side by colour for the full record, with the same null rules as the history entry.
Json sideEntry(const GameSide& side, const QString& name) {
    return Json{{"name", name.toStdString()},
                {"id", side.userId ? Json(std::to_string(*side.userId)) : Json(nullptr)},
                {"bot_level", nullable(side.botLevel)},
                {"rating_before", nullable(side.ratingBefore)},
                {"rating_after", nullable(side.ratingAfter)}};
}

// The history entry with what a replay and a PGN of the game need besides: the moves (UCI,
// from the standard start position), the result as "1-0", "0-1", "1/2-1/2" or "*", the start
// time and both sides by colour.
Json gameRecord(const PlayerGame& row) {
    // The full record keeps every history key and adds the keys below.
    Json record = historyEntry(row);
    Json moves = Json::array();
    for (const QString& move : row.game.moves)
        moves.push_back(move.toStdString());
    record["moves"] = std::move(moves);
    // game_result is the stored text, whereas result above is seen from the caller's side.
    record["game_result"] = row.game.result.toStdString();
    record["started_at"] = Api::isoUtc(row.game.startedAt);
    // The caller's own name goes to its own colour, and the opponent's name to the other.
    record["white"] = sideEntry(row.game.white, row.asWhite ? row.playerName : row.opponentName);
    record["black"] = sideEntry(row.game.black, row.asWhite ? row.opponentName : row.playerName);
    return record;
}

// New and repeated uploads both answer 200; the duplicate flag tells them apart.
ServiceResponse uploadAnswer(const QString& id, const QString& clientGameId, bool duplicate) {
    return ServiceResponse::json(200, Json{{"id", id.toStdString()},
                                           {"client_game_id", clientGameId.toStdString()},
                                           {"duplicate", duplicate}});
}

// A game already stored is answered as a duplicate whatever the quotas; a new one counts
// against the account's games in all (403 beyond it) and per day (429 with "Retry-After").
ServiceResponse storeUpload(const ServiceLimits& limits, Storage& storage, qint64 userId,
                            const FinishedGame& finished) {
    // The order is: lock, duplicate check, total quota, daily quota, store. Because duplicates are
    // checked first, a retried upload still succeeds once a quota is full.
    return storage.db.transaction([&] {
        // Two uploads of one account on two connections count one after the other.
        storage.accounts.lock(userId);
        if (auto id = storage.games.findUpload(userId, finished.clientGameId))
            return uploadAnswer(*id, finished.clientGameId, true);
        // With a limit of 100 and 100 games already stored, the next new game gets 403, with no
        // Retry-After.
        if (storage.games.uploadCount(userId) >= limits.offlineGamesInAll)
            return ServiceResponse::error(
                403, QStringLiteral("offline_limit_reached"),
                QStringLiteral("This account keeps as many offline games as it may."));
        // One `now` serves both the daily check and the recorded upload time, so the two agree.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // A non-empty result is the wait in milliseconds; tooManyRequests turns it into whole
        // seconds of Retry-After.
        if (const auto wait =
                storage.offlineUploads.waitBeforeNext(userId, limits.offlineGamesPerDay, now))
            return Api::tooManyRequests(
                QStringLiteral("offline_quota"),
                QStringLiteral("Too many offline games uploaded today; try again later."),
                std::chrono::milliseconds(*wait));
        // The game and its upload record are written in the same transaction.
        const QString id = storage.games.store(finished);
        storage.offlineUploads.add(userId, now);
        return uploadAnswer(id, finished.clientGameId, false);
    });
}

ServiceResponse uploadOffline(const GameService& service, Storage& storage,
                              const ServiceRequest& request) {
    auto caller = Api::authenticate(request, service.accessTokens(), storage.accounts);
    if (auto* refused = std::get_if<ServiceResponse>(&caller)) return *refused;
    const qint64 userId = std::get<Account>(caller).id;
    auto body = Api::objectBody(request);
    if (auto* refused = std::get_if<ServiceResponse>(&body)) return *refused;
    // readOfflineGame either builds the FinishedGame for this user or returns the response that
    // refuses the body.
    auto game = readOfflineGame(std::get<Json>(body), userId);
    if (auto* refused = std::get_if<ServiceResponse>(&game)) return *refused;
    const FinishedGame& finished = std::get<FinishedGame>(game);
    try {
        // A DuplicateKey raised inside the transaction lands in the handler below.
        return storeUpload(service.limits(), storage, userId, finished);
    } catch (const DuplicateKey&) {
        // The same game stored at this moment on another connection to the same database.
        if (auto id = storage.games.findUpload(userId, finished.clientGameId))
            return uploadAnswer(*id, finished.clientGameId, true);
        // When no matching upload is found, the key clash had some other cause, so the exception
        // is rethrown.
        throw;
    }
}

} // namespace

void addGameRoutes(GameService& service, HttpServer& http) {
    StoragePool& pool = service.storage();
    routeStored(http, pool, "POST", QStringLiteral("/api/v1/me/games/offline"),
                [&service](const ServiceRequest& request, Storage& storage) {
                    return uploadOffline(service, storage, request);
                });
    routeStored(
        http, pool, "GET", QStringLiteral("/api/v1/me/games"),
        [&service](const ServiceRequest& request, Storage& storage) {
            auto caller = Api::authenticate(request, service.accessTokens(), storage.accounts);
            if (auto* refused = std::get_if<ServiceResponse>(&caller)) return *refused;
            auto limit = Api::limit(request);
            if (auto* refused = std::get_if<ServiceResponse>(&limit)) return *refused;
            // "before": the id of the last game of the page already read.
            const QString before = request.query.queryItemValue(QStringLiteral("before"));
            if (before.size() > 64)
                return Api::invalidField(QStringLiteral("before"),
                                         QStringLiteral("before must be the id of a game."));
            Json games = Json::array();
            // gamesOf returns at most `limit` rows for the caller.
            for (const PlayerGame& row :
                 storage.games.gamesOf(std::get<Account>(caller).id, std::get<int>(limit), before))
                games.push_back(historyEntry(row));
            return ServiceResponse::json(200, Json{{"games", games}});
        });
    // Another player's game is answered as no game at all, so that ids cannot be probed.
    routeStored(http, pool, "GET", QStringLiteral("/api/v1/me/games/{}"),
                [&service](const ServiceRequest& request, Storage& storage) {
                    auto caller =
                        Api::authenticate(request, service.accessTokens(), storage.accounts);
                    if (auto* refused = std::get_if<ServiceResponse>(&caller)) return *refused;
                    // The lookup is keyed on both the caller's id and the path id, so another
                    // player's game finds no row.
                    const auto row =
                        storage.games.gameOf(std::get<Account>(caller).id, request.pathArgument);
                    if (!row)
                        return ServiceResponse::error(404, QStringLiteral("not_found"),
                                                      QStringLiteral("No such game."));
                    return ServiceResponse::json(200, gameRecord(*row));
                });
    routeStored(http, pool, "GET", QStringLiteral("/api/v1/me/opponents"),
                [&service](const ServiceRequest& request, Storage& storage) {
                    auto caller =
                        Api::authenticate(request, service.accessTokens(), storage.accounts);
                    if (auto* refused = std::get_if<ServiceResponse>(&caller)) return *refused;
                    auto limit = Api::limit(request);
                    if (auto* refused = std::get_if<ServiceResponse>(&limit)) return *refused;
                    Json opponents = Json::array();
                    // At most `limit` opponents are listed, each converted with protocol::toJson.
                    for (const protocol::OpponentStats& stats : storage.games.opponentsOf(
                             std::get<Account>(caller).id, std::get<int>(limit)))
                        opponents.push_back(protocol::toJson(stats));
                    return ServiceResponse::json(200, Json{{"opponents", opponents}});
                });
}
