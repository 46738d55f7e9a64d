// Matchmaking, live games and the service's bot: the game half of RealtimeHub.
#include "bot/bot_levels.h"
#include "protocol/match_terms.h"
#include "realtime/realtime_backend.h"
#include "realtime/realtime_hub.h"

#include <QDateTime>
#include <QPointer>
#include <QRandomGenerator>
#include <array>
#include <cmath>
#include <qcoro/qcorofuture.h>

using chess::Black;
using chess::Color;
using chess::White;

namespace {

// Draws 64 random bits and writes them as hex, left-padded with zeros to 16 characters. Example:
// the value 0xabc gives "0000000000000abc". startGame redraws while an id is in use.
QString newGameId() {
    const quint64 value = QRandomGenerator::system()->generate64();
    return QString::number(value, 16).rightJustified(16, QLatin1Char('0'));
}

bool isSquare(const std::string& text) {
    // Example: "e4" passes, while "i1", "e9" and "e10" fail.
    return text.size() == 2 && text[0] >= 'a' && text[0] <= 'h' && text[1] >= '1' && text[1] <= '8';
}

// A finished game that could not be stored is tried again this often.
constexpr qint64 recordRetryMs = 1000;

const char* sideText(Color side) {
    return side == White ? "w" : "b";
}

} // namespace

// Maps uid to game id and game id to game. A missing link at either step gives null. finishGame
// drops the uid's entry, so an ended game is no longer found here even while it stays in m_games.
LiveGame* RealtimeHub::gameOf(const QString& uid) {
    const auto id = m_gameByUid.constFind(uid);
    if (id == m_gameByUid.cend()) return nullptr;
    const auto game = m_games.find(*id);
    return game == m_games.end() ? nullptr : game->second.get();
}

int RealtimeHub::liveGameCount() const {
    // Ended games stay in m_games until onGameTimer erases them, each with its own m_endedAtMs
    // entry. The difference is the number of unfinished games.
    return static_cast<int>(m_games.size() - static_cast<std::size_t>(m_endedAtMs.size()));
}

QCoro::Task<> RealtimeHub::handleMatchmaking(quint64 connectionId, Json data) {
    RtConnection* asking = connectionOf(connectionId);
    if (!asking) co_return;
    // A player already in a game is turned away before the frame is parsed.
    if (gameOf(asking->uid)) co_return sendError(*asking, "in_game");
    const auto timeControlText = RtWire::stringMember(data, "tc");
    const auto timeControl = timeControlText
                                 ? TimeControl::parse(QString::fromStdString(*timeControlText))
                                 : std::nullopt;
    const QString kind = QString::fromStdString(RtWire::stringMember(data, "opp").value_or("any"));
    bool ok = true;
    const auto minRating = RtWire::intMember(data, "rmin", ok);
    const auto maxRating = RtWire::intMember(data, "rmax", ok);
    const auto botLevel = RtWire::intMember(data, "blv", ok);
    if (!timeControl || !ok || !protocol::isOneOf(protocol::kOpponentKinds, kind.toStdString()))
        co_return sendError(*asking, "bad_request");

    // An absent or out-of-range "blv" becomes 0, meaning "near the player's rating".
    const int level =
        botLevel && *botLevel >= BotLevels::minLevel && *botLevel <= BotLevels::maxLevel
            ? static_cast<int>(*botLevel)
            : 0;
    const QString uid = asking->uid;
    const QPointer<RealtimeHub> self(this);
    QFuture<double> lookup = m_backend.rating(uid, timeControl->category());
    const double rating = co_await lookup;
    // The hub may have been destroyed during the rating lookup, and the connection may have been
    // removed or started closing. The connection is therefore looked up again by id rather than
    // kept from before.
    if (!self) co_return;
    RtConnection* found = connectionOf(connectionId);
    if (!found || found->closing) co_return;
    RtConnection& connection = *found;
    // A game may have begun meanwhile, through another connection of the player.
    if (gameOf(uid)) co_return sendError(connection, "in_game");
    if (kind == QLatin1String("bot")) {
        // An earlier request of the player is dropped so the bot request replaces it.
        if (m_queue.remove(uid)) markStatsChanged();
        if (!m_bot.isAvailable()) co_return sendError(connection, "bot_unavailable");
        const int botLevel = level ? level : BotLevels::levelNear(rating);
        // With room, the game starts without a queue entry. Otherwise the request waits with kind
        // "bot" for serveBotQueue.
        if (m_bot.hasRoomFor(*timeControl, botLevel))
            co_return startBotGame(uid, *timeControl, botLevel);
    }
    MatchRequest request{uid, *timeControl, kind, minRating, maxRating, level, rating, nowMs()};
    m_queue.add(request);
    Json queued = Json::object();
    queued["c"] = "queued";
    send(connection, "notice", queued);
    markStatsChanged();
    // Pairing is tried at once. armGameTimer then covers the new request's due time for the bot.
    tryPair(request);
    armGameTimer();
}

