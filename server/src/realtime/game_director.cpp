/*
 * Runs the live games: starts them, takes moves and actions from players and the bot, checks the
 * clocks, ends games and keeps the players' clients informed. Games are held in m_games by id, and
 * m_gameByUid leads each human player to the game they are in. An ended game stays held, timed in
 * m_endedAtMs, for a keep period and until its record is stored, which m_unrecorded and
 * m_recording track. Frames about a game go through the frame hold, which makes them wait behind
 * the game's storage writes and lookups. One single-shot timer is armed for the nearest clock
 * deadline, release or storage retry, and each pass of onGameTimer arms it again.
 */
#include "realtime/game_director.h"

#include "bot/bot_levels.h"
#include "protocol/match_terms.h"
#include "realtime/connection_registry.h"
#include "realtime/game_frame_hold.h"
#include "realtime/realtime_backend.h"
#include "realtime/realtime_clock.h"
#include "realtime/realtime_cluster.h"
#include "realtime/realtime_options.h"

#include <QDateTime>
#include <QPointer>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <qcoro/qcorofuture.h>

using chess::Black;
using chess::Color;
using chess::White;

namespace {

// A random 64-bit value in 16 zero-padded hex digits: 0xabc becomes "0000000000000abc".
QString newGameId() {
    const quint64 value = QRandomGenerator::system()->generate64();
    return QString::number(value, 16).rightJustified(16, QLatin1Char('0'));
}

bool isSquare(const std::string& text) {
    // Only "a1" to "h8" in lowercase pass; "i1", "A1" and "e10" fail.
    return text.size() == 2 && text[0] >= 'a' && text[0] <= 'h' && text[1] >= '1' && text[1] <= '8';
}

// A finished game that could not be stored is tried again this often.
constexpr qint64 recordRetryMs = 1000;

const char* sideText(Color side) {
    return side == White ? "w" : "b";
}

} // namespace

GameDirector::GameDirector(RealtimeBackend& backend, const RealtimeClock& clock,
                           const RealtimeOptions& options, RealtimeCluster* cluster,
                           ConnectionRegistry& connections, GameFrameHold& frames, BotDriver& bot,
                           std::function<void()> statsChanged, QObject* parent)
    : QObject(parent), m_backend(backend), m_clock(clock), m_clockScale(options.clockScale),
      m_cluster(cluster), m_endedGameKeepMs(options.endedGameKeepMs), m_connections(connections),
      m_frames(frames), m_bot(bot), m_statsChanged(std::move(statsChanged)) {
    // The rated-games count starts from storage and grows in noteRecorded for each rated game
    // stored.
    m_gamesPlayed = m_backend.gamesPlayed();
    // armGameTimer sets the exact delay to the next event each time, so a single precise shot is
    // enough, and a coarse timer could fire late on a flag.
    m_gameTimer.setSingleShot(true);
    m_gameTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_gameTimer, &QTimer::timeout, this, &GameDirector::onGameTimer);
    // With a cluster, the games kept in storage are taken over one by one, as their players
    // come back, from instances that stopped.
    if (!m_cluster) restoreGames();
}

// Either lookup may fail: the player may be in no game, or the id may no longer be held; both give
// null.
LiveGame* GameDirector::liveGameOf(const QString& uid) const {
    const auto id = m_gameByUid.constFind(uid);
    if (id == m_gameByUid.cend()) return nullptr;
    const auto game = m_games.find(*id);
    return game == m_games.end() ? nullptr : game->second.get();
}

void GameDirector::describeGameOf(const QString& uid, Json& welcome) const {
    const LiveGame* game = gameOf(uid);
    if (!game) return;
    welcome["g"] = game->id().toStdString();
    // A player whose "mmf" was lost learns the game here, and needs its side with it.
    if (const auto side = game->sideOf(uid)) welcome["side"] = sideText(*side);
}

int GameDirector::liveGameCount() const {
    // Games held minus games ended: 5 held with 2 ended and kept gives 3.
    return static_cast<int>(m_games.size() - static_cast<std::size_t>(m_endedAtMs.size()));
}

// One entry per bot side of each game not over, which the bot's hasRoomFor weighs as its current
// load.
std::vector<BotDriver::Seat> GameDirector::botSeats() const {
    std::vector<BotDriver::Seat> seats;
    for (const auto& [id, game] : m_games)
        for (const Color side : {White, Black})
            if (!game->isOver() && game->seat(side).isBot())
                seats.push_back({game->timeControl(), game->seat(side).botLevel});
    return seats;
}

