#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

namespace services {

// A stored or uploaded draft object that does not have the expected shape.
class OfflineGameDraftFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A point in time to the microsecond, as the drafts keep it.
using OfflineTimestamp = std::chrono::sys_time<std::chrono::microseconds>;
inline OfflineTimestamp offlineTimestampNow() {
    return std::chrono::floor<std::chrono::microseconds>(std::chrono::system_clock::now());
}

// One finished game against the offline bot, as it waits in the upload queue. Its JSON form is
// both the stored queue entry and the upload body.
struct OfflineGameDraft {
    QString clientGameId;
    int botLevel = 0;
    QStringList moves; // UCI long algebraic, from the standard starting position
    OfflineTimestamp startedAt;
    OfflineTimestamp endedAt;
    std::optional<QString> endReason; // "checkmate", "stalemate", "draw", "resignation"

    // Keys in the order client_game_id, bot_level, moves, started_at, ended_at, end_reason;
    // timestamps in UTC; end_reason left out when absent.
    nlohmann::ordered_json toJson() const;
    // Throws OfflineGameDraftFormatError on any other shape.
    static OfflineGameDraft fromJson(const nlohmann::ordered_json& object);

    bool operator==(const OfflineGameDraft& other) const;
};

size_t qHash(const OfflineGameDraft& draft, size_t seed = 0);

// A new client game id: a random UUID version 4 in its 36-character lower-case text form.
QString newOfflineClientGameId();

// The time in UTC: "2024-03-05T14:07:09.120Z", or "2024-03-05T14:07:09.120456Z" when the
// microsecond part is not zero.
QString offlineTimestampText(OfflineTimestamp time);
// An ISO 8601 date-time; with "Z" or an offset it is UTC, without one local time. Nothing when
// the text is not such a date-time.
std::optional<OfflineTimestamp> parseOfflineTimestamp(const QString& text);

} // namespace services
