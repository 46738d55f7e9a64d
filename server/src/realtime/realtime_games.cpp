// Matchmaking, live games and the service's bot: the game half of RealtimeHub.
#include "bot/bot_clock.h"
#include "bot/bot_levels.h"
#include "protocol/match_terms.h"
#include "realtime/live_game_store.h"
#include "realtime/realtime_backend.h"
#include "realtime/realtime_hub.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <array>
#include <cmath>

using chess::Black;
using chess::Color;
using chess::White;

namespace {

QString newGameId() {
    const quint64 value = QRandomGenerator::system()->generate64();
    return QString::number(value, 16).rightJustified(16, QLatin1Char('0'));
}

bool isSquare(const std::string& text) {
    return text.size() == 2 && text[0] >= 'a' && text[0] <= 'h' && text[1] >= '1' && text[1] <= '8';
}

std::optional<std::string> stringMember(const RtWire::Json& data, const char* name) {
    const auto it = data.find(name);
    if (it == data.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// Absent, or an integer; `ok` turns false for a member of another type.
std::optional<qint64> intMember(const RtWire::Json& data, const char* name, bool& ok) {
    const auto it = data.find(name);
    if (it == data.end() || it->is_null()) return std::nullopt;
    if (!it->is_number_integer()) {
        ok = false;
        return std::nullopt;
    }
    return it->get<qint64>();
}

// A finished game that could not be stored is tried again this often.
constexpr qint64 recordRetryMs = 1000;

const char* sideText(Color side) {
    return side == White ? "w" : "b";
}

} // namespace

LiveGame* RealtimeHub::gameOf(const QString& uid) {
    const auto id = m_gameByUid.constFind(uid);
    if (id == m_gameByUid.cend()) return nullptr;
    const auto game = m_games.find(*id);
    return game == m_games.end() ? nullptr : game->second.get();
}

int RealtimeHub::liveGameCount() const {
    return static_cast<int>(m_games.size() - static_cast<std::size_t>(m_endedAtMs.size()));
}

void RealtimeHub::handleMatchmaking(RtConnection& connection, const Json& data) {
    if (gameOf(connection.uid)) return sendError(connection, "in_game");
    const auto timeControlText = stringMember(data, "tc");
    const auto timeControl = timeControlText
                                 ? TimeControl::parse(QString::fromStdString(*timeControlText))
                                 : std::nullopt;
    const QString kind = QString::fromStdString(stringMember(data, "opp").value_or("any"));
    bool ok = true;
    const auto minRating = intMember(data, "rmin", ok);
    const auto maxRating = intMember(data, "rmax", ok);
    const auto botLevel = intMember(data, "blv", ok);
    if (!timeControl || !ok || !protocol::isOneOf(protocol::kOpponentKinds, kind.toStdString()))
        return sendError(connection, "bad_request");

    const int level =
        botLevel && *botLevel >= BotLevels::minLevel && *botLevel <= BotLevels::maxLevel
            ? static_cast<int>(*botLevel)
            : 0;
    const double rating = m_backend.rating(connection.uid, timeControl->category());
    if (kind == QLatin1String("bot")) {
        if (m_queue.remove(connection.uid)) markStatsChanged();
        if (!m_engine.isAvailable()) return sendError(connection, "bot_unavailable");
        const int botLevel = level ? level : BotLevels::levelNear(rating);
        if (botHasRoomFor(*timeControl, botLevel))
            return startBotGame(connection.uid, *timeControl, botLevel);
    }
    MatchRequest request{connection.uid, *timeControl, kind,   minRating,
                         maxRating,      level,        rating, nowMs()};
    m_queue.add(request);
    Json queued = Json::object();
    queued["c"] = "queued";
    send(connection, "notice", queued);
    markStatsChanged();
    tryPair(request);
    armGameTimer();
}

void RealtimeHub::handleCancelMatchmaking(RtConnection& connection) {
    if (m_queue.remove(connection.uid)) markStatsChanged();
}

void RealtimeHub::tryPair(const MatchRequest& request) {
    auto partner = m_queue.takePartnerFor(request);
    if (!partner) return;
    m_queue.remove(request.uid);
    LiveSeat first{request.uid, 0};
    LiveSeat second{partner->uid, 0};
    if (QRandomGenerator::global()->bounded(2) == 0) std::swap(first, second);
    startGame(first, second, request.timeControl);
}

bool RealtimeHub::botHasRoomFor(const TimeControl& timeControl, int level) const {
    const auto demandOf = [this](const TimeControl& control, int botLevel) {
        const qint64 increment = control.incrementMs > 0 ? scaled(control.incrementMs) : 0;
        return EnginePool::Demand{botLevel,
                                  BotClock::moveAllowanceMs(scaled(control.baseMs), increment)};
    };
    std::vector<EnginePool::Demand> games{demandOf(timeControl, level)};
    for (const auto& [id, game] : m_games)
        for (const Color side : {White, Black})
            if (!game->isOver() && game->seat(side).isBot())
                games.push_back(demandOf(game->timeControl(), game->seat(side).botLevel));
    return m_engine.hasRoomFor(games);
}

void RealtimeHub::serveBotQueue() {
    if (!m_engine.isAvailable()) return;
    for (const MatchRequest& request : m_queue.dueForBot(nowMs(), scaled(m_options.anyWaitMs))) {
        const int level =
            request.botLevel ? request.botLevel : BotLevels::levelNear(request.rating);
        if (!botHasRoomFor(request.timeControl, level)) continue;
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
    while (m_games.count(id))
        id = newGameId();
    auto owned =
        std::make_unique<LiveGame>(id, timeControl, m_options.clockScale, std::move(white),
                                   std::move(black), nowMs(), QDateTime::currentMSecsSinceEpoch());
    LiveGame& game = *owned;
    m_games.emplace(id, std::move(owned));
    for (const Color side : {White, Black})
        if (!game.seat(side).isBot()) m_gameByUid.insert(game.seat(side).uid, id);
    announceGame(game);
    persist(game);
    markStatsChanged();
    scheduleBotMove(game);
    armGameTimer();
}

void RealtimeHub::announceGame(LiveGame& game) {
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
    Json payload = Json::object();
    payload["uid"] = opponent.uid.toStdString();
    // The name to show; clients that only know "uid" pass over it.
    if (!opponent.isBot())
        if (const QString name = m_backend.username(opponent.uid); !name.isEmpty())
            payload["name"] = name.toStdString();
    payload["rtg"] =
        opponent.isBot()
            ? BotLevels::approximateRating(opponent.botLevel)
            : std::lround(m_backend.rating(opponent.uid, game.timeControl().category()));
    sendToPlayer(game.seat(side).uid, "opp", payload, game.id());
}

void RealtimeHub::sendState(LiveGame& game) {
    Json payload = Json::object();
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

void RealtimeHub::handleMove(RtConnection& connection, const QString& gameId, const Json& data) {
    Json reject = Json::object();
    const auto found = m_games.find(gameId);
    if (found == m_games.end()) {
        reject["c"] = "game_over";
        send(connection, "mvrej", reject, gameId);
        sendStoredEnd(connection, gameId);
        return;
    }
    LiveGame& game = *found->second;
    const auto side = game.sideOf(connection.uid);
    if (!side) {
        // Someone else's game: nothing of it is shown.
        reject["c"] = "illegal_move";
        return send(connection, "mvrej", reject, gameId);
    }
    if (game.checkTime(nowMs())) finishGame(game);
    const auto offerBefore = game.drawOfferBy();

    const auto from = stringMember(data, "from");
    const auto to = stringMember(data, "to");
    const std::string promo = stringMember(data, "promo").value_or("");
    LiveGame::MoveOutcome outcome = LiveGame::MoveOutcome::gameOver;
    if (!game.isOver()) {
        const bool wellFormed =
            from && to && isSquare(*from) && isSquare(*to) &&
            (promo.empty() || (promo.size() == 1 &&
                               std::string_view("qrbn").find(promo[0]) != std::string_view::npos));
        outcome = wellFormed ? game.move(*side, *from + *to + promo, nowMs())
                             : LiveGame::MoveOutcome::illegal;
    }
    if (outcome == LiveGame::MoveOutcome::accepted) {
        Json ok = Json::object();
        ok["st"] = game.stateJson(nowMs());
        send(connection, "mvok", ok, gameId);
        if (offerBefore && !game.drawOfferBy() && !game.isOver()) {
            // The move declined the opponent's offer: neither of them shows it any more.
            Json declined = Json::object();
            declined["c"] = "draw_declined";
            for (const Color side : {White, Black})
                if (!game.seat(side).isBot())
                    sendToPlayer(game.seat(side).uid, "notice", declined, gameId);
        }
        return afterMove(game);
    }
    reject["c"] = outcome == LiveGame::MoveOutcome::gameOver ? "game_over" : "illegal_move";
    reject["st"] = game.stateJson(nowMs());
    send(connection, "mvrej", reject, gameId);
    sendStateTo(game, connection.uid);
}

void RealtimeHub::afterMove(LiveGame& game) {
    if (game.isOver()) return finishGame(game);
    sendState(game);
    const Json clocks = game.clocksJson(nowMs());
    for (const Color side : {White, Black})
        if (!game.seat(side).isBot()) sendToPlayer(game.seat(side).uid, "clk", clocks, game.id());
    persist(game);
    scheduleBotMove(game);
    armGameTimer();
}

void RealtimeHub::handleGameAction(RtConnection& connection, const std::string& type,
                                   const QString& gameId) {
    const auto found = m_games.find(gameId);
    if (found == m_games.end()) return answerGameNotLive(connection, gameId);
    LiveGame& game = *found->second;
    const auto side = game.sideOf(connection.uid);
    if (!side) return sendError(connection, "not_in_game", gameId);
    if (!game.isOver() && game.checkTime(nowMs())) return finishGame(game);
    if (game.isOver()) return sendError(connection, "game_over", gameId);

    Json notice = Json::object();
    if (type == "rs") {
        game.resign(*side, nowMs());
    } else if (type == "abt") {
        if (!game.abort()) return sendError(connection, "illegal_move", gameId);
    } else if (type == "dro") {
        const LiveGame::DrawOffer offer = game.offerDraw(*side, nowMs());
        if (offer == LiveGame::DrawOffer::ignored) return;
        if (offer == LiveGame::DrawOffer::offered) {
            notice["c"] = "draw_offered";
            sendToPlayer(connection.uid, "notice", notice, gameId);
            const LiveSeat& opponent = game.seat(~*side);
            if (!opponent.isBot()) return sendToPlayer(opponent.uid, "notice", notice, gameId);
            // The bot plays on.
            game.declineDraw(~*side);
            notice["c"] = "draw_declined";
            return sendToPlayer(connection.uid, "notice", notice, gameId);
        }
    } else if (type == "dra") {
        if (!game.acceptDraw(*side, nowMs())) return;
    } else if (type == "drd") {
        if (!game.declineDraw(*side)) return;
        notice["c"] = "draw_declined";
        return sendToPlayer(game.seat(~*side).uid, "notice", notice, gameId);
    } else {
        return;
    }
    finishGame(game);
}

void RealtimeHub::handleResume(RtConnection& connection, const Json& data) {
    const QString gameId = QString::fromStdString(stringMember(data, "g").value_or(""));
    const auto found = m_games.find(gameId);
    if (found == m_games.end()) return answerGameNotLive(connection, gameId);
    LiveGame& game = *found->second;
    const auto side = game.sideOf(connection.uid);
    if (!side) return sendError(connection, "not_in_game", gameId);
    if (!game.isOver() && game.checkTime(nowMs())) return finishGame(game);

    // A game carried over from before a restart waits for its first "res".
    if (game.isPaused()) game.resume(nowMs());
    sendOpponent(game, *side);
    Json state = Json::object();
    state["seq"] = game.nextSeq();
    state["st"] = game.stateJson(nowMs());
    send(connection, "state", state, gameId);
    if (game.isOver()) {
        Json end = Json::object();
        end["res"] = game.result().toStdString();
        end["rsn"] = game.reason().toStdString();
        return send(connection, "end", end, gameId);
    }
    persist(game);
    scheduleBotMove(game);
    armGameTimer();
}

bool RealtimeHub::sendStoredEnd(RtConnection& connection, const QString& gameId) {
    std::optional<RealtimeBackend::StoredOutcome> outcome;
    try {
        outcome = m_backend.storedOutcome(connection.uid, gameId);
    } catch (const std::exception&) {
    }
    if (!outcome) return false;
    Json end = Json::object();
    end["res"] = outcome->result.toStdString();
    end["rsn"] = outcome->reason.toStdString();
    send(connection, "end", end, gameId);
    return true;
}

void RealtimeHub::answerGameNotLive(RtConnection& connection, const QString& gameId) {
    if (!sendStoredEnd(connection, gameId)) sendError(connection, "game_over", gameId);
}

void RealtimeHub::handleQuickChat(RtConnection& connection, const QString& gameId,
                                  const Json& data) {
    const auto found = m_games.find(gameId);
    if (found == m_games.end()) return;
    LiveGame& game = *found->second;
    const auto side = game.sideOf(connection.uid);
    const auto code = stringMember(data, "c");
    if (!side || !code || !protocol::isOneOf(protocol::kQuickChatCodes, *code)) return;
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
    sendState(game);
    Json end = Json::object();
    end["res"] = game.result().toStdString();
    end["rsn"] = game.reason().toStdString();
    for (const Color side : {White, Black}) {
        const LiveSeat& seat = game.seat(side);
        if (seat.isBot()) continue;
        sendToPlayer(seat.uid, "end", end, game.id());
        if (m_gameByUid.value(seat.uid) == game.id()) m_gameByUid.remove(seat.uid);
    }
    if (!m_endedAtMs.contains(game.id())) {
        m_endedAtMs.insert(game.id(), now);
        m_unrecorded.insert(game.id(), QDateTime::currentMSecsSinceEpoch());
        recordFinishedGames();
    }
    markStatsChanged();
    armGameTimer();
}

void RealtimeHub::recordFinishedGames() {
    for (auto it = m_unrecorded.begin(); it != m_unrecorded.end();) {
        const LiveGame& game = *m_games.at(it.key());
        try {
            m_backend.recordFinishedGame(game, it.value());
        } catch (const std::exception&) {
            // Still a live game in storage, so nothing is lost if the service stops now.
            ++it;
            continue;
        }
        if (game.isRated()) ++m_gamesPlayed;
        it = m_unrecorded.erase(it);
    }
}

void RealtimeHub::scheduleBotMove(LiveGame& game) {
    const LiveSeat& bot = game.seat(game.sideToMove());
    if (!bot.isBot() || game.isOver() || game.isPaused() || m_botThinking.contains(game.id()))
        return;
    m_botThinking.insert(game.id());
    // The time the bot has for this move: its clock, or the first-move limit while no clock runs.
    const qint64 startedMs = nowMs();
    const auto deadline = game.deadlineMs();
    const qint64 left = deadline ? std::max<qint64>(0, *deadline - startedMs)
                                 : game.remainingMs(game.sideToMove(), startedMs);
    const qint64 increment =
        game.timeControl().incrementMs > 0 ? scaled(game.timeControl().incrementMs) : 0;
    const qint64 budgetMs = BotClock::searchBudgetMs(BotClock::moveAllowanceMs(left, increment),
                                                     m_engine.expectedWaitMs(),
                                                     EnginePool::levelBudgetMs(bot.botLevel));
    // A person does not answer in an instant either: on quick time controls the bot takes a
    // moment, shorter the less time it has.
    qint64 pauseMs = 0;
    if (game.timeControl().category() == QLatin1String("bullet") ||
        game.timeControl().category() == QLatin1String("blitz"))
        pauseMs =
            std::min<qint64>(scaled(300 + QRandomGenerator::global()->bounded(900)), left / 40);
    const QString id = game.id();
    const int ply = game.ply();
    m_engine.bestMove(game.game().fen(), bot.botLevel, budgetMs,
                      [this, id, ply, pauseMs, startedMs](std::optional<std::string> uci) {
                          const qint64 wait = std::max<qint64>(0, startedMs + pauseMs - nowMs());
                          QTimer::singleShot(static_cast<int>(wait), this,
                                             [this, id, ply, uci] { playBotMove(id, ply, uci); });
                      });
}

void RealtimeHub::playBotMove(const QString& gameId, int ply, std::optional<std::string> uci) {
    m_botThinking.remove(gameId);
    const auto found = m_games.find(gameId);
    if (found == m_games.end()) return;
    LiveGame& game = *found->second;
    if (game.isOver() || game.isPaused() || game.ply() != ply) return;
    if (game.checkTime(nowMs())) return finishGame(game);
    // The bot only plays the engine's moves. Without one the game cannot go on as the game it
    // was: it is called off unrated, for a result decided by the bot's failure would be no
    // result of play.
    if (!uci || game.move(game.sideToMove(), *uci, nowMs()) != LiveGame::MoveOutcome::accepted) {
        game.abandon(nowMs());
        return finishGame(game);
    }
    afterMove(game);
}

void RealtimeHub::onGameTimer() {
    const qint64 now = nowMs();
    recordFinishedGames();
    std::vector<LiveGame*> flagged;
    for (auto& [id, game] : m_games)
        if (!game->isOver() && game->checkTime(now)) flagged.push_back(game.get());
    for (LiveGame* game : flagged)
        finishGame(*game);

    serveBotQueue();

    for (auto ended = m_endedAtMs.begin(); ended != m_endedAtMs.end();) {
        if (now - ended.value() < m_options.endedGameKeepMs || m_unrecorded.contains(ended.key())) {
            ++ended;
            continue;
        }
        m_games.erase(ended.key());
        ended = m_endedAtMs.erase(ended);
    }
    armGameTimer();
}

void RealtimeHub::armGameTimer() {
    std::optional<qint64> next;
    const auto consider = [&next](qint64 at) {
        if (!next || at < *next) next = at;
    };
    if (m_engine.isAvailable()) {
        const qint64 anyWaitMs = scaled(m_options.anyWaitMs);
        if (const auto due = m_queue.nextDueForBotMs(nowMs(), anyWaitMs)) consider(*due);
        // Players the bot has no room for yet: look again when a game or a search may have ended.
        if (!m_queue.dueForBot(nowMs(), anyWaitMs).empty()) consider(nowMs() + scaled(1000));
    }
    for (const auto& [id, game] : m_games)
        if (const auto deadline = game->deadlineMs()) consider(*deadline);
    for (const qint64 endedAt : m_endedAtMs)
        consider(endedAt + m_options.endedGameKeepMs);
    if (!m_unrecorded.isEmpty()) consider(nowMs() + recordRetryMs);
    if (!next) return m_gameTimer.stop();
    m_gameTimer.start(static_cast<int>(std::clamp<qint64>(*next - nowMs(), 0, 1 << 30)));
}

void RealtimeHub::persist(const LiveGame& game) {
    if (game.isOver()) return;
    try {
        m_store.save({game.snapshot()});
    } catch (const std::exception&) {
        // The game goes on; it just would not survive a restart.
    }
}

void RealtimeHub::restoreGames() {
    for (const LiveGameSnapshot& snapshot : m_store.loadAll()) {
        auto game = LiveGame::restore(snapshot);
        if (!game) {
            m_store.remove(snapshot.id);
            continue;
        }
        for (const Color side : {White, Black})
            if (!game->seat(side).isBot()) m_gameByUid.insert(game->seat(side).uid, game->id());
        const QString id = game->id();
        m_games.emplace(id, std::make_unique<LiveGame>(std::move(*game)));
    }
}
