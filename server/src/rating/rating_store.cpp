/*
 * Stores Glicko-2 ratings per account and category in a table created by its own migration. Reads
 * return the start values when no row exists. Rating a game locks the rows involved inside one
 * transaction, applies glicko2Update and writes the results back with an upsert. Ranks count only
 * rows whose deviation is at most the provisional threshold, with ties broken by the lower user
 * id.
 */
#include "rating_store.h"

#include <QDateTime>

namespace {

const std::vector<Migration>& ratingMigrations() {
    // Migration 1 creates the table. Rows are deleted with their user, and the (category, rating)
    // index serves the rank and leaderboard queries.
    static const std::vector<Migration> list = {
        {1,
         {QStringLiteral("CREATE TABLE ratings ("
                         "user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE, "
                         "category TEXT NOT NULL, "
                         "rating DOUBLE PRECISION NOT NULL, "
                         "rd DOUBLE PRECISION NOT NULL, "
                         "volatility DOUBLE PRECISION NOT NULL, "
                         "games_played INTEGER NOT NULL, "
                         "updated_at BIGINT NOT NULL, "
                         "PRIMARY KEY (user_id, category))"),
          QStringLiteral("CREATE INDEX ratings_by_category ON ratings (category, rating)")}},
    };
    return list;
}

} // namespace

const QStringList& RatingStore::categories() {
    static const QStringList list = {QStringLiteral("bullet"), QStringLiteral("blitz"),
                                     QStringLiteral("rapid"), QStringLiteral("classical")};
    return list;
}

bool RatingStore::isCategory(const QString& category) {
    return categories().contains(category);
}

QString RatingStore::categoryForTimeControl(const QString& timeControl) {
    bool ok = false;
    // Only the part before '+' counts: "5+3" is 5 minutes and blitz, "2+1" is bullet, and an
    // unparsable "x" counts as 3 minutes, which is blitz.
    int minutes = timeControl.section(QLatin1Char('+'), 0, 0).trimmed().toInt(&ok);
    if (!ok) minutes = 3;
    if (minutes < 3) return QStringLiteral("bullet");
    if (minutes < 10) return QStringLiteral("blitz");
    if (minutes < 30) return QStringLiteral("rapid");
    return QStringLiteral("classical");
}

RatingStore::RatingStore(Database& db) : m_db(db) {
    // Migrations run at construction, so the table exists before any query is made.
    m_db.migrate(QStringLiteral("ratings"), ratingMigrations());
}

CategoryRating RatingStore::rating(qint64 userId, const QString& category) {
    CategoryRating result;
    result.category = category;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT rating, rd, volatility, games_played FROM "
                                           "ratings WHERE user_id = ? AND category = ?"),
                            {userId, category});
    // Without a row, the result keeps the defaults: 1500, RD 350, volatility 0.06 and zero games.
    if (q.next()) {
        result.value = {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble()};
        result.gamesPlayed = q.value(3).toInt();
    }
    return result;
}

std::vector<CategoryRating> RatingStore::ratings(qint64 userId) {
    std::vector<CategoryRating> list;
    // One query per category, four in all, in the fixed order of categories().
    for (const QString& category : categories())
        list.push_back(rating(userId, category));
    return list;
}

void RatingStore::store(qint64 userId, const CategoryRating& r) {
    // The upsert inserts the row on the first game and overwrites every value and the update time
    // on later ones.
    m_db.exec(QStringLiteral("INSERT INTO ratings (user_id, category, rating, rd, volatility, "
                             "games_played, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?) "
                             "ON CONFLICT (user_id, category) DO UPDATE SET rating = "
                             "excluded.rating, rd = excluded.rd, volatility = excluded.volatility, "
                             "games_played = excluded.games_played, updated_at = "
                             "excluded.updated_at"),
              {userId, r.category, r.value.rating, r.value.rd, r.value.volatility, r.gamesPlayed,
               QDateTime::currentMSecsSinceEpoch()});
}

CategoryRating RatingStore::lockedRating(qint64 userId, const QString& category) {
    // A row to lock, even before the account's first game in the category: the start values with
    // no games, which every reader takes for no row.
    const Glicko2Rating start;
    // DO NOTHING keeps an existing row, so two concurrent callers both end up locking the same
    // single row.
    m_db.exec(QStringLiteral("INSERT INTO ratings (user_id, category, rating, rd, volatility, "
                             "games_played, updated_at) VALUES (?, ?, ?, ?, ?, 0, ?) "
                             "ON CONFLICT (user_id, category) DO NOTHING"),
              {userId, category, start.rating, start.rd, start.volatility,
               QDateTime::currentMSecsSinceEpoch()});
    CategoryRating result;
    result.category = category;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT rating, rd, volatility, games_played FROM "
                                           "ratings WHERE user_id = ? AND category = ?") +
                                m_db.rowLock(),
                            {userId, category});
    if (q.next()) {
        result.value = {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble()};
        result.gamesPlayed = q.value(3).toInt();
    }
    return result;
}

