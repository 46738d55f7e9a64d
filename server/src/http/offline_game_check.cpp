/*
 * Checks an uploaded offline bot game field by field in a fixed order. The first problem found
 * comes back as a 400 invalid_game body naming the field; otherwise the result is a FinishedGame
 * ready to store. The moves are replayed on a chess::Game from the start, and resultFor checks the
 * stated end reason against that final board. The uploader is stored as White and the bot as Black
 * at the given level, the result is from White's side, and the game is stored unrated.
 */
#include "offline_game_check.h"

#include <QRegularExpression>
#include <chess/game.h>
#include <limits>

namespace {

constexpr qint64 maxClockAheadSeconds = 5 * 60;

ServiceResponse problem(const char* field, const std::string& message) {
    return ServiceResponse::json(
        400, Json{{"error", "invalid_game"}, {"field", field}, {"message", message}});
}

// An absent, non-string or unparsable value gives nullopt. A valid time is converted to UTC, so
// times given with different offsets compare as instants in the checks below.
std::optional<QDateTime> timestamp(const Json& draft, const char* name) {
    const auto it = draft.find(name);
    if (it == draft.end() || !it->is_string()) return std::nullopt;
    const QDateTime time =
        QDateTime::fromString(QString::fromStdString(it->get<std::string>()), Qt::ISODateWithMs);
    return time.isValid() ? std::optional<QDateTime>(time.toUTC()) : std::nullopt;
}

// The result from White's side (the player's) that the final position and the stated reason
// give; nullopt when they contradict each other.
std::optional<QString> resultFor(const chess::Game& game, const QString& reason) {
    const chess::GameStatus status = game.status();
    // Checkmate with White to move means White was mated, giving 0-1; any other checkmate gives
    // 1-0.
    const bool whiteMated =
        status == chess::GameStatus::Checkmate && game.sideToMove() == chess::Color::White;
    const QString mateResult = whiteMated ? QStringLiteral("0-1") : QStringLiteral("1-0");
    // Any finished status other than checkmate counts as drawn, stalemate included.
    const bool drawn =
        status != chess::GameStatus::Ongoing && status != chess::GameStatus::Checkmate;
    if (reason == QLatin1String("checkmate"))
        return status == chess::GameStatus::Checkmate ? std::optional(mateResult) : std::nullopt;
    if (reason == QLatin1String("stalemate"))
        return status == chess::GameStatus::Stalemate ? std::optional(QStringLiteral("1/2-1/2"))
                                                      : std::nullopt;
    // "draw" excludes stalemate, which has its own reason.
    if (reason == QLatin1String("draw"))
        return drawn && status != chess::GameStatus::Stalemate
                   ? std::optional(QStringLiteral("1/2-1/2"))
                   : std::nullopt;
    // Resignation is accepted only while the board is still in play, and is recorded as 0-1.
    if (reason == QLatin1String("resignation"))
        return status == chess::GameStatus::Ongoing ? std::optional(QStringLiteral("0-1"))
                                                    : std::nullopt;
    // No reason given: whatever the board says.
    if (status == chess::GameStatus::Checkmate) return mateResult;
    // With no reason and an unfinished board, the result is "*".
    return drawn ? QStringLiteral("1/2-1/2") : QStringLiteral("*");
}

} // namespace

std::variant<FinishedGame, ServiceResponse> readOfflineGame(const Json& draft, qint64 userId) {
    // One per thread: uploads are read on the storage threads, and a QRegularExpression is only
    // reentrant.
    static thread_local const QRegularExpression uuid(QStringLiteral(
        "^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    FinishedGame game;

    const auto id = draft.find("client_game_id");
    if (id == draft.end() || !id->is_string() ||
        !uuid.match(QString::fromStdString(id->get<std::string>())).hasMatch())
        return problem("client_game_id", "client_game_id must be a UUID string.");
    // Stored in lower case, so the upper- and lower-case spellings of one UUID give the same id.
    game.clientGameId = QString::fromStdString(id->get<std::string>()).toLower();

    const auto level = draft.find("bot_level");
    // Must be a JSON integer within int range; 3.0 is refused because it parses as a floating
    // number.
    if (level == draft.end() || !level->is_number_integer() ||
        *level < std::numeric_limits<int>::min() || *level > std::numeric_limits<int>::max())
        return problem("bot_level", "bot_level must be an integer.");

    const auto moves = draft.find("moves");
    if (moves == draft.end() || !moves->is_array())
        return problem("moves", "moves must be an array of UCI moves.");
    chess::Game board;
    // Moves are numbered from 1 in messages. The first bad move stops the check, so the same
    // upload always gets the same message.
    for (size_t i = 0; i < moves->size(); ++i) {
        const Json& move = (*moves)[i];
        if (!move.is_string())
            return problem("moves", "move " + std::to_string(i + 1) + " is not a string.");
        if (!board.makeMove(move.get<std::string>()))
            return problem("moves", "move " + std::to_string(i + 1) + " (" +
                                        move.get<std::string>() + ") is not legal.");
        game.moves.append(QString::fromStdString(move.get<std::string>()));
    }

    const auto started = timestamp(draft, "started_at");
    if (!started) return problem("started_at", "started_at must be an ISO 8601 date-time.");
    const auto ended = timestamp(draft, "ended_at");
    if (!ended) return problem("ended_at", "ended_at must be an ISO 8601 date-time.");
    // Equal start and end times are accepted.
    if (*ended < *started) return problem("ended_at", "ended_at is before started_at.");
    // A device clock may run a little fast; a game from further ahead is not from this device's
    // past, and would stay at the top of the history for good.
    if (*ended > QDateTime::currentDateTimeUtc().addSecs(maxClockAheadSeconds))
        return problem("ended_at", "ended_at is in the future.");

    QString reason;
    // A null end_reason counts as missing and leaves reason empty, so the board alone decides.
    if (const auto it = draft.find("end_reason"); it != draft.end() && !it->is_null()) {
        if (!it->is_string()) return problem("end_reason", "end_reason must be a string.");
        reason = QString::fromStdString(it->get<std::string>());
        static const QStringList known = {QStringLiteral("checkmate"), QStringLiteral("stalemate"),
                                          QStringLiteral("draw"), QStringLiteral("resignation")};
        if (!known.contains(reason))
            return problem("end_reason",
                           "end_reason must be checkmate, stalemate, draw or resignation.");
    }
    // A reason of "checkmate" whose moves end in an ongoing position gives nullopt here and is
    // refused.
    const auto result = resultFor(board, reason);
    if (!result) return problem("end_reason", "end_reason does not fit the final position.");

    game.white.userId = userId;
    game.black.botLevel = level->get<int>();
    game.result = *result;
    game.endReason = reason;
    game.rated = false;
    game.startedAt = *started;
    game.endedAt = *ended;
    return game;
}