void RealtimeHub::handleCancelMatchmaking(RtConnection& connection) {
    // Cancelling when not queued does nothing and reports no error.
    if (m_queue.remove(connection.uid)) markStatsChanged();
}

void RealtimeHub::tryPair(const MatchRequest& request) {
    auto partner = m_queue.takePartnerFor(request);
    if (!partner) return;
    // takePartnerFor already removed the partner; this removes the asker's own entry.
    m_queue.remove(request.uid);
    LiveSeat first{request.uid, 0};
    LiveSeat second{partner->uid, 0};
    // bounded(2) yields 0 or 1, so either player gets white half the time.
    if (QRandomGenerator::global()->bounded(2) == 0) std::swap(first, second);
    startGame(first, second, request.timeControl);
}

std::vector<BotDriver::Seat> RealtimeHub::botSeats() const {
    // One entry per bot seat in each unfinished game, with its time control and level. Ended games
    // still held in m_games are skipped.
    std::vector<BotDriver::Seat> seats;
    for (const auto& [id, game] : m_games)
        for (const Color side : {White, Black})
            if (!game->isOver() && game->seat(side).isBot())
                seats.push_back({game->timeControl(), game->seat(side).botLevel});
    return seats;
}

void RealtimeHub::serveBotQueue() {
    if (!m_bot.isAvailable()) return;
    // dueForBot returns a copy, so removing from m_queue inside the loop does not disturb it.
    for (const MatchRequest& request : m_queue.dueForBot(nowMs(), scaled(m_options.anyWaitMs))) {
        const int level =
            request.botLevel ? request.botLevel : BotLevels::levelNear(request.rating);
        // A request the bot has no room for stays queued. armGameTimer schedules a retry for it.
        if (!m_bot.hasRoomFor(request.timeControl, level)) continue;
        m_queue.remove(request.uid);
        markStatsChanged();
        startBotGame(request.uid, request.timeControl, level);
    }
}

void RealtimeHub::startBotGame(const QString& uid, const TimeControl& timeControl, int level) {
    LiveSeat player{uid, 0};
    LiveSeat bot{QStringLiteral("bot"), level};
    if (QRandomGenerator::global()->bounded(2) == 0)
        startGame(player, bot, timeControl);
    else
        startGame(bot, player, timeControl);
}

void RealtimeHub::startGame(LiveSeat white, LiveSeat black, const TimeControl& timeControl) {
    QString id = newGameId();
    // The check includes ended games still held in m_games, so a new id never collides with one of
    // them.
    while (m_games.count(id))
        id = newGameId();
    // nowMs() is the service's monotonic time used for the game clocks. currentMSecsSinceEpoch is
    // wall-clock time.
    auto owned =
        std::make_unique<LiveGame>(id, timeControl, m_options.clockScale, std::move(white),
                                   std::move(black), nowMs(), QDateTime::currentMSecsSinceEpoch());
    LiveGame& game = *owned;
    m_games.emplace(id, std::move(owned));
    // Bot seats get no uid mapping. Inserting replaces any earlier entry for the same uid.
    for (const Color side : {White, Black})
        if (!game.seat(side).isBot()) m_gameByUid.insert(game.seat(side).uid, id);
    // The players learn of the game once it is stored.
    persist(game);
    // announceGame runs after persist, so the save is already pending when the frames are queued
    // behind it.
    announceGame(game);
    markStatsChanged();
    // The bot may be white and must then move first.
    m_bot.scheduleMove(game);
    armGameTimer();
}

