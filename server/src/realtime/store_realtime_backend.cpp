#include "realtime/store_realtime_backend.h"

#include "bot/bot_levels.h"
#include "game_service.h"
#include "realtime/live_game_store.h"

#include <QDateTime>
#include <cmath>

namespace {

double whiteScore(const QString& result) {
    if (result == QLatin1String("1-0")) return 1.0;
    if (result == QLatin1String("0-1")) return 0.0;
    return 0.5;
}

// A person's side keeps the account only while it exists; a deleted account's side is shown as
// GameStore::deletedPlayerName().
GameSide sideOf(const LiveSeat& seat, AccountStore& accounts) {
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

} // namespace

RealtimeBackend::Identity StoreRealtimeBackend::verifyToken(const QString& token) {
    const TokenCheck check = m_service.accessTokens().verify(token.toUtf8());
    if (!check.ok())
        return {check.error == TokenError::Expired ? TokenStatus::expired : TokenStatus::invalid,
                {}};
    // A token outlives a deleted account; such a token speaks for nobody.
    if (!m_service.accounts().find(check.subject->userId)) return {TokenStatus::invalid, {}};
    return {TokenStatus::valid, QString::number(check.subject->userId)};
}

double StoreRealtimeBackend::rating(const QString& uid, const QString& category) {
    return m_service.ratings().rating(uid.toLongLong(), category).value.rating;
}

QString StoreRealtimeBackend::username(const QString& uid) {
    bool ok = false;
    const qint64 id = uid.toLongLong(&ok);
    if (!ok) return {};
    const auto account = m_service.accounts().find(id);
    return account ? account->username : QString();
}

void StoreRealtimeBackend::recordFinishedGame(const LiveGame& game, qint64 endedAtMs) {
    m_service.database().transaction([&] {
        m_liveGames.remove(game.id());
        if (!game.isRated()) return;
        FinishedGame record;
        record.id = game.id();
        record.white = sideOf(game.seat(chess::White), m_service.accounts());
        record.black = sideOf(game.seat(chess::Black), m_service.accounts());
        record.timeControl = game.timeControl().text;
        record.category = game.timeControl().category();
        for (const chess::Move m : game.game().moves())
            record.moves.push_back(QString::fromStdString(chess::moveToUci(m)));
        record.result = game.result();
        record.endReason = game.reason();
        record.rated = true;
        record.startedAt = QDateTime::fromMSecsSinceEpoch(game.startedAtMs(), Qt::UTC);
        record.endedAt = QDateTime::fromMSecsSinceEpoch(endedAtMs, Qt::UTC);
        rate(game, record);
        m_service.games().store(record);
    });
}

void StoreRealtimeBackend::rate(const LiveGame& game, FinishedGame& record) {
    RatingStore& ratings = m_service.ratings();
    const double score = whiteScore(game.result());
    if (record.white.userId && record.black.userId) {
        const auto update =
            ratings.recordGame(*record.white.userId, *record.black.userId, record.category, score);
        record.white.ratingBefore = rounded(update.whiteBefore);
        record.white.ratingAfter = rounded(update.whiteAfter);
        record.black.ratingBefore = rounded(update.blackBefore);
        record.black.ratingAfter = rounded(update.blackAfter);
        return;
    }
    const bool personIsWhite = record.white.userId.has_value();
    GameSide& person = personIsWhite ? record.white : record.black;
    const GameSide& opponentSide = personIsWhite ? record.black : record.white;
    if (!person.userId) return;
    // Against the bot, its level's rating; against a player whose account is gone, the
    // starting rating, as nothing of theirs is left.
    const Glicko2Rating opponent =
        opponentSide.botLevel ? Glicko2Rating{static_cast<double>(BotLevels::approximateRating(
                                                  *opponentSide.botLevel)),
                                              botDeviation, 0.06}
                              : Glicko2Rating{};
    const auto update = ratings.recordResultAgainst(*person.userId, record.category, opponent,
                                                    personIsWhite ? score : 1.0 - score);
    person.ratingBefore = rounded(update.before);
    person.ratingAfter = rounded(update.after);
}

qint64 StoreRealtimeBackend::gamesPlayed() {
    return m_service.database().scalar(QStringLiteral("SELECT COUNT(*) FROM games")).toLongLong();
}

std::optional<RealtimeBackend::StoredOutcome>
StoreRealtimeBackend::storedOutcome(const QString& uid, const QString& gameId) {
    bool isNumber = false;
    const qint64 userId = uid.toLongLong(&isNumber);
    if (!isNumber) return std::nullopt;
    const auto stored = m_service.games().gameOf(userId, gameId);
    if (!stored) return std::nullopt;
    return StoredOutcome{stored->game.result, stored->game.endReason};
}