void GameDirector::sendError(quint64 connectionId, const char* code, const QString& game) {
    Json error = Json::object();
    error["c"] = code;
    m_frames.send(connectionId, "err", error, game);
}

void GameDirector::resignGameOf(const QString& uid) {
    LiveGame* game = liveGameOf(uid);
    if (!game || game->isOver()) return;
    // When the clock has already run out, the flag result stands instead of the resignation;
    // either way finishGame stores and announces the end.
    if (!game->checkTime(m_clock.nowMs())) game->resign(*game->sideOf(uid), m_clock.nowMs());
    finishGame(*game);
}

void GameDirector::startGame(LiveSeat white, LiveSeat black, const TimeControl& timeControl) {
    QString id = newGameId();
    // A new id is drawn until it names no held game, so two games never share one.
    while (m_games.count(id))
        id = newGameId();
    auto owned = std::make_unique<LiveGame>(id, timeControl, m_clockScale, std::move(white),
                                            std::move(black), m_clock.nowMs(),
                                            QDateTime::currentMSecsSinceEpoch());
    LiveGame& game = *owned;
    m_games.emplace(id, std::move(owned));
    if (m_cluster) m_cluster->ownGame(id);
    // Only human seats are listed by player; a bot seat has no player to look up.
    for (const Color side : {White, Black})
        if (!game.seat(side).isBot()) m_gameByUid.insert(game.seat(side).uid, id);
    // The players learn of the game once it is stored.
    persist(game);
    announceGame(game);
    m_statsChanged();
    // The bot starts searching at once if it has the first move; the timer then takes in the new
    // game's deadline.
    m_bot.scheduleMove(game);
    armGameTimer();
}

void GameDirector::announceGame(LiveGame& game) {
    for (const Color side : {White, Black}) {
        const LiveSeat& seat = game.seat(side);
        if (seat.isBot()) continue;
        Json found = Json::object();
        found["g"] = game.id().toStdString();
        // Each human player's "mmf" names the opponent and the player's own side, then the
        // opponent's details follow; one shared state goes to both after the loop.
        found["uid"] = game.seat(~side).uid.toStdString();
        found["side"] = sideText(side);
        m_frames.sendToPlayer(seat.uid, "mmf", found, game.id());
        sendOpponent(game, side);
    }
    sendState(game);
}

void GameDirector::sendOpponent(LiveGame& game, Color side) {
    const LiveSeat& opponent = game.seat(~side);
    const QString to = game.seat(side).uid;
    const QString gameId = game.id();
    // A bot's rating comes from its level, with no storage lookup.
    if (opponent.isBot()) {
        Json payload = Json::object();
        payload["uid"] = opponent.uid.toStdString();
        payload["rtg"] = BotLevels::approximateRating(opponent.botLevel);
        return m_frames.sendToPlayer(to, "opp", payload, gameId);
    }
    // The game's frames after this one wait for the opponent's name and rating.
    const QString opponentUid = opponent.uid;
    // The continuation fills a shared object that the held callback reads later, once the lookup
    // is done, as the two run at different times.
    auto found = std::make_shared<RealtimeBackend::Opponent>();
    QFuture<void> lookup =
        m_backend.opponent(opponentUid, game.timeControl().category())
            .then([found](const RealtimeBackend::Opponent& answer) { *found = answer; });
    m_frames.holdBehind(gameId, std::move(lookup), [this, found, to, gameId, opponentUid] {
        Json payload = Json::object();
        payload["uid"] = opponentUid.toStdString();
        // The name to show; clients that only know "uid" pass over it.
        if (!found->name.isEmpty()) payload["name"] = found->name.toStdString();
        // The rating is rounded half away from zero: 1512.5 gives 1513.
        payload["rtg"] = std::lround(found->rating);
        m_frames.sendToPlayer(to, "opp", payload, gameId);
    });
}

void GameDirector::sendState(LiveGame& game) {
    Json payload = Json::object();
    // nextSeq is called once per state frame, so both players get the same seq for this state.
    payload["seq"] = game.nextSeq();
    payload["st"] = game.stateJson(m_clock.nowMs());
    for (const Color side : {White, Black})
        if (!game.seat(side).isBot())
            m_frames.sendToPlayer(game.seat(side).uid, "state", payload, game.id());
}

