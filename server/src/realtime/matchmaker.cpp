/*
 * Runs the match queue. request checks an "mm" frame and looks up the player's rating
 * asynchronously. It then starts a bot game at once, or queues the request locally, or (with a
 * cluster, for a person or anyone) pairs it through the shared queue. A single-shot timer is
 * re-armed after every request and every time it fires, and hands waiting requests to the bot once
 * they are due and it has room. Games begin only through the startGame hook, with colours drawn at
 * random. Each coroutine holds a QPointer to the matchmaker and stops if the matchmaker was
 * destroyed while it waited.
 */
#include "realtime/matchmaker.h"

#include "bot/bot_levels.h"
#include "protocol/match_terms.h"
#include "realtime/bot_driver.h"
#include "realtime/connection_registry.h"
#include "realtime/realtime_backend.h"
#include "realtime/realtime_clock.h"
#include "realtime/realtime_cluster.h"
#include "realtime/realtime_options.h"

#include <QPointer>
#include <QRandomGenerator>
#include <algorithm>
#include <qcoro/qcorofuture.h>

namespace {
// Players the bot has no room for yet are looked at again this often (at the clock's scale), as
// a game or a search may have ended meanwhile.
constexpr qint64 botRetryMs = 1000;
} // namespace

Matchmaker::Matchmaker(RealtimeBackend& backend, const RealtimeClock& clock,
                       const RealtimeOptions& options, RealtimeCluster* cluster,
                       ConnectionRegistry& connections, const BotDriver& bot, Hooks hooks,
                       QObject* parent)
    : QObject(parent), m_backend(backend), m_clock(clock), m_anyWaitMs(options.anyWaitMs),
      m_cluster(cluster), m_connections(connections), m_bot(bot), m_hooks(std::move(hooks)) {
    // The timer is single-shot because armBotTimer computes each next interval afresh.
    // PreciseTimer keeps the due times to the millisecond, which matters at small clock scales.
    m_botTimer.setSingleShot(true);
    m_botTimer.setTimerType(Qt::PreciseTimer);
    // Serving the queue may leave requests still waiting for room. Re-arming right after schedules
    // either the next due time or a retry.
    connect(&m_botTimer, &QTimer::timeout, this, [this] {
        serveBotQueue();
        armBotTimer();
    });
}

