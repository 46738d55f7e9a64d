#include "game_store.h"

#include <QUuid>

namespace {

const std::vector<Migration>& gameMigrations() {
    static const std::vector<Migration> list = {
        {1,
         {QStringLiteral("CREATE TABLE games ("
                         "id TEXT PRIMARY KEY, "
                         "white_user_id BIGINT, black_user_id BIGINT, "
                         "white_bot_level INTEGER, black_bot_level INTEGER, "
                         "white_left_name TEXT, black_left_name TEXT, "
                         "white_rating_before INTEGER, white_rating_after INTEGER, "
                         "black_rating_before INTEGER, black_rating_after INTEGER, "
                         "time_control TEXT NOT NULL, category TEXT NOT NULL, "
                         "moves TEXT NOT NULL, result TEXT NOT NULL, end_reason TEXT NOT NULL, "
                         "rated INTEGER NOT NULL, "
                         "started_at BIGINT NOT NULL, ended_at BIGINT NOT NULL, "
                         "uploader_id BIGINT, client_game_id TEXT, "
                         "UNIQUE (uploader_id, client_game_id))"),
          QStringLiteral("CREATE INDEX games_by_white ON games (white_user_id, ended_at)"),
          QStringLiteral("CREATE INDEX games_by_black ON games (black_user_id, ended_at)")}},
    };
    return list;
}

template <typename T> QVariant optional(const std::optional<T>& v) {
    return v.has_value() ? QVariant::fromValue(v.value()) : QVariant();
}

std::optional<qint64> readId(const QVariant& v) {
    return v.isNull() ? std::nullopt : std::optional<qint64>(v.toLongLong());
}
std::optional<int> readInt(const QVariant& v) {
    return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
}

const QString selectGames = QStringLiteral(
    "SELECT g.id, g.white_user_id, g.black_user_id, g.white_bot_level, g.black_bot_level, "
    "COALESCE(wu.username, g.white_left_name), COALESCE(bu.username, g.black_left_name), "
    "g.white_rating_before, g.white_rating_after, g.black_rating_before, g.black_rating_after, "
    "g.time_control, g.category, g.moves, g.result, g.end_reason, g.rated, g.started_at, "
    "g.ended_at, g.client_game_id "
    "FROM games g LEFT JOIN users wu ON wu.id = g.white_user_id "
    "LEFT JOIN users bu ON bu.id = g.black_user_id ");

// Text columns are NOT NULL; a null QString would bind as NULL.
QString text(const QString& value) {
    return value.isNull() ? QStringLiteral("") : value;
}

QString sideName(const GameSide& side, const QString& stored) {
    if (side.botLevel) return QStringLiteral("Bot");
    return stored.isEmpty() ? GameStore::deletedPlayerName() : stored;
}

} // namespace

QString GameStore::deletedPlayerName() {
    return QStringLiteral("[deleted]");
}

GameStore::GameStore(Database& db) : m_db(db) {
    m_db.migrate(QStringLiteral("games"), gameMigrations());
}

QString GameStore::store(const FinishedGame& game) {
    const QString id =
        game.id.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : game.id;
    const bool upload = !game.clientGameId.isEmpty();
    QVariant uploader;
    if (upload)
        uploader = optional(game.white.userId.has_value() ? game.white.userId : game.black.userId);
    m_db.exec(
        QStringLiteral("INSERT INTO games (id, white_user_id, black_user_id, white_bot_level, "
                       "black_bot_level, white_rating_before, white_rating_after, "
                       "black_rating_before, black_rating_after, time_control, category, moves, "
                       "result, end_reason, rated, started_at, ended_at, uploader_id, "
                       "client_game_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                       "?, ?, ?)"),
        {id, optional(game.white.userId), optional(game.black.userId),
         optional(game.white.botLevel), optional(game.black.botLevel),
         optional(game.white.ratingBefore), optional(game.white.ratingAfter),
         optional(game.black.ratingBefore), optional(game.black.ratingAfter),
         text(game.timeControl), text(game.category), text(game.moves.join(QLatin1Char(' '))),
         text(game.result), text(game.endReason), game.rated ? 1 : 0,
         game.startedAt.toMSecsSinceEpoch(), game.endedAt.toMSecsSinceEpoch(), uploader,
         upload ? QVariant(game.clientGameId) : QVariant()});
    return id;
}