void RealtimeHub::announceGame(LiveGame& game) {
    // Each person gets "mmf" with the game id, the opponent's uid and their side, then "opp". Both
    // then get one "state".
    for (const Color side : {White, Black}) {
        const LiveSeat& seat = game.seat(side);
        if (seat.isBot()) continue;
        Json found = Json::object();
        found["g"] = game.id().toStdString();
        found["uid"] = game.seat(~side).uid.toStdString();
        found["side"] = sideText(side);
        sendToPlayer(seat.uid, "mmf", found, game.id());
        sendOpponent(game, side);
    }
    sendState(game);
}

void RealtimeHub::sendOpponent(LiveGame& game, Color side) {
    const LiveSeat& opponent = game.seat(~side);
    const QString to = game.seat(side).uid;
    const QString gameId = game.id();
    if (opponent.isBot()) {
        Json payload = Json::object();
        payload["uid"] = opponent.uid.toStdString();
        // A bot opponent's rating comes straight from its level, so no lookup is needed.
        payload["rtg"] = BotLevels::approximateRating(opponent.botLevel);
        return sendToPlayer(to, "opp", payload, gameId);
    }
    // The game's frames after this one wait for the opponent's name and rating.
    const QString opponentUid = opponent.uid;
    // The answer is shared through a shared_ptr because the continuation fills it and the held
    // callback reads it, both after this method has returned.
    auto found = std::make_shared<RealtimeBackend::Opponent>();
    QFuture<void> lookup =
        m_backend.opponent(opponentUid, game.timeControl().category())
            .then([found](const RealtimeBackend::Opponent& answer) { *found = answer; });
    holdGameFrames(gameId, std::move(lookup), [this, found, to, gameId, opponentUid] {
        Json payload = Json::object();
        payload["uid"] = opponentUid.toStdString();
        // The name to show; clients that only know "uid" pass over it.
        if (!found->name.isEmpty()) payload["name"] = found->name.toStdString();
        // The rating is sent rounded to a whole number.
        payload["rtg"] = std::lround(found->rating);
        sendToPlayer(to, "opp", payload, gameId);
    });
}

void RealtimeHub::sendState(LiveGame& game) {
    Json payload = Json::object();
    // nextSeq is drawn once here, so both players receive the same sequence number for this state.
    // sendStateTo draws a fresh one for a single player.
    payload["seq"] = game.nextSeq();
    payload["st"] = game.stateJson(nowMs());
    for (const Color side : {White, Black})
        if (!game.seat(side).isBot())
            sendToPlayer(game.seat(side).uid, "state", payload, game.id());
}

void RealtimeHub::sendStateTo(LiveGame& game, const QString& uid) {
    Json payload = Json::object();
    payload["seq"] = game.nextSeq();
    payload["st"] = game.stateJson(nowMs());
    sendToPlayer(uid, "state", payload, game.id());
}

