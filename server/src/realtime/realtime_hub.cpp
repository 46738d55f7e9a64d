/*
 * Builds the realtime parts and routes each client frame to the one it concerns. A frame from an
 * introduced connection reaches dispatch through the registry's handle callback. With a cluster,
 * handledElsewhere first forwards a frame about a game owned by another instance, or takes that
 * game over. Frames kept here go to handle, which picks the matchmaker or the game director by
 * frame type. The parts reach one another only through lambdas capturing this, and frames
 * forwarded by other instances enter handle directly.
 */
#include "realtime/realtime_hub.h"

#include "realtime/realtime_cluster.h"

#include <QPointer>

namespace {
// The game a frame is about, when another instance may own it.
QString gameOfFrame(const RtWire::ClientEnvelope& envelope) {
    // Frame types whose envelope game field names the game in question; any other type gives an
    // empty id and is handled locally.
    static const std::vector<std::string> aboutGame{"mv", "rs", "dro", "dra", "drd", "abt", "qc"};
    // A "res" frame carries its game id in the data member "g" instead of the envelope field; if
    // that member is absent, the id is empty.
    if (envelope.type == "res")
        return QString::fromStdString(RtWire::stringMember(envelope.data, "g").value_or(""));
    if (!envelope.game ||
        std::find(aboutGame.begin(), aboutGame.end(), envelope.type) == aboutGame.end())
        return {};
    return QString::fromStdString(*envelope.game);
}
} // namespace

// Members are built in header order, so m_games and m_matchmaker exist only after m_connections
// and m_stats. The callbacks handed to those two must therefore not run before construction ends.
RealtimeHub::RealtimeHub(RealtimeBackend& backend, RealtimeOptions options,
                         RealtimeCluster* cluster, QObject* parent)
    : QObject(parent), m_clock(options.clockScale), m_cluster(cluster),
      m_connections(
          backend, m_clock, options, cluster,
          {.handle =
               [this](quint64 connectionId, QString uid, RtWire::ClientEnvelope envelope) {
                   // The registry receives the task, so a frame's handling may suspend on storage
                   // or cluster work.
                   return dispatch(connectionId, std::move(uid), std::move(envelope));
               },
           .welcome = [this](const QString& uid,
                             RtWire::Json& welcome) { m_games.describeGameOf(uid, welcome); },
           .introduced = [this](quint64 connectionId,
                                bool first) { m_stats.greet(connectionId, first); },
           .left =
               [this](const QString& uid) {
                   // A player with no connection left cannot be paired any more.
                   m_matchmaker.cancel(uid);
                   // The queue may have shrunk, so the next statistics broadcast is due.
                   m_stats.markChanged();
               }}),
      m_stats(m_connections, m_clock,
              [this] {
                  // Counts are read fresh each time the broadcaster asks, not cached.
                  return StatsBroadcaster::Counts{m_matchmaker.queueSize(), m_games.liveGameCount(),
                                                  m_games.gamesPlayed()};
              }),
      m_bot(m_clock, options,
            {.seats = [this] { return m_games.botSeats(); },
             .play =
                 [this](const QString& gameId, int ply, std::optional<std::string> uci) {
                     // The ply lets the director match a bot move to the position it was searched
                     // for.
                     m_games.playBotMove(gameId, ply, std::move(uci));
                 }}),
      m_frames(m_connections), m_games(backend, m_clock, options, cluster, m_connections, m_frames,
                                       m_bot, [this] { m_stats.markChanged(); }),
      m_matchmaker(
          backend, m_clock, options, cluster, m_connections, m_bot,
          {.isPlaying = [this](const QString& uid) { return m_games.gameOf(uid) != nullptr; },
           .startGame =
               [this](LiveSeat white, LiveSeat black, const TimeControl& timeControl) {
                   m_games.startGame(std::move(white), std::move(black), timeControl);
               },
           .queueChanged = [this] { m_stats.markChanged(); }}),
      m_releases(m_connections, options.releaseFile) {
    // Without a cluster, no handlers are registered and every frame is handled here.
    if (!m_cluster) return;
    m_cluster->setHandlers(
        {.deliver = [this](const QString& uid,
                           const QString& text) { m_connections.deliverHere(uid, text); },
         .handle =
             [this](const QString& uid, RtWire::ClientEnvelope envelope) {
                 // This calls handle directly, skipping handledElsewhere, so a forwarded frame is
                 // never forwarded again; the connection id comes from the registry for that uid.
                 handle(m_connections.standInFor(uid), uid, std::move(envelope));
             }});
}

