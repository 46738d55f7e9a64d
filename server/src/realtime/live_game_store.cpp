/*
 * Keeps snapshots of games in progress in a live_games table, one row per game id, so they can be
 * read back after a restart. The constructor registers the table's creation as migration step 1.
 * save upserts a batch inside one transaction and remove deletes a single id. loadAll and load
 * both go through select, which reads the columns back by their position in its own SELECT list.
 * Each seat is stored as a uid column plus a bot-level column, and the move list as one
 * space-joined text.
 */
#include "realtime/live_game_store.h"

#include "store/database.h"

LiveGameStore::LiveGameStore(Database& db) : m_db(db) {
    // The migration set named "live_games" has a single step numbered 1 that creates the table.
    // Per the header, a failure here throws DatabaseError out of the constructor.
    m_db.migrate(QStringLiteral("live_games"),
                 {{1,
                   {QStringLiteral("CREATE TABLE live_games ("
                                   " id TEXT PRIMARY KEY,"
                                   " time_control TEXT NOT NULL,"
                                   " clock_scale DOUBLE PRECISION NOT NULL,"
                                   " white_uid TEXT NOT NULL,"
                                   " white_bot INTEGER NOT NULL,"
                                   " black_uid TEXT NOT NULL,"
                                   " black_bot INTEGER NOT NULL,"
                                   " moves TEXT NOT NULL,"
                                   " white_ms BIGINT NOT NULL,"
                                   " black_ms BIGINT NOT NULL,"
                                   " seq BIGINT NOT NULL,"
                                   " started_at BIGINT NOT NULL)")}}});
}

namespace {
// Never a null text: the column takes an empty list as "".
QString movesText(const LiveGameSnapshot& game) {
    // Example: the moves {"e2e4", "e7e5"} are stored as "e2e4 e7e5", and select splits that text
    // on spaces to get the list back.
    return game.moves.isEmpty() ? QStringLiteral("") : game.moves.join(QLatin1Char(' '));
}
} // namespace

// Each snapshot is upserted by id, and the ON CONFLICT branch overwrites every column except id. A
// game saved after each move therefore keeps exactly one row, holding its latest state.
void LiveGameStore::save(const std::vector<LiveGameSnapshot>& games) {
    m_db.transaction([&] {
        for (const LiveGameSnapshot& g : games) {
            // The values bind to the placeholders by position, so this list must stay in the
            // column order of the INSERT. Each seat contributes its uid and then its botLevel.
            m_db.exec(
                QStringLiteral("INSERT INTO live_games (id, time_control, clock_scale,"
                               " white_uid, white_bot, black_uid, black_bot, moves,"
                               " white_ms, black_ms, seq, started_at)"
                               " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
                               " ON CONFLICT (id) DO UPDATE SET"
                               " time_control = excluded.time_control,"
                               " clock_scale = excluded.clock_scale,"
                               " white_uid = excluded.white_uid, white_bot = excluded.white_bot,"
                               " black_uid = excluded.black_uid, black_bot = excluded.black_bot,"
                               " moves = excluded.moves, white_ms = excluded.white_ms,"
                               " black_ms = excluded.black_ms, seq = excluded.seq,"
                               " started_at = excluded.started_at"),
                {g.id, g.timeControl, g.clockScale, g.white.uid, g.white.botLevel, g.black.uid,
                 g.black.botLevel, movesText(g), g.whiteMs, g.blackMs, g.seq, g.startedAtMs});
        }
    });
}

void LiveGameStore::remove(const QString& id) {
    // Deleting an id that has no row changes nothing and raises no error here.
    m_db.exec(QStringLiteral("DELETE FROM live_games WHERE id = ?"), {id});
}

std::vector<LiveGameSnapshot> LiveGameStore::loadAll() {
    // With an empty condition and no values, select reads every row, in the order the database
    // returns them.
    return select({}, {});
}

std::optional<LiveGameSnapshot> LiveGameStore::load(const QString& id) {
    // id is the primary key, so at most one row comes back. An unknown id gives an empty vector
    // and then nullopt.
    std::vector<LiveGameSnapshot> games = select(QStringLiteral(" WHERE id = ?"), {id});
    if (games.empty()) return std::nullopt;
    return std::move(games.front());
}

// `where` is pasted verbatim after the FROM clause, so it must begin with a space, as " WHERE id =
// ?" does. `values` binds its placeholders.
std::vector<LiveGameSnapshot> LiveGameStore::select(const QString& where,
                                                    const QVariantList& values) {
    std::vector<LiveGameSnapshot> games;
    QSqlQuery row = m_db.exec(
        QStringLiteral(
            "SELECT id, time_control, clock_scale, white_uid, white_bot, black_uid, black_bot,"
            " moves, white_ms, black_ms, seq, started_at FROM live_games") +
            where,
        values);
    // The indexes 0 to 11 follow the order of the SELECT list above. Adding a column means
    // updating both the list and these reads together.
    while (row.next()) {
        LiveGameSnapshot g;
        g.id = row.value(0).toString();
        g.timeControl = row.value(1).toString();
        g.clockScale = row.value(2).toDouble();
        g.white = {row.value(3).toString(), row.value(4).toInt()};
        g.black = {row.value(5).toString(), row.value(6).toInt()};
        // SkipEmptyParts turns the "" stored for a game without moves back into an empty list,
        // rather than a list holding one empty move.
        g.moves = row.value(7).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        g.whiteMs = row.value(8).toLongLong();
        g.blackMs = row.value(9).toLongLong();
        g.seq = row.value(10).toLongLong();
        g.startedAtMs = row.value(11).toLongLong();
        games.push_back(std::move(g));
    }
    return games;
}