std::optional<QString> GameStore::findUpload(qint64 uploaderId, const QString& clientGameId) {
    const QVariant id = m_db.scalar(
        QStringLiteral("SELECT id FROM games WHERE uploader_id = ? AND client_game_id = ?"),
        {uploaderId, clientGameId});
    return id.isValid() ? std::optional<QString>(id.toString()) : std::nullopt;
}

namespace {

// A row of selectGames seen from `userId`'s side.
PlayerGame readPlayerGame(const QSqlQuery& q, qint64 userId) {
    PlayerGame row;
    FinishedGame& g = row.game;
    g.id = q.value(0).toString();
    g.white = {readId(q.value(1)), readInt(q.value(3)), readInt(q.value(7)), readInt(q.value(8))};
    g.black = {readId(q.value(2)), readInt(q.value(4)), readInt(q.value(9)), readInt(q.value(10))};
    g.timeControl = q.value(11).toString();
    g.category = q.value(12).toString();
    const QString moves = q.value(13).toString();
    g.moves = moves.isEmpty() ? QStringList() : moves.split(QLatin1Char(' '));
    g.result = q.value(14).toString();
    g.endReason = q.value(15).toString();
    g.rated = q.value(16).toInt() != 0;
    g.startedAt = QDateTime::fromMSecsSinceEpoch(q.value(17).toLongLong(), Qt::UTC);
    g.endedAt = QDateTime::fromMSecsSinceEpoch(q.value(18).toLongLong(), Qt::UTC);
    g.clientGameId = q.value(19).toString();
    row.asWhite = g.white.userId == userId;
    row.playerName = q.value(row.asWhite ? 5 : 6).toString();
    row.opponentName = row.asWhite ? sideName(g.black, q.value(6).toString())
                                   : sideName(g.white, q.value(5).toString());
    return row;
}

} // namespace

std::vector<PlayerGame> GameStore::gamesOf(qint64 userId, int limit, const QString& before) {
    QString where = QStringLiteral("WHERE (g.white_user_id = ? OR g.black_user_id = ?) ");
    QVariantList values{userId, userId};
    if (!before.isEmpty()) {
        // Older than the cursor game in the list's own order; a cursor that is not one of the
        // player's games matches nothing, so another player's game cannot be probed this way.
        where += QStringLiteral(
            "AND (g.ended_at, g.started_at, g.id) < (SELECT c.ended_at, c.started_at, c.id "
            "FROM games c WHERE c.id = ? AND (c.white_user_id = ? OR c.black_user_id = ?)) ");
        values << before << userId << userId;
    }
    values << limit;
    QSqlQuery q = m_db.exec(selectGames + where +
                                QStringLiteral("ORDER BY g.ended_at DESC, g.started_at DESC, "
                                               "g.id DESC LIMIT ?"),
                            values);
    std::vector<PlayerGame> list;
    while (q.next())
        list.push_back(readPlayerGame(q, userId));
    return list;
}

std::optional<PlayerGame> GameStore::gameOf(qint64 userId, const QString& id) {
    QSqlQuery q = m_db.exec(
        selectGames +
            QStringLiteral("WHERE g.id = ? AND (g.white_user_id = ? OR g.black_user_id = ?)"),
        {id, userId, userId});
    if (!q.next()) return std::nullopt;
    return readPlayerGame(q, userId);
}

qint64 GameStore::uploadCount(qint64 uploaderId) {
    return m_db
        .scalar(QStringLiteral("SELECT COUNT(*) FROM games WHERE uploader_id = ?"), {uploaderId})
        .toLongLong();
}