RatingStore::GameUpdate RatingStore::recordGame(qint64 whiteId, qint64 blackId,
                                                const QString& category, double whiteScore) {
    // Both reads, both computations and both writes run inside one transaction, and the lambda's
    // value becomes the result.
    return m_db.transaction([&] {
        GameUpdate update;
        // Locked in the order of the accounts' ids, so that two games of the same two players
        // never wait for each other.
        if (whiteId < blackId) {
            update.whiteBefore = lockedRating(whiteId, category);
            update.blackBefore = lockedRating(blackId, category);
        } else {
            // For example, with white 7 and black 3, black's row is locked first.
            update.blackBefore = lockedRating(blackId, category);
            update.whiteBefore = lockedRating(whiteId, category);
        }
        // Both new ratings are computed from the before values, so neither player's update sees
        // the other's new rating.
        update.whiteAfter = update.whiteBefore;
        update.blackAfter = update.blackBefore;
        update.whiteAfter.value =
            glicko2Update(update.whiteBefore.value, {update.blackBefore.value, whiteScore});
        update.blackAfter.value =
            glicko2Update(update.blackBefore.value, {update.whiteBefore.value, 1.0 - whiteScore});
        ++update.whiteAfter.gamesPlayed;
        ++update.blackAfter.gamesPlayed;
        store(whiteId, update.whiteAfter);
        store(blackId, update.blackAfter);
        return update;
    });
}

RatingStore::SingleUpdate RatingStore::recordResultAgainst(qint64 userId, const QString& category,
                                                           const Glicko2Rating& opponent,
                                                           double score) {
    return m_db.transaction([&] {
        SingleUpdate update;
        update.before = lockedRating(userId, category);
        update.after = update.before;
        // The opponent's rating is used as given and is never written.
        update.after.value = glicko2Update(update.before.value, {opponent, score});
        ++update.after.gamesPlayed;
        store(userId, update.after);
        return update;
    });
}

int RatingStore::rank(qint64 userId, const QString& category) {
    const CategoryRating mine = rating(userId, category);
    // Unrated and provisional accounts get rank 0 without a query.
    if (mine.gamesPlayed == 0 || mine.provisional()) return 0;
    // Counts the non-provisional rows that rate higher, or rate equal with a lower id. With
    // ratings 1800, 1700 (id 4) and 1700 (id 9), id 9 gets 2 + 1, so rank 3.
    const QVariant better = m_db.scalar(
        QStringLiteral("SELECT COUNT(*) FROM ratings WHERE category = ? AND rd <= ? AND "
                       "(rating > ? OR (rating = ? AND user_id < ?))"),
        {category, CategoryRating::provisionalRdAbove, mine.value.rating, mine.value.rating,
         userId});
    return better.toInt() + 1;
}

std::vector<LeaderboardRow> RatingStore::leaderboard(const QString& category, int limit) {
    // The computed column sorts provisional rows after all others. Within each group the higher
    // rating comes first, then the lower id, and the limit applies to both groups together.
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT r.user_id, u.username, u.is_guest, r.rating, r.rd, r.volatility, "
                       "r.games_played, CASE WHEN r.rd <= ? THEN 0 ELSE 1 END AS provisional "
                       "FROM ratings r JOIN users u ON u.id = r.user_id "
                       "WHERE r.category = ? AND r.games_played > 0 "
                       "ORDER BY provisional, r.rating DESC, r.user_id LIMIT ?"),
        {CategoryRating::provisionalRdAbove, category, limit});
    std::vector<LeaderboardRow> rows;
    int nextRank = 1;
    while (q.next()) {
        LeaderboardRow row;
        row.userId = q.value(0).toLongLong();
        row.username = q.value(1).toString();
        row.guest = q.value(2).toInt() != 0;
        row.rating.category = category;
        row.rating.value = {q.value(3).toDouble(), q.value(4).toDouble(), q.value(5).toDouble()};
        row.rating.gamesPlayed = q.value(6).toInt();
        // Non-provisional rows all come first, so they take ranks 1, 2, 3 and so on, and every
        // provisional row gets 0.
        row.rank = row.rating.provisional() ? 0 : nextRank++;
        rows.push_back(row);
    }
    return rows;
}
