#pragma once

#include "database.h"
#include "protocol/opponent_stats.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// One side of a finished game: an account or a bot level, never both.
struct GameSide {
    std::optional<qint64> userId;
    std::optional<int> botLevel;
    // The account's ratings in the game's category around this game; absent when unrated.
    std::optional<int> ratingBefore;
    std::optional<int> ratingAfter;
};

// A finished game as history and opponents read it.
struct FinishedGame {
    QString id; // made by store() when empty
    GameSide white;
    GameSide black;
    QString timeControl; // "minutes+increment"; empty for offline bot games
    QString category;    // rating category; empty when there is none
    QStringList moves;   // UCI, from the standard start position
    QString result;      // "1-0", "0-1", "1/2-1/2" or "*" when unknown
    QString endReason;   // "checkmate", "resignation", "timeout", "stalemate", … or empty
    bool rated = false;
    QDateTime startedAt; // UTC
    QDateTime endedAt;   // UTC
    // Offline uploads: the client's id of the game, unique per uploading account.
    QString clientGameId;
};

// One game seen from one account: the row behind a history entry.
struct PlayerGame {
    FinishedGame game;
    bool asWhite = true;
    QString playerName;   // the account's own username
    QString opponentName; // username, "Bot level N", or the name left by a deleted account
};

// Finished games, written once by whoever ends a game (the realtime service for online games,
// the offline upload for bot games played on the client) and read by history and opponents.
class GameStore {
public:
    // The name a deleted account leaves behind in other players' games.
    static QString deletedPlayerName();

    // Applies the games migrations. Throws DatabaseError.
    explicit GameStore(Database& db);

    // Stores `game` and yields its id. Throws DatabaseError.
    QString store(const FinishedGame& game);
    // The game stored from an upload of `uploaderId` with `clientGameId`, if any.
    std::optional<QString> findUpload(qint64 uploaderId, const QString& clientGameId);
    // How many games `uploaderId` has uploaded and still has.
    qint64 uploadCount(qint64 uploaderId);

    // `userId`'s games, newest first; with `before` (the id of one of them), only the games after
    // it in that order, so that a long history is read a page at a time.
    std::vector<PlayerGame> gamesOf(qint64 userId, int limit, const QString& before = {});
    // The game with this id when `userId` played in it; nothing otherwise.
    std::optional<PlayerGame> gameOf(qint64 userId, const QString& id);
    // `userId`'s opponents, most recently met first, totalled by the database.
    // Per-opponent totals of one account.
    std::vector<protocol::OpponentStats> opponentsOf(qint64 userId, int limit);

    // For an account being deleted: its games against bots go; in games against people its
    // side loses the account and its name.
    void forgetPlayer(qint64 userId);

private:
    Database& m_db;
};
