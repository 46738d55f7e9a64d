#pragma once

#include "glicko2.h"
#include "store/database.h"

#include <QString>
#include <QStringList>
#include <vector>

// A player's rating in one category with the number of rated games behind it.
struct CategoryRating {
    QString category;
    Glicko2Rating value;
    int gamesPlayed = 0;

    // Provisional while the deviation is above 110.
    bool provisional() const { return value.rd > provisionalRdAbove; }
    static constexpr double provisionalRdAbove = 110.0;
};

struct LeaderboardRow {
    int rank = 0;
    qint64 userId = 0;
    QString username;
    CategoryRating rating;
    bool guest = false;
};

// Ratings per account and category ("bullet", "blitz", "rapid", "classical"). An account without
// a row in a category has the starting rating (1500, RD 350).
class RatingStore {
public:
    static const QStringList& categories();
    static bool isCategory(const QString& category);
    // The category of a time control "minutes+increment": under 3 minutes bullet, under 10
    // blitz, under 30 rapid, else classical; "blitz" when the minutes do not parse.
    static QString categoryForTimeControl(const QString& timeControl);

    // Applies the ratings migrations. Throws DatabaseError.
    explicit RatingStore(Database& db);

    CategoryRating rating(qint64 userId, const QString& category);
    // Every category, in the order of categories(), rows absent filled with the start values.
    std::vector<CategoryRating> ratings(qint64 userId);

    struct GameUpdate {
        CategoryRating whiteBefore, whiteAfter, blackBefore, blackAfter;
    };
    // Rates a game between two accounts; `whiteScore` is 1, 0.5 or 0. Both rows change in one
    // transaction, read under a row lock.
    GameUpdate recordGame(qint64 whiteId, qint64 blackId, const QString& category,
                          double whiteScore);

    struct SingleUpdate {
        CategoryRating before, after;
    };
    // Rates one account's game against an opponent of fixed strength (the service's bot), whose
    // own rating does not move.
    SingleUpdate recordResultAgainst(qint64 userId, const QString& category,
                                     const Glicko2Rating& opponent, double score);

    // Rank among the category's non-provisional players (1 = best), 0 when provisional or
    // unrated.
    int rank(qint64 userId, const QString& category);
    // The category's players best first: non-provisional ones ranked, provisional ones after
    // them with rank 0.
    std::vector<LeaderboardRow> leaderboard(const QString& category, int limit);

private:
    // The rating, its row locked until the transaction ends: another service rating a game of
    // the same account meanwhile waits, then reads this one's result.
    CategoryRating lockedRating(qint64 userId, const QString& category);
    void store(qint64 userId, const CategoryRating& rating);

    Database& m_db;
};