QCoro::Task<> Matchmaker::request(quint64 connectionId, QString uid, Json data) {
    // A player already in a game is turned away before anything in the frame is parsed.
    if (m_hooks.isPlaying(uid)) co_return m_connections.sendError(connectionId, "in_game");
    const auto timeControlText = RtWire::stringMember(data, "tc");
    const auto timeControl = timeControlText
                                 ? TimeControl::parse(QString::fromStdString(*timeControlText))
                                 : std::nullopt;
    // A missing "opp" means "any". The value must still be one of protocol::kOpponentKinds.
    const QString kind = QString::fromStdString(RtWire::stringMember(data, "opp").value_or("any"));
    // The three integer reads share `ok`, which is checked once after all of them.
    bool ok = true;
    const auto minRating = RtWire::intMember(data, "rmin", ok);
    const auto maxRating = RtWire::intMember(data, "rmax", ok);
    const auto botLevel = RtWire::intMember(data, "blv", ok);
    if (!timeControl || !ok || !protocol::isOneOf(protocol::kOpponentKinds, kind.toStdString()))
        co_return m_connections.sendError(connectionId, "bad_request");

    // An absent or out-of-range "blv" becomes 0, meaning "pick a level near the player's rating".
    // Example: a blv above BotLevels::maxLevel gives 0, and later levelNear(rating) chooses the
    // level.
    const int level =
        botLevel && *botLevel >= BotLevels::minLevel && *botLevel <= BotLevels::maxLevel
            ? static_cast<int>(*botLevel)
            : 0;
    // The rating lookup suspends the coroutine. The QPointer shows afterwards whether the
    // matchmaker still exists, and the connection may have closed meanwhile.
    const QPointer<Matchmaker> self(this);
    QFuture<double> lookup = m_backend.rating(uid, timeControl->category());
    const double rating = co_await lookup;
    if (!self || !m_connections.isOpen(connectionId)) co_return;
    // A game may have begun meanwhile, through another connection of the player.
    if (m_hooks.isPlaying(uid)) co_return m_connections.sendError(connectionId, "in_game");
    if (kind == QLatin1String("bot")) {
        // cancel first drops any earlier request of the player, here and in the shared queue, so a
        // bot request never coexists with an older one.
        cancel(uid);
        if (!m_bot.isAvailable())
            co_return m_connections.sendError(connectionId, "bot_unavailable");
        const int botLevel = level ? level : BotLevels::levelNear(rating);
        // When the bot has room, the game starts with no queue entry. Otherwise the request falls
        // through and waits with kind "bot" until serveBotQueue finds room.
        if (m_bot.hasRoomFor(*timeControl, botLevel))
            co_return startBotGame(uid, *timeControl, botLevel);
    }
    // sinceMs is stamped now. dueForBot measures the wait of a request for anyone from this
    // moment.
    MatchRequest request{uid,       *timeControl, kind,   minRating,
                         maxRating, level,        rating, m_clock.nowMs()};
    // With a cluster, a request for a person waits in the shared queue only: the instance that
    // pairs it may be another one.
    if (m_cluster && kind == QLatin1String("human"))
        m_queue.remove(uid);
    else
        m_queue.add(request);
    // The "queued" notice goes out before any pairing is tried. A player paired at once therefore
    // sees "queued" first and then the game.
    Json queued = Json::object();
    queued["c"] = "queued";
    m_connections.send(connectionId, "notice", queued);
    m_hooks.queueChanged();
    // Without a cluster, pairing is local. takePartnerFor never pairs a bot request, so one of
    // those simply waits.
    if (!m_cluster) {
        tryPair(request);
    } else if (kind != QLatin1String("bot")) {
        QCoro::Task<> paired = tryPairShared(request);
        co_await std::move(paired);
        if (!self) co_return;
    }
    // Re-arming here covers the request just queued, including an "any" request that becomes due
    // for the bot later.
    armBotTimer();
}

QCoro::Task<> Matchmaker::tryPairShared(MatchRequest request) {
    const QPointer<Matchmaker> self(this);
    // The request is moved into the shared queue's call. A null partner means it now waits there
    // until another instance pairs it.
    std::optional<QString> partner;
    try {
        QCoro::Task<std::optional<QString>> paired = m_cluster->pairOrWait(request);
        partner = co_await std::move(paired);
    } catch (const std::exception&) {
        // The shared queue is away: a request for anyone still waits here for the bot; one for
        // a person goes unanswered.
        co_return;
    }
    // A cancelling meanwhile takes the request out of the shared queue after this.
    if (!self || !partner) co_return;
    // Both players may also be waiting in the local queue as "any" requests. Removing them keeps
    // the bot timer from serving them a second game.
    m_queue.remove(request.uid);
    m_queue.remove(*partner);
    m_hooks.queueChanged();
    // The instance that completes the pair starts the game, even when the partner's request came
    // from another instance.
    startPair(request.uid, *partner, request.timeControl);
}

void Matchmaker::cancel(const QString& uid) {
    // queueChanged fires only when a local entry was actually removed.
    if (m_queue.remove(uid)) m_hooks.queueChanged();
    // The cluster withdrawal always runs. Its result is not awaited here.
    if (m_cluster) m_cluster->withdraw(uid);
}

void Matchmaker::tryPair(const MatchRequest& request) {
    auto partner = m_queue.takePartnerFor(request);
    if (!partner) return;
    // takePartnerFor has already removed the partner. This removes the asker's own entry, which
    // request added just before.
    m_queue.remove(request.uid);
    startPair(request.uid, partner->uid, request.timeControl);
}