QCoro::Task<> RealtimeHub::handleMove(quint64 connectionId, QString gameId, Json data) {
    RtConnection* mover = connectionOf(connectionId);
    if (!mover) co_return;
    RtConnection& connection = *mover;
    Json reject = Json::object();
    const auto found = m_games.find(gameId);
    // The game is not in memory, whether it has already been erased or was never known. The mover
    // gets "game_over", and then the stored result if storage has one.
    if (found == m_games.end()) {
        reject["c"] = "game_over";
        send(connection, "mvrej", reject, gameId);
        QCoro::Task<bool> answered = sendStoredEnd(connectionId, gameId);
        co_await std::move(answered);
        co_return;
    }
    LiveGame& game = *found->second;
    const auto side = game.sideOf(connection.uid);
    // The reply to someone else's game is the same as for a bad move.
    if (!side) {
        // Someone else's game: nothing of it is shown.
        reject["c"] = "illegal_move";
        co_return send(connection, "mvrej", reject, gameId);
    }
    // The clock is checked first, so a flag that fell before this move arrived ends the game. The
    // move then gets "game_over".
    if (game.checkTime(nowMs())) finishGame(game);
    // The offer standing before the move shows later whether the move itself cleared it.
    const auto offerBefore = game.drawOfferBy();

    const auto from = RtWire::stringMember(data, "from");
    const auto to = RtWire::stringMember(data, "to");
    const std::string promo = RtWire::stringMember(data, "promo").value_or("");
    LiveGame::MoveOutcome outcome = LiveGame::MoveOutcome::gameOver;
    if (!game.isOver()) {
        // Example: from "e7", to "e8" and promo "q" give "e7e8q". A promo of "k" or "qq", or a
        // square like "j2", counts as illegal without reaching the game.
        const bool wellFormed =
            from && to && isSquare(*from) && isSquare(*to) &&
            (promo.empty() || (promo.size() == 1 &&
                               std::string_view("qrbn").find(promo[0]) != std::string_view::npos));
        outcome = wellFormed ? game.move(*side, *from + *to + promo, nowMs())
                             : LiveGame::MoveOutcome::illegal;
    }
    if (outcome == LiveGame::MoveOutcome::accepted) {
        // The move's frames leave once it is stored (or, when it ended the game, the result).
        persist(game);
        // mvok goes only to the mover. Both players then get state and clocks through afterMove.
        Json ok = Json::object();
        ok["st"] = game.stateJson(nowMs());
        send(connection, "mvok", ok, gameId);
        // An offer present before the move, gone after it, while the game continues means the move
        // declined it.
        if (offerBefore && !game.drawOfferBy() && !game.isOver()) {
            // The move declined the opponent's offer: neither of them shows it any more.
            Json declined = Json::object();
            declined["c"] = "draw_declined";
            for (const Color side : {White, Black})
                if (!game.seat(side).isBot())
                    sendToPlayer(game.seat(side).uid, "notice", declined, gameId);
        }
        co_return afterMove(game);
    }
    // The rejection carries the state, and a fresh "state" follows to the mover, so the client can
    // resync its board.
    reject["c"] = outcome == LiveGame::MoveOutcome::gameOver ? "game_over" : "illegal_move";
    reject["st"] = game.stateJson(nowMs());
    send(connection, "mvrej", reject, gameId);
    sendStateTo(game, connection.uid);
}

void RealtimeHub::afterMove(LiveGame& game) {
    // A move that ended the game skips the state and clock frames here, because finishGame sends
    // the state and the result.
    if (game.isOver()) return finishGame(game);
    sendState(game);
    const Json clocks = game.clocksJson(nowMs());
    // Clock frames go only to the seats held by persons.
    for (const Color side : {White, Black})
        if (!game.seat(side).isBot()) sendToPlayer(game.seat(side).uid, "clk", clocks, game.id());
    m_bot.scheduleMove(game);
    armGameTimer();
}

// Handles "rs" (resign), "abt" (abort) and the draw frames "dro", "dra" and "drd". Any other type
// is ignored.
QCoro::Task<> RealtimeHub::handleGameAction(quint64 connectionId, std::string type,
                                            QString gameId) {
    const auto found = m_games.find(gameId);
    if (found == m_games.end()) {
        QCoro::Task<> answered = answerGameNotLive(connectionId, gameId);
        co_return co_await std::move(answered);
    }
    RtConnection* asking = connectionOf(connectionId);
    if (!asking) co_return;
    RtConnection& connection = *asking;
    LiveGame& game = *found->second;
    const auto side = game.sideOf(connection.uid);
    if (!side) co_return sendError(connection, "not_in_game", gameId);
    // A flag that has fallen wins over whatever action arrives with it.
    if (!game.isOver() && game.checkTime(nowMs())) co_return finishGame(game);
    if (game.isOver()) co_return sendError(connection, "game_over", gameId);

    Json notice = Json::object();
    if (type == "rs") {
        game.resign(*side, nowMs());
    } else if (type == "abt") {
        // When abort refuses, the player gets "illegal_move" and the game goes on.
        if (!game.abort()) co_return sendError(connection, "illegal_move", gameId);
    } else if (type == "dro") {
        const LiveGame::DrawOffer offer = game.offerDraw(*side, nowMs());
        // An offer that is ignored sends nothing. An outcome other than "ignored" or "offered"
        // falls through to finishGame.
        if (offer == LiveGame::DrawOffer::ignored) co_return;
        if (offer == LiveGame::DrawOffer::offered) {
            notice["c"] = "draw_offered";
            sendToPlayer(connection.uid, "notice", notice, gameId);
            const LiveSeat& opponent = game.seat(~*side);
            // Both sides of a person-against-person game are told of the offer, the offerer
            // included.
            if (!opponent.isBot()) co_return sendToPlayer(opponent.uid, "notice", notice, gameId);
            // The bot plays on.
            game.declineDraw(~*side);
            notice["c"] = "draw_declined";
            co_return sendToPlayer(connection.uid, "notice", notice, gameId);
        }
    } else if (type == "dra") {
        // A refused accept (for example, with no offer standing) sends nothing.
        if (!game.acceptDraw(*side, nowMs())) co_return;
    } else if (type == "drd") {
        if (!game.declineDraw(*side)) co_return;
        notice["c"] = "draw_declined";
        // Only the opponent, whose offer was declined, is told.
        co_return sendToPlayer(game.seat(~*side).uid, "notice", notice, gameId);
    } else {
        co_return;
    }
    // Reached after a resignation, an abort, an accepted draw, or an offer outcome that ends the
    // game.
    finishGame(game);
}