void GameDirector::sendStateTo(LiveGame& game, const QString& uid) {
    Json payload = Json::object();
    // This single-player state also takes a fresh seq, so seq keeps rising across all state frames
    // of the game.
    payload["seq"] = game.nextSeq();
    payload["st"] = game.stateJson(m_clock.nowMs());
    m_frames.sendToPlayer(uid, "state", payload, game.id());
}

QCoro::Task<> GameDirector::move(quint64 connectionId, QString uid, QString gameId, Json data) {
    Json reject = Json::object();
    const auto found = m_games.find(gameId);
    // An unknown game id gets "mvrej" with "game_over", then an "end" if storage still has the
    // game's result.
    if (found == m_games.end()) {
        reject["c"] = "game_over";
        m_frames.send(connectionId, "mvrej", reject, gameId);
        QCoro::Task<bool> answered = sendStoredEnd(connectionId, uid, gameId);
        co_await std::move(answered);
        co_return;
    }
    LiveGame& game = *found->second;
    const auto side = game.sideOf(uid);
    if (!side) {
        // Someone else's game: nothing of it is shown.
        reject["c"] = "illegal_move";
        co_return m_frames.send(connectionId, "mvrej", reject, gameId);
    }
    // The clock is checked before the move: a move made after the flag finds the game over and is
    // refused with "game_over".
    if (game.checkTime(m_clock.nowMs())) finishGame(game);
    // The offer is noted so that a move which clears it can be told to both players as a decline.
    const auto offerBefore = game.drawOfferBy();

    const auto from = RtWire::stringMember(data, "from");
    const auto to = RtWire::stringMember(data, "to");
    const std::string promo = RtWire::stringMember(data, "promo").value_or("");
    LiveGame::MoveOutcome outcome = LiveGame::MoveOutcome::gameOver;
    if (!game.isOver()) {
        // Only the shape is checked here: "e7", "e8" and "q" become "e7e8q", and a promotion must
        // be one lowercase q, r, b or n; legality is left to the game.
        const bool wellFormed =
            from && to && isSquare(*from) && isSquare(*to) &&
            (promo.empty() || (promo.size() == 1 &&
                               std::string_view("qrbn").find(promo[0]) != std::string_view::npos));
        outcome = wellFormed ? game.move(*side, *from + *to + promo, m_clock.nowMs())
                             : LiveGame::MoveOutcome::illegal;
    }
    if (outcome == LiveGame::MoveOutcome::accepted) {
        // The move's frames leave once it is stored (or, when it ended the game, the result).
        persist(game);
        Json ok = Json::object();
        ok["st"] = game.stateJson(m_clock.nowMs());
        m_frames.send(connectionId, "mvok", ok, gameId);
        // Only when there was an offer, the move cleared it and the game goes on.
        if (offerBefore && !game.drawOfferBy() && !game.isOver()) {
            // The move declined the opponent's offer: neither of them shows it any more.
            Json declined = Json::object();
            declined["c"] = "draw_declined";
            for (const Color side : {White, Black})
                if (!game.seat(side).isBot())
                    m_frames.sendToPlayer(game.seat(side).uid, "notice", declined, gameId);
        }
        co_return afterMove(game);
    }
    // The refusal carries the current state, and sendStateTo also sends a full state to the
    // mover's player.
    reject["c"] = outcome == LiveGame::MoveOutcome::gameOver ? "game_over" : "illegal_move";
    reject["st"] = game.stateJson(m_clock.nowMs());
    m_frames.send(connectionId, "mvrej", reject, gameId);
    sendStateTo(game, uid);
}

void GameDirector::afterMove(LiveGame& game) {
    // A move that ends the game skips the state and clocks here; finishGame sends the final state
    // and result.
    if (game.isOver()) return finishGame(game);
    sendState(game);
    const Json clocks = game.clocksJson(m_clock.nowMs());
    for (const Color side : {White, Black})
        if (!game.seat(side).isBot())
            m_frames.sendToPlayer(game.seat(side).uid, "clk", clocks, game.id());
    m_bot.scheduleMove(game);
    armGameTimer();
}