void Matchmaker::startPair(const QString& one, const QString& other,
                           const TimeControl& timeControl) {
    LiveSeat first{one, 0};
    LiveSeat second{other, 0};
    // bounded(2) yields 0 or 1, so either player gets white half the time. The first seat passed
    // to startGame is white.
    if (QRandomGenerator::global()->bounded(2) == 0) std::swap(first, second);
    m_hooks.startGame(first, second, timeControl);
}

void Matchmaker::startBotGame(const QString& uid, const TimeControl& timeControl, int level) {
    LiveSeat player{uid, 0};
    LiveSeat bot{QStringLiteral("bot"), level};
    // The bot seat uses the uid "bot", and its level is carried on the seat. The colour is drawn
    // the same way as for two players.
    if (QRandomGenerator::global()->bounded(2) == 0)
        m_hooks.startGame(player, bot, timeControl);
    else
        m_hooks.startGame(bot, player, timeControl);
}

void Matchmaker::serveBotQueue() {
    if (!m_bot.isAvailable()) return;
    // dueForBot returns a copy, so removing entries from m_queue inside this loop does not disturb
    // the iteration. A request the bot has no room for stays queued for the next pass.
    for (const MatchRequest& request :
         m_queue.dueForBot(m_clock.nowMs(), m_clock.scaled(m_anyWaitMs))) {
        // A request that chose no level (0) gets one near its rating.
        const int level =
            request.botLevel ? request.botLevel : BotLevels::levelNear(request.rating);
        if (!m_bot.hasRoomFor(request.timeControl, level)) continue;
        m_queue.remove(request.uid);
        m_hooks.queueChanged();
        // With a cluster, a request for anyone also waits in the shared queue and may already have
        // been paired on another instance. It is withdrawn there first. Bot requests never entered
        // the shared queue, so they start directly.
        if (m_cluster && request.opponentKind != QLatin1String("bot"))
            startSharedBotGame(request, level);
        else
            startBotGame(request.uid, request.timeControl, level);
    }
}

QCoro::Task<> Matchmaker::startSharedBotGame(MatchRequest request, int level) {
    const QPointer<Matchmaker> self(this);
    bool stillWaiting = false;
    try {
        QCoro::Task<bool> withdrawn = m_cluster->withdraw(request.uid);
        // withdraw yields false when the request is no longer in the shared queue, meaning another
        // instance paired it.
        stillWaiting = co_await std::move(withdrawn);
    } catch (const std::exception&) {
        // The shared queue is away: nobody can have paired the request there meanwhile.
        stillWaiting = true;
    }
    // The isPlaying check catches a game that began for the player while the withdrawal was
    // pending.
    if (!self || !stillWaiting || m_hooks.isPlaying(request.uid)) co_return;
    startBotGame(request.uid, request.timeControl, level);
}

// The next firing is the earliest of two times: when the next "any" request becomes due, and a
// scaled retry when requests are already due but waiting for room. Example: with scale 1, now
// 5000, next due at 9000 and one request already waiting, the retry at 6000 wins and the timer
// runs for 1000 ms.
void Matchmaker::armBotTimer() {
    if (!m_bot.isAvailable()) return;
    const qint64 now = m_clock.nowMs();
    const qint64 anyWaitMs = m_clock.scaled(m_anyWaitMs);
    std::optional<qint64> next = m_queue.nextDueForBotMs(now, anyWaitMs);
    if (!m_queue.dueForBot(now, anyWaitMs).empty()) {
        const qint64 retry = now + m_clock.scaled(botRetryMs);
        if (!next || retry < *next) next = retry;
    }
    // Nothing is waiting and nothing is coming due, so the timer stops.
    if (!next) return m_botTimer.stop();
    // The clamp keeps the interval within an int. A due time already past fires at once, with 0
    // ms.
    m_botTimer.start(static_cast<int>(std::clamp<qint64>(*next - now, 0, 1 << 30)));
}
