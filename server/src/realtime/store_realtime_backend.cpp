/*
 * Carries out the realtime side's storage requests as jobs on the storage pool, each returning a
 * future. Work on one game goes through runInOrder under its id, so a save, the finish and a later
 * load of that game run in the order they were asked for; the other reads use run. Finishing a
 * rated game removes its live copy, builds the finished record with both sides and their rating
 * changes, and stores it, all in one transaction. gamesPlayed and liveGames block the calling
 * thread on their result.
 */
#include "realtime/store_realtime_backend.h"

#include "auth/access_tokens.h"
#include "bot/bot_levels.h"
#include "store/storage_pool.h"

#include <QDateTime>
#include <cmath>

namespace {

// Any result other than "1-0" or "0-1" counts as a draw for the rating.
double whiteScore(const QString& result) {
    if (result == QLatin1String("1-0")) return 1.0;
    if (result == QLatin1String("0-1")) return 0.0;
    return 0.5;
}

// A person's side keeps the account only while it exists; a deleted account's side is shown as
// GameStore::deletedPlayerName().
GameSide sideOf(const LiveSeat& seat, AccountStore& accounts) {
    // A side left with neither a bot level nor a user id is the deleted-account case.
    GameSide side;
    if (seat.isBot())
        side.botLevel = seat.botLevel;
    else if (const qint64 id = seat.uid.toLongLong(); accounts.find(id))
        side.userId = id;
    return side;
}

int rounded(const CategoryRating& rating) {
    return static_cast<int>(std::lround(rating.value.rating));
}

// Fills the sides' ratings before and after, rounded to whole points; a game with no account on
// either side rates nobody.
void rate(RatingStore& ratings, const LiveGame& game, FinishedGame& record) {
    const double score = whiteScore(game.result());
    // Both accounts exist: one update rates both players against each other.
    if (record.white.userId && record.black.userId) {
        const auto update =
            ratings.recordGame(*record.white.userId, *record.black.userId, record.category, score);
        record.white.ratingBefore = rounded(update.whiteBefore);
        record.white.ratingAfter = rounded(update.whiteAfter);
        record.black.ratingBefore = rounded(update.blackBefore);
        record.black.ratingAfter = rounded(update.blackAfter);
        return;
    }
    // Otherwise at most one side has an account; that side is the person, the other is the bot or
    // a deleted account.
    const bool personIsWhite = record.white.userId.has_value();
    GameSide& person = personIsWhite ? record.white : record.black;
    const GameSide& opponentSide = personIsWhite ? record.black : record.white;
    if (!person.userId) return;
    // Against the bot, its level's rating; against a player whose account is gone, the
    // starting rating, as nothing of theirs is left.
    const Glicko2Rating opponent =
        opponentSide.botLevel ? Glicko2Rating{static_cast<double>(BotLevels::approximateRating(
                                                  *opponentSide.botLevel)),
                                              StoreRealtimeBackend::botDeviation, 0.06}
                              : Glicko2Rating{};
    // The score is taken from the person's side: a "1-0" game gives a black person 0.0, a draw 0.5
    // either way.
    const auto update = ratings.recordResultAgainst(*person.userId, record.category, opponent,
                                                    personIsWhite ? score : 1.0 - score);
    person.ratingBefore = rounded(update.before);
    person.ratingAfter = rounded(update.after);
}

} // namespace

QFuture<RealtimeBackend::Identity> StoreRealtimeBackend::verifyToken(const QString& token) {
    // The token is copied into the job while the tokens are taken by reference, so the backend
    // must outlive the job.
    return m_storage.run([&tokens = m_tokens, token](Storage& storage) -> Identity {
        const TokenCheck check = tokens.verify(token.toUtf8());
        // An expired token is told apart from every other failure; both come with no uid.
        if (!check.ok())
            return {check.error == TokenError::Expired ? TokenStatus::expired
                                                       : TokenStatus::invalid,
                    {}};
        // A token outlives a deleted account; such a token speaks for nobody.
        if (!storage.accounts.find(check.subject->userId)) return {TokenStatus::invalid, {}};
        // The uid is the account id written as decimal text, which the other methods turn back
        // into a number.
        return {TokenStatus::valid, QString::number(check.subject->userId)};
    });
}