std::vector<protocol::OpponentStats> GameStore::opponentsOf(qint64 userId, int limit) {
    // One row per game from the player's side, then one per opponent: an account, a bot level,
    // or the name a deleted account left. Most recently met first, as in the history.
    const QString side =
        QStringLiteral("SELECT g.%2_user_id AS opp_id, g.%2_bot_level AS opp_bot, "
                       "CASE WHEN g.%2_user_id IS NULL AND g.%2_bot_level IS NULL "
                       "THEN COALESCE(NULLIF(g.%2_left_name, ''), ?) END AS opp_left, "
                       "CASE WHEN g.result = '%3' THEN 1 ELSE 0 END AS won, "
                       "CASE WHEN g.result = '%4' THEN 1 ELSE 0 END AS lost, "
                       "CASE WHEN g.result = '1/2-1/2' THEN 1 ELSE 0 END AS drawn, "
                       "CASE WHEN g.%1_rating_before IS NOT NULL AND g.%1_rating_after IS NOT NULL "
                       "THEN g.%1_rating_after - g.%1_rating_before ELSE 0 END AS delta, "
                       "g.ended_at, g.started_at FROM games g WHERE g.%1_user_id = ?");
    const QString sql =
        QStringLiteral(
            "SELECT s.opp_id, s.opp_bot, s.opp_left, u.username, COUNT(*), SUM(s.won), "
            "SUM(s.lost), SUM(s.drawn), SUM(s.delta) FROM (%1 UNION ALL %2) s "
            "LEFT JOIN users u ON u.id = s.opp_id GROUP BY s.opp_id, s.opp_bot, s.opp_left, "
            "u.username ORDER BY MAX(s.ended_at) DESC, MAX(s.started_at) DESC LIMIT ?")
            .arg(side.arg(QStringLiteral("white"), QStringLiteral("black"), QStringLiteral("1-0"),
                          QStringLiteral("0-1")),
                 side.arg(QStringLiteral("black"), QStringLiteral("white"), QStringLiteral("0-1"),
                          QStringLiteral("1-0")));
    QSqlQuery q = m_db.exec(sql, {deletedPlayerName(), userId, deletedPlayerName(), userId, limit});
    std::vector<protocol::OpponentStats> list;
    while (q.next()) {
        protocol::OpponentStats stats;
        stats.opponentId = readId(q.value(0));
        stats.botLevel = readInt(q.value(1));
        if (stats.opponentId) {
            stats.key = "user:" + std::to_string(*stats.opponentId);
            stats.opponentName = q.value(3).toString().toStdString();
        } else if (stats.botLevel) {
            stats.key = "bot:" + std::to_string(*stats.botLevel);
            stats.opponentName = "Bot";
        } else {
            stats.opponentName = q.value(2).toString().toStdString();
            stats.key = "name:" + stats.opponentName;
        }
        stats.games = q.value(4).toInt();
        stats.wins = q.value(5).toInt();
        stats.losses = q.value(6).toInt();
        stats.draws = q.value(7).toInt();
        stats.ratingDeltaSum = q.value(8).toInt();
        list.push_back(std::move(stats));
    }
    return list;
}

void GameStore::forgetPlayer(qint64 userId) {
    m_db.transaction([&] {
        // Games with nobody else left in them are this player's alone.
        m_db.exec(QStringLiteral("DELETE FROM games WHERE (white_user_id = ? AND black_user_id "
                                 "IS NULL) OR (black_user_id = ? AND white_user_id IS NULL)"),
                  {userId, userId});
        m_db.exec(QStringLiteral("UPDATE games SET white_user_id = NULL, white_left_name = ?, "
                                 "uploader_id = NULL WHERE white_user_id = ?"),
                  {deletedPlayerName(), userId});
        m_db.exec(QStringLiteral("UPDATE games SET black_user_id = NULL, black_left_name = ?, "
                                 "uploader_id = NULL WHERE black_user_id = ?"),
                  {deletedPlayerName(), userId});
    });
}