QCoro::Task<> GameDirector::act(quint64 connectionId, QString uid, std::string type,
                                QString gameId) {
    const auto found = m_games.find(gameId);
    if (found == m_games.end()) {
        QCoro::Task<> answered = answerGameNotLive(connectionId, uid, gameId);
        co_return co_await std::move(answered);
    }
    LiveGame& game = *found->second;
    const auto side = game.sideOf(uid);
    if (!side) co_return sendError(connectionId, "not_in_game", gameId);
    // A flag found here ends the game in place of the action, and the action gets no answer of its
    // own.
    if (!game.isOver() && game.checkTime(m_clock.nowMs())) co_return finishGame(game);
    if (game.isOver()) co_return sendError(connectionId, "game_over", gameId);

    Json notice = Json::object();
    // The types that change the result fall through to finishGame; the ones that only pass notices
    // return early, and an unknown type is ignored.
    if (type == "rs") {
        game.resign(*side, m_clock.nowMs());
    } else if (type == "abt") {
        // When abort returns false the game is unchanged and the player gets "illegal_move".
        if (!game.abort()) co_return sendError(connectionId, "illegal_move", gameId);
    } else if (type == "dro") {
        const LiveGame::DrawOffer offer = game.offerDraw(*side, m_clock.nowMs());
        if (offer == LiveGame::DrawOffer::ignored) co_return;
        // An offer to a bot is declined at once, so the offering player gets the offer notice and
        // then the decline.
        if (offer == LiveGame::DrawOffer::offered) {
            notice["c"] = "draw_offered";
            m_frames.sendToPlayer(uid, "notice", notice, gameId);
            const LiveSeat& opponent = game.seat(~*side);
            if (!opponent.isBot())
                co_return m_frames.sendToPlayer(opponent.uid, "notice", notice, gameId);
            // The bot plays on.
            game.declineDraw(~*side);
            notice["c"] = "draw_declined";
            co_return m_frames.sendToPlayer(uid, "notice", notice, gameId);
        }
    } else if (type == "dra") {
        // When acceptDraw returns false nothing is sent.
        if (!game.acceptDraw(*side, m_clock.nowMs())) co_return;
    } else if (type == "drd") {
        // Only the player who made the offer hears of the decline.
        if (!game.declineDraw(*side)) co_return;
        notice["c"] = "draw_declined";
        co_return m_frames.sendToPlayer(game.seat(~*side).uid, "notice", notice, gameId);
    } else {
        co_return;
    }
    finishGame(game);
}

QCoro::Task<> GameDirector::resume(quint64 connectionId, QString uid, Json data) {
    const QString gameId = QString::fromStdString(RtWire::stringMember(data, "g").value_or(""));
    const auto found = m_games.find(gameId);
    if (found == m_games.end()) {
        QCoro::Task<> answered = answerGameNotLive(connectionId, uid, gameId);
        co_return co_await std::move(answered);
    }
    LiveGame& game = *found->second;
    const auto side = game.sideOf(uid);
    if (!side) co_return sendError(connectionId, "not_in_game", gameId);
    if (!game.isOver() && game.checkTime(m_clock.nowMs())) co_return finishGame(game);

    // A game carried over from before a restart waits for its first "res".
    if (game.isPaused()) game.resume(m_clock.nowMs());
    // The opponent's details and a state go only to this connection; a finished game gets its
    // "end" too.
    sendOpponent(game, *side);
    Json state = Json::object();
    state["seq"] = game.nextSeq();
    state["st"] = game.stateJson(m_clock.nowMs());
    m_frames.send(connectionId, "state", state, gameId);
    if (game.isOver()) {
        Json end = Json::object();
        end["res"] = game.result().toStdString();
        end["rsn"] = game.reason().toStdString();
        co_return m_frames.send(connectionId, "end", end, gameId);
    }
    // The resumed game is stored again, the bot's search starts if it is to move, and the timer
    // takes in the running clock.
    persist(game);
    m_bot.scheduleMove(game);
    armGameTimer();
}

QCoro::Task<bool> GameDirector::sendStoredEnd(quint64 connectionId, QString uid, QString gameId) {
    const QPointer<GameDirector> self(this);
    std::optional<RealtimeBackend::StoredOutcome> outcome;
    // A failed lookup counts as no stored result; false leaves the answer to the caller.
    try {
        QFuture<std::optional<RealtimeBackend::StoredOutcome>> lookup =
            m_backend.storedOutcome(uid, gameId);
        outcome = co_await lookup;
    } catch (const std::exception&) {
    }
    if (!self || !outcome) co_return false;
    Json end = Json::object();
    end["res"] = outcome->result.toStdString();
    end["rsn"] = outcome->reason.toStdString();
    m_frames.send(connectionId, "end", end, gameId);
    co_return true;
}

