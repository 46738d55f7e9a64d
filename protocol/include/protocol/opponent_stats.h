#pragma once

// One account's record against one opponent, as the service lists them ("/api/v1/me/opponents")
// and the client reads them: the record and its keys on the wire, written once for both. Plain
// C++ and nlohmann::json, no Qt.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace protocol {

struct OpponentStats {
    std::string key; // "user:<id>", "bot:<level>" or "name:<name>"
    std::optional<long long> opponentId;
    std::optional<int> botLevel;
    std::string opponentName; // username, "Bot", or the name a deleted account left
    int games = 0;
    int wins = 0;
    int losses = 0;
    int draws = 0;
    int ratingDeltaSum = 0;

    bool operator==(const OpponentStats&) const = default;
};

// The record's keys. The opponent's id goes as a string (ids are 64-bit); a missing id or bot
// level as null.
namespace opponent_keys {
inline constexpr char kKey[] = "opponent_key";
inline constexpr char kOpponentId[] = "opponent_id";
inline constexpr char kOpponentName[] = "opponent_name";
inline constexpr char kBotLevel[] = "bot_level";
inline constexpr char kGames[] = "games";
inline constexpr char kWins[] = "wins";
inline constexpr char kLosses[] = "losses";
inline constexpr char kDraws[] = "draws";
inline constexpr char kRatingDeltaSum[] = "rating_delta_sum";
} // namespace opponent_keys

// The record as the service writes it, keys in this order.
inline nlohmann::ordered_json toJson(const OpponentStats& stats) {
    using Json = nlohmann::ordered_json;
    namespace k = opponent_keys;
    return Json{{k::kKey, stats.key},
                {k::kOpponentId,
                 stats.opponentId ? Json(std::to_string(*stats.opponentId)) : Json(nullptr)},
                {k::kOpponentName, stats.opponentName},
                {k::kBotLevel, stats.botLevel ? Json(*stats.botLevel) : Json(nullptr)},
                {k::kGames, stats.games},
                {k::kWins, stats.wins},
                {k::kLosses, stats.losses},
                {k::kDraws, stats.draws},
                {k::kRatingDeltaSum, stats.ratingDeltaSum}};
}

} // namespace protocol