QCoro::Task<> RealtimeHub::handleResume(quint64 connectionId, Json data) {
    // A missing "g" yields an id that matches no live game, so the reply comes from
    // answerGameNotLive.
    const QString gameId = QString::fromStdString(RtWire::stringMember(data, "g").value_or(""));
    const auto found = m_games.find(gameId);
    if (found == m_games.end()) {
        QCoro::Task<> answered = answerGameNotLive(connectionId, gameId);
        co_return co_await std::move(answered);
    }
    RtConnection* asking = connectionOf(connectionId);
    if (!asking) co_return;
    RtConnection& connection = *asking;
    LiveGame& game = *found->second;
    const auto side = game.sideOf(connection.uid);
    if (!side) co_return sendError(connection, "not_in_game", gameId);
    // A fallen flag ends the game before any resume.
    if (!game.isOver() && game.checkTime(nowMs())) co_return finishGame(game);

    // A game carried over from before a restart waits for its first "res".
    if (game.isPaused()) game.resume(nowMs());
    // The opponent frame and the fresh state are sent again, so a reconnecting client can rebuild
    // the game.
    sendOpponent(game, *side);
    Json state = Json::object();
    state["seq"] = game.nextSeq();
    state["st"] = game.stateJson(nowMs());
    send(connection, "state", state, gameId);
    // An ended game still held in memory gets its result at once, and nothing is saved or
    // scheduled for it.
    if (game.isOver()) {
        Json end = Json::object();
        end["res"] = game.result().toStdString();
        end["rsn"] = game.reason().toStdString();
        co_return send(connection, "end", end, gameId);
    }
    // Saving keeps the clocks as they stand after the resume. The bot is scheduled in case it is
    // to move.
    persist(game);
    m_bot.scheduleMove(game);
    armGameTimer();
}

// Yields true when storage returned an outcome, even if the connection closed meanwhile. Yields
// false when storage has none, the lookup threw, or the hub is gone.
QCoro::Task<bool> RealtimeHub::sendStoredEnd(quint64 connectionId, QString gameId) {
    const RtConnection* asking = connectionOf(connectionId);
    if (!asking) co_return false;
    const QString uid = asking->uid;
    const QPointer<RealtimeHub> self(this);
    std::optional<RealtimeBackend::StoredOutcome> outcome;
    try {
        QFuture<std::optional<RealtimeBackend::StoredOutcome>> lookup =
            m_backend.storedOutcome(uid, gameId);
        outcome = co_await lookup;
    } catch (const std::exception&) {
    }
    // An exception from the lookup leaves `outcome` empty, so a storage failure is treated as "no
    // stored result".
    if (!self || !outcome) co_return false;
    RtConnection* connection = connectionOf(connectionId);
    // true even without a connection, so the caller does not try to send an error to it.
    if (!connection) co_return true;
    Json end = Json::object();
    end["res"] = outcome->result.toStdString();
    end["rsn"] = outcome->reason.toStdString();
    send(*connection, "end", end, gameId);
    co_return true;
}

QCoro::Task<> RealtimeHub::answerGameNotLive(quint64 connectionId, QString gameId) {
    const QPointer<RealtimeHub> self(this);
    QCoro::Task<bool> lookup = sendStoredEnd(connectionId, gameId);
    const bool answered = co_await std::move(lookup);
    // The "game_over" error is only a fallback for when no stored result was sent.
    if (!self || answered) co_return;
    if (RtConnection* connection = connectionOf(connectionId))
        sendError(*connection, "game_over", gameId);
}