RealtimeHub::~RealtimeHub() = default;

void RealtimeHub::accept(std::unique_ptr<QWebSocket> socket) {
    m_connections.accept(std::move(socket));
}

// The queue entry is dropped and the game resigned first, then the player's connections are closed
// with "auth_invalid".
void RealtimeHub::removePlayer(const QString& uid) {
    m_matchmaker.cancel(uid);
    m_games.resignGameOf(uid);
    m_connections.turnAway(uid, "auth_invalid");
}

QCoro::Task<> RealtimeHub::dispatch(quint64 connectionId, QString uid,
                                    RtWire::ClientEnvelope envelope) {
    // Watches the hub across suspensions; if it is destroyed meanwhile, no member is touched
    // afterwards.
    const QPointer<RealtimeHub> self(this);
    if (m_cluster) {
        QCoro::Task<bool> elsewhere = handledElsewhere(connectionId, uid, envelope);
        if (co_await std::move(elsewhere) || !self) co_return;
    }
    QCoro::Task<> handled = handle(connectionId, std::move(uid), std::move(envelope));
    co_await std::move(handled);
}

QCoro::Task<bool> RealtimeHub::handledElsewhere(quint64 connectionId, QString uid,
                                                RtWire::ClientEnvelope envelope) {
    // An empty id, or a game this instance holds, means the frame is handled locally.
    const QString gameId = gameOfFrame(envelope);
    if (gameId.isEmpty() || m_games.holds(gameId)) co_return false;
    // Quick chat is counted against the connection it came from.
    if (envelope.type == "qc" && !m_connections.allowChat(connectionId)) {
        RtWire::Json error = RtWire::Json::object();
        error["c"] = "rate_limited";
        m_connections.send(connectionId, "err", error, gameId);
        co_return true;
    }
    const QPointer<RealtimeHub> self(this);
    // Forwarding fails when the owner cannot be reached. The game is then taken over; on success,
    // false lets handle process the frame here.
    QCoro::Task<bool> forwarded = m_cluster->forwardToOwner(gameId, uid, envelope);
    if (co_await std::move(forwarded)) co_return true;
    // A destroyed hub returns true so dispatch stops without calling handle.
    if (!self) co_return true;
    QCoro::Task<bool> takenOver = m_games.takeOver(gameId);
    if (co_await std::move(takenOver)) co_return false;
    if (!self) co_return true;
    // Another instance took the game over first.
    QCoro::Task<bool> again = m_cluster->forwardToOwner(gameId, uid, std::move(envelope));
    // The second owner's forwarding result is returned as is; false then falls through to local
    // handling.
    co_return co_await std::move(again);
}

QCoro::Task<> RealtimeHub::handle(quint64 connectionId, QString uid,
                                  RtWire::ClientEnvelope envelope) {
    const std::string& type = envelope.type;
    const QString game = envelope.game ? QString::fromStdString(*envelope.game) : QString();
    // These frame types need no action.
    if (type == "pong" || type == "sub" || type == "uns") co_return;
    if (type == "mmx") co_return m_matchmaker.cancel(uid);
    // Chat is handled without awaiting anything.
    if (type == "qc") co_return m_games.quickChat(connectionId, uid, game, envelope.data);
    // Each handler's task is made before it is awaited: GCC 12 mishandles the arguments of a
    // coroutine called inside co_await.
    QCoro::Task<> handled;
    if (type == "mm")
        handled = m_matchmaker.request(connectionId, uid, std::move(envelope.data));
    else if (type == "mv")
        handled = m_games.move(connectionId, uid, game, std::move(envelope.data));
    else if (type == "res")
        handled = m_games.resume(connectionId, uid, std::move(envelope.data));
    else
        handled = m_games.act(connectionId, uid, type, game); // rs, dro, dra, drd, abt
    co_await std::move(handled);
}