QCoro::Task<> GameDirector::answerGameNotLive(quint64 connectionId, QString uid, QString gameId) {
    const QPointer<GameDirector> self(this);
    QCoro::Task<bool> lookup = sendStoredEnd(connectionId, uid, gameId);
    const bool answered = co_await std::move(lookup);
    // Only when storage had no result does the player get "game_over".
    if (!self || answered) co_return;
    sendError(connectionId, "game_over", gameId);
}

void GameDirector::quickChat(quint64 connectionId, const QString& uid, const QString& gameId,
                             const Json& data) {
    const auto found = m_games.find(gameId);
    if (found == m_games.end()) return;
    LiveGame& game = *found->second;
    const auto side = game.sideOf(uid);
    const auto code = RtWire::stringMember(data, "c");
    // A missing or unknown code, an unknown game or a player outside it is dropped without an
    // answer; only a known code uses up the chat allowance.
    if (!side || !code || !protocol::isOneOf(protocol::kQuickChatCodes, *code)) return;
    if (!m_connections.allowChat(connectionId))
        return sendError(connectionId, "rate_limited", gameId);
    const LiveSeat& opponent = game.seat(~*side);
    // A message to a bot is counted against the allowance but goes nowhere.
    if (opponent.isBot()) return;
    Json message = Json::object();
    message["from"] = uid.toStdString();
    message["c"] = *code;
    m_frames.sendToPlayer(opponent.uid, "qcm", message, gameId);
}

void GameDirector::finishGame(LiveGame& game) {
    const qint64 now = m_clock.nowMs();
    // Only the first call for a game records the end time and queues storage; a later call just
    // sends the state and result again.
    if (!m_endedAtMs.contains(game.id())) {
        m_endedAtMs.insert(game.id(), now);
        // The wall-clock time of the end goes with the game to recordFinishedGame.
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
        m_frames.sendToPlayer(seat.uid, "end", end, game.id());
        // The player's entry is removed only if it still points to this game, so a player already
        // in another game keeps that one.
        if (m_gameByUid.value(seat.uid) == game.id()) m_gameByUid.remove(seat.uid);
    }
    m_statsChanged();
    armGameTimer();
}

void GameDirector::recordFinishedGames() {
    // Games with a write under way are skipped, so a retry never runs two writes for one game; the
    // game's end frames wait behind each write.
    for (auto it = m_unrecorded.cbegin(); it != m_unrecorded.cend(); ++it) {
        if (m_recording.contains(it.key())) continue;
        m_recording.insert(it.key());
        // An unrecorded game is still held, because onGameTimer keeps ended games until their
        // record is stored.
        const LiveGame& game = *m_games.at(it.key());
        QFuture<void> write = m_backend.recordFinishedGame(game, it.value());
        m_frames.holdBehind(it.key(), write);
        noteRecorded(it.key(), game.isRated(), write);
    }
}

QCoro::Task<> GameDirector::noteRecorded(QString gameId, bool rated, QFuture<void> write) {
    const QPointer<GameDirector> self(this);
    bool stored = true;
    try {
        co_await write;
    } catch (...) {
        // Still a live game in storage, so nothing is lost if the service stops now; the game
        // timer tries again.
        stored = false;
    }
    // m_recording is cleared after a failure too, so the next recordFinishedGames call tries
    // again.
    if (!self) co_return;
    m_recording.remove(gameId);
    if (!stored) co_return;
    m_unrecorded.remove(gameId);
    // A rated game counts once, when its record is stored.
    if (!rated) co_return;
    ++m_gamesPlayed;
    m_statsChanged();
}

void GameDirector::playBotMove(const QString& gameId, int ply, std::optional<std::string> uci) {
    const auto found = m_games.find(gameId);
    if (found == m_games.end()) return;
    LiveGame& game = *found->second;
    // An answer for another ply, an ended or a paused game is dropped; resuming a paused game
    // starts a new search.
    if (game.isOver() || game.isPaused() || game.ply() != ply) return;
    if (game.checkTime(m_clock.nowMs())) return finishGame(game);
    // The bot only plays the engine's moves. Without one the game cannot go on as the game it
    // was: it is called off unrated, for a result decided by the bot's failure would be no
    // result of play.
    if (!uci ||
        game.move(game.sideToMove(), *uci, m_clock.nowMs()) != LiveGame::MoveOutcome::accepted) {
        game.abandon(m_clock.nowMs());
        return finishGame(game);
    }
    // The game is stored before afterMove, so its frames wait behind this write.
    persist(game);
    afterMove(game);
}