void RealtimeHub::handleQuickChat(RtConnection& connection, const QString& gameId,
                                  const Json& data) {
    const auto found = m_games.find(gameId);
    // Unknown games, non-players and codes outside protocol::kQuickChatCodes are dropped silently.
    if (found == m_games.end()) return;
    LiveGame& game = *found->second;
    const auto side = game.sideOf(connection.uid);
    const auto code = RtWire::stringMember(data, "c");
    if (!side || !code || !protocol::isOneOf(protocol::kQuickChatCodes, *code)) return;
    // The rate limit is taken before the opponent is checked, so a message to the bot still uses
    // up a token.
    if (!connection.chat.take(nowMs())) return sendError(connection, "rate_limited", gameId);
    const LiveSeat& opponent = game.seat(~*side);
    if (opponent.isBot()) return;
    Json message = Json::object();
    message["from"] = connection.uid.toStdString();
    message["c"] = *code;
    sendToPlayer(opponent.uid, "qcm", message, gameId);
}

void RealtimeHub::finishGame(LiveGame& game) {
    const qint64 now = nowMs();
    // Recording starts only the first time a game finishes. Later calls still resend the state and
    // the end frames. The wall-clock end time is what recordFinishedGame receives.
    if (!m_endedAtMs.contains(game.id())) {
        m_endedAtMs.insert(game.id(), now);
        m_unrecorded.insert(game.id(), QDateTime::currentMSecsSinceEpoch());
        // The end's frames leave once the game is stored (or its storing failed).
        recordFinishedGames();
    }
    sendState(game);
    Json end = Json::object();
    end["res"] = game.result().toStdString();
    end["rsn"] = game.reason().toStdString();
    for (const Color side : {White, Black}) {
        const LiveSeat& seat = game.seat(side);
        if (seat.isBot()) continue;
        sendToPlayer(seat.uid, "end", end, game.id());
        // The mapping is removed only while it still points at this game, so a newer game of the
        // player keeps its entry.
        if (m_gameByUid.value(seat.uid) == game.id()) m_gameByUid.remove(seat.uid);
    }
    markStatsChanged();
    armGameTimer();
}

void RealtimeHub::recordFinishedGames() {
    for (auto it = m_unrecorded.cbegin(); it != m_unrecorded.cend(); ++it) {
        // m_recording holds the games whose write is in flight. Calls from both finishGame and the
        // timer never start a second write for the same game.
        if (m_recording.contains(it.key())) continue;
        m_recording.insert(it.key());
        // at() relies on onGameTimer keeping every unrecorded game in m_games.
        const LiveGame& game = *m_games.at(it.key());
        QFuture<void> write = m_backend.recordFinishedGame(game, it.value());
        // The game's pending frames, its end included, wait for this write.
        holdGameFrames(it.key(), write);
        // noteRecorded runs as its own coroutine and is not awaited.
        noteRecorded(it.key(), game.isRated(), write);
    }
}

QCoro::Task<> RealtimeHub::noteRecorded(QString gameId, bool rated, QFuture<void> write) {
    const QPointer<RealtimeHub> self(this);
    bool stored = true;
    try {
        co_await write;
    } catch (...) {
        // Still a live game in storage, so nothing is lost if the service stops now; the game
        // timer tries again.
        stored = false;
    }
    if (!self) co_return;
    // The in-flight mark is cleared even on failure, so the next recordFinishedGames retries the
    // game.
    m_recording.remove(gameId);
    if (!stored) co_return;
    m_unrecorded.remove(gameId);
    // Only stored rated games add to the played count. An aborted or otherwise unrated game does
    // not.
    if (!rated) co_return;
    ++m_gamesPlayed;
    markStatsChanged();
}