QFuture<double> StoreRealtimeBackend::rating(const QString& uid, const QString& category) {
    return m_storage.run([uid, category](Storage& storage) {
        return storage.ratings.rating(uid.toLongLong(), category).value.rating;
    });
}

QFuture<RealtimeBackend::Opponent> StoreRealtimeBackend::opponent(const QString& uid,
                                                                  const QString& category) {
    // A uid that is not a number yields a default Opponent; an existing account supplies the name.
    return m_storage.run([uid, category](Storage& storage) {
        Opponent opponent;
        bool ok = false;
        const qint64 id = uid.toLongLong(&ok);
        if (!ok) return opponent;
        if (const auto account = storage.accounts.find(id)) opponent.name = account->username;
        opponent.rating = storage.ratings.rating(id, category).value.rating;
        return opponent;
    });
}

QFuture<void> StoreRealtimeBackend::saveLiveGame(const LiveGameSnapshot& game) {
    // Queued under the game id behind earlier writes of the same game, so an older snapshot never
    // lands after a newer one.
    return m_storage.runInOrder(game.id,
                                [game](Storage& storage) { storage.liveGames.save({game}); });
}

QFuture<void> StoreRealtimeBackend::recordFinishedGame(const LiveGame& game, qint64 endedAtMs) {
    return m_storage.runInOrder(game.id(), [game, endedAtMs](Storage& storage) {
        // The removal and the record share one transaction: either the live copy is gone and the
        // record stored, or neither.
        storage.db.transaction([&] {
            storage.liveGames.remove(game.id());
            // An unrated game only loses its live copy; no record and no rating change.
            if (!game.isRated()) return;
            FinishedGame record;
            record.id = game.id();
            record.white = sideOf(game.seat(chess::White), storage.accounts);
            record.black = sideOf(game.seat(chess::Black), storage.accounts);
            record.timeControl = game.timeControl().text;
            record.category = game.timeControl().category();
            // Moves are kept as UCI text, in the order they were played.
            for (const chess::Move m : game.game().moves())
                record.moves.push_back(QString::fromStdString(chess::moveToUci(m)));
            record.result = game.result();
            record.endReason = game.reason();
            record.rated = true;
            // Both times are stored in UTC from epoch milliseconds.
            record.startedAt = QDateTime::fromMSecsSinceEpoch(game.startedAtMs(), Qt::UTC);
            record.endedAt = QDateTime::fromMSecsSinceEpoch(endedAtMs, Qt::UTC);
            // Rating runs before the store so the record carries the ratings before and after.
            rate(storage.ratings, game, record);
            storage.games.store(record);
        });
    });
}

qint64 StoreRealtimeBackend::gamesPlayed() {
    // Blocks the caller until a storage thread has counted the stored games.
    return m_storage
        .run([](Storage& storage) {
            return storage.db.scalar(QStringLiteral("SELECT COUNT(*) FROM games")).toLongLong();
        })
        .result();
}

std::vector<LiveGameSnapshot> StoreRealtimeBackend::liveGames() {
    return m_storage.run([](Storage& storage) { return storage.liveGames.loadAll(); }).result();
}

// Queued under the id, so a load sees any save or finish of that game asked for earlier.
QFuture<std::optional<LiveGameSnapshot>> StoreRealtimeBackend::liveGame(const QString& id) {
    // Behind the writes of the game asked for before.
    return m_storage.runInOrder(id, [id](Storage& storage) { return storage.liveGames.load(id); });
}

void StoreRealtimeBackend::forgetLiveGame(const QString& id) {
    // Nothing waits for this removal, but later work on the same id still runs after it.
    m_storage.runInOrder(id, [id](Storage& storage) { storage.liveGames.remove(id); });
}

QFuture<std::optional<RealtimeBackend::StoredOutcome>>
StoreRealtimeBackend::storedOutcome(const QString& uid, const QString& gameId) {
    return m_storage.run(
        [uid, gameId](Storage& storage) -> std::optional<RealtimeBackend::StoredOutcome> {
            bool isNumber = false;
            const qint64 userId = uid.toLongLong(&isNumber);
            // A uid that is not a number has no stored games, so the answer is nothing instead of
            // a query.
            if (!isNumber) return std::nullopt;
            const auto stored = storage.games.gameOf(userId, gameId);
            if (!stored) return std::nullopt;
            return StoredOutcome{stored->game.result, stored->game.endReason};
        });
}