void GameDirector::onGameTimer() {
    const qint64 now = m_clock.nowMs();
    recordFinishedGames();
    std::vector<LiveGame*> flagged;
    for (auto& [id, game] : m_games)
        if (!game->isOver() && game->checkTime(now)) flagged.push_back(game.get());
    for (LiveGame* game : flagged)
        finishGame(*game);

    for (auto ended = m_endedAtMs.begin(); ended != m_endedAtMs.end();) {
        // An ended game is released once the keep period has passed and its record is stored: with
        // a keep of 60 000 and an end at 10 000, from 70 000 on; an unrecorded one stays until its
        // write succeeds.
        if (now - ended.value() < m_endedGameKeepMs || m_unrecorded.contains(ended.key())) {
            ++ended;
            continue;
        }
        m_games.erase(ended.key());
        // The cluster is told the game is released only after it leaves m_games here.
        if (m_cluster) m_cluster->releaseGame(ended.key());
        ended = m_endedAtMs.erase(ended);
    }
    armGameTimer();
}

void GameDirector::armGameTimer() {
    std::optional<qint64> next;
    // next becomes the earliest of all times considered.
    const auto consider = [&next](qint64 at) {
        if (!next || at < *next) next = at;
    };
    for (const auto& [id, game] : m_games)
        if (const auto deadline = game->deadlineMs()) consider(*deadline);
    for (const qint64 endedAt : m_endedAtMs)
        consider(endedAt + m_endedGameKeepMs);
    // While any record is unstored, the timer fires again within a second to retry.
    if (!m_unrecorded.isEmpty()) consider(m_clock.nowMs() + recordRetryMs);
    if (!next) return m_gameTimer.stop();
    // A past time gives 0, firing at once; the upper clamp at 2^30 ms keeps the delay within
    // QTimer's int.
    m_gameTimer.start(static_cast<int>(std::clamp<qint64>(*next - m_clock.nowMs(), 0, 1 << 30)));
}

void GameDirector::persist(const LiveGame& game) {
    // Ended games are stored by recordFinishedGames, not here.
    if (game.isOver()) return;
    // A failed write holds nothing back: the game goes on, it just would not survive a restart.
    m_frames.holdBehind(game.id(), m_backend.saveLiveGame(game.snapshot()));
}

void GameDirector::restoreGames() {
    for (const LiveGameSnapshot& snapshot : m_backend.liveGames()) {
        auto game = LiveGame::restore(snapshot);
        // A snapshot that cannot be restored is removed from storage rather than tried at every
        // start.
        if (!game) {
            m_backend.forgetLiveGame(snapshot.id);
            continue;
        }
        adopt(std::move(*game));
    }
}

void GameDirector::adopt(LiveGame game) {
    // adopt only lists the players and the game; it neither arms the timer nor starts a bot
    // search, which is left to its callers.
    for (const Color side : {White, Black})
        if (!game.seat(side).isBot()) m_gameByUid.insert(game.seat(side).uid, game.id());
    const QString id = game.id();
    m_games.emplace(id, std::make_unique<LiveGame>(std::move(game)));
}

QCoro::Task<bool> GameDirector::takeOver(QString gameId) {
    if (!m_cluster) co_return false;
    const QPointer<GameDirector> self(this);
    QCoro::Task<bool> claimed = m_cluster->takeOverGame(gameId);
    // If the cluster refuses the claim, or the director is gone, nothing is loaded.
    if (!co_await std::move(claimed) || !self) co_return false;
    // Another frame about the game may have brought it here meanwhile.
    if (holds(gameId)) co_return true;
    std::optional<LiveGameSnapshot> snapshot;
    try {
        QFuture<std::optional<LiveGameSnapshot>> load = m_backend.liveGame(gameId);
        snapshot = co_await load;
    } catch (const std::exception&) {
    }
    if (!self) co_return false;
    // The same check follows the storage wait, for the same reason.
    if (holds(gameId)) co_return true;
    // A missing, failed or unrestorable snapshot gives the claim back to the cluster.
    auto game = snapshot ? LiveGame::restore(*snapshot) : std::nullopt;
    if (!game) {
        m_cluster->releaseGame(gameId);
        co_return false;
    }
    adopt(std::move(*game));
    m_statsChanged();
    armGameTimer();
    co_return true;
}