void RealtimeHub::playBotMove(const QString& gameId, int ply, std::optional<std::string> uci) {
    const auto found = m_games.find(gameId);
    if (found == m_games.end()) return;
    LiveGame& game = *found->second;
    // The ply check drops an answer computed for an earlier position, for example one that arrives
    // after the game has moved on.
    if (game.isOver() || game.isPaused() || game.ply() != ply) return;
    // The clock is checked before the bot's move is applied, so a bot that ran out of time loses
    // on time.
    if (game.checkTime(nowMs())) return finishGame(game);
    // The bot only plays the engine's moves. Without one the game cannot go on as the game it
    // was: it is called off unrated, for a result decided by the bot's failure would be no
    // result of play.
    if (!uci || game.move(game.sideToMove(), *uci, nowMs()) != LiveGame::MoveOutcome::accepted) {
        // A missing or rejected engine move calls the game off through abandon and finishes it.
        game.abandon(nowMs());
        return finishGame(game);
    }
    persist(game);
    afterMove(game);
}

void RealtimeHub::onGameTimer() {
    const qint64 now = nowMs();
    // Failed writes of finished games are retried on every firing.
    recordFinishedGames();
    std::vector<LiveGame*> flagged;
    for (auto& [id, game] : m_games)
        if (!game->isOver() && game->checkTime(now)) flagged.push_back(game.get());
    // Flagged games are gathered during the scan and finished after it.
    for (LiveGame* game : flagged)
        finishGame(*game);

    serveBotQueue();

    for (auto ended = m_endedAtMs.begin(); ended != m_endedAtMs.end();) {
        // An ended game stays for endedGameKeepMs and, beyond that, until it is recorded. Example:
        // with a keep time of 60000 and an end at 10000, it is erased at the first firing from
        // 70000 on, provided it is recorded by then.
        if (now - ended.value() < m_options.endedGameKeepMs || m_unrecorded.contains(ended.key())) {
            ++ended;
            continue;
        }
        m_games.erase(ended.key());
        // erase returns the next iterator, which continues the loop.
        ended = m_endedAtMs.erase(ended);
    }
    armGameTimer();
}

// The next firing is the earliest of several times: the next bot due time, a scaled one-second
// retry for requests already due, each game's deadline, each ended game's removal time, and a
// record retry.
void RealtimeHub::armGameTimer() {
    std::optional<qint64> next;
    const auto consider = [&next](qint64 at) {
        if (!next || at < *next) next = at;
    };
    if (m_bot.isAvailable()) {
        const qint64 anyWaitMs = scaled(m_options.anyWaitMs);
        if (const auto due = m_queue.nextDueForBotMs(nowMs(), anyWaitMs)) consider(*due);
        // Players the bot has no room for yet: look again when a game or a search may have ended.
        if (!m_queue.dueForBot(nowMs(), anyWaitMs).empty()) consider(nowMs() + scaled(1000));
    }
    // Each game's deadline is included, so a flag falls on time.
    for (const auto& [id, game] : m_games)
        if (const auto deadline = game->deadlineMs()) consider(*deadline);
    for (const qint64 endedAt : m_endedAtMs)
        consider(endedAt + m_options.endedGameKeepMs);
    // The record retry uses recordRetryMs unscaled, unlike the bot retry.
    if (!m_unrecorded.isEmpty()) consider(nowMs() + recordRetryMs);
    if (!next) return m_gameTimer.stop();
    // The clamp keeps the interval within an int. A past due time fires at once.
    m_gameTimer.start(static_cast<int>(std::clamp<qint64>(*next - nowMs(), 0, 1 << 30)));
}

void RealtimeHub::persist(const LiveGame& game) {
    // Finished games are not saved again here. recordFinishedGame takes them out of the kept live
    // games.
    if (game.isOver()) return;
    // A failed write holds nothing back: the game goes on, it just would not survive a restart.
    holdGameFrames(game.id(), m_backend.saveLiveGame(game.snapshot()));
}

void RealtimeHub::restoreGames() {
    // Meant for service start. A snapshot that LiveGame::restore rejects is deleted from storage
    // instead of being loaded.
    for (const LiveGameSnapshot& snapshot : m_backend.liveGames()) {
        auto game = LiveGame::restore(snapshot);
        if (!game) {
            m_backend.forgetLiveGame(snapshot.id);
            continue;
        }
        for (const Color side : {White, Black})
            if (!game->seat(side).isBot()) m_gameByUid.insert(game->seat(side).uid, game->id());
        const QString id = game->id();
        m_games.emplace(id, std::make_unique<LiveGame>(std::move(*game)));
    }
}
