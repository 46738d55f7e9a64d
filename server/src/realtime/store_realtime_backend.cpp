#include "realtime/store_realtime_backend.h"

#include "bot/bot_levels.h"
#include "game_service.h"

#include <QDateTime>
#include <cmath>

namespace {

double whiteScore(const QString& result) {
    if (result == QLatin1String("1-0")) return 1.0;
    if (result == QLatin1String("0-1")) return 0.0;
    return 0.5;
}

GameSide sideOf(const LiveSeat& seat) {
    GameSide side;
    if (seat.isBot())
        side.botLevel = seat.botLevel;
    else
        side.userId = seat.uid.toLongLong();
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

void StoreRealtimeBackend::recordFinishedGame(const LiveGame& game, qint64 endedAtMs) {
    const QString category = game.timeControl().category();
    const LiveSeat& white = game.seat(chess::White);
    const LiveSeat& black = game.seat(chess::Black);
    const double score = whiteScore(game.result());

    FinishedGame record;
    record.id = game.id();
    record.white = sideOf(white);
    record.black = sideOf(black);
    record.timeControl = game.timeControl().text;
    record.category = category;
    for (const chess::Move m : game.game().moves())
        record.moves.push_back(QString::fromStdString(chess::moveToUci(m)));
    record.result = game.result();
    record.endReason = game.reason();
    record.rated = true;
    record.startedAt = QDateTime::fromMSecsSinceEpoch(game.startedAtMs(), Qt::UTC);
    record.endedAt = QDateTime::fromMSecsSinceEpoch(endedAtMs, Qt::UTC);

    m_service.database().transaction([&] {
        RatingStore& ratings = m_service.ratings();
        if (!white.isBot() && !black.isBot()) {
            const auto update =
                ratings.recordGame(*record.white.userId, *record.black.userId, category, score);
            record.white.ratingBefore = rounded(update.whiteBefore);
            record.white.ratingAfter = rounded(update.whiteAfter);
            record.black.ratingBefore = rounded(update.blackBefore);
            record.black.ratingAfter = rounded(update.blackAfter);
        } else {
            const bool personIsWhite = !white.isBot();
            const LiveSeat& bot = personIsWhite ? black : white;
            GameSide& person = personIsWhite ? record.white : record.black;
            const Glicko2Rating opponent{
                static_cast<double>(BotLevels::approximateRating(bot.botLevel)), botDeviation,
                0.06};
            const auto update = ratings.recordResultAgainst(*person.userId, category, opponent,
                                                            personIsWhite ? score : 1.0 - score);
            person.ratingBefore = rounded(update.before);
            person.ratingAfter = rounded(update.after);
        }
        m_service.games().store(record);
    });
}

qint64 StoreRealtimeBackend::gamesPlayed() {
    return m_service.database().scalar(QStringLiteral("SELECT COUNT(*) FROM games")).toLongLong();
}
