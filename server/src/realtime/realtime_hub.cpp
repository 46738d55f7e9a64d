#include "realtime/realtime_hub.h"

#include "realtime/realtime_backend.h"

RealtimeHub::RealtimeHub(RealtimeBackend& backend, RealtimeOptions options, QObject* parent)
    : QObject(parent), m_backend(backend), m_options(std::move(options)),
      m_clock(m_options.clockScale),
      m_connections(
          backend, m_clock, m_options,
          {.handle =
               [this](quint64 connectionId, QString uid, RtWire::ClientEnvelope envelope) {
                   return dispatch(connectionId, std::move(uid), std::move(envelope));
               },
           .welcome = [this](const QString& uid,
                             RtWire::Json& welcome) { describeGameOf(uid, welcome); },
           .introduced = [this](quint64 connectionId,
                                bool first) { m_stats.greet(connectionId, first); },
           .left =
               [this](const QString& uid) {
                   // A player with no connection left cannot be paired
                   // any more.
                   cancelMatchmaking(uid);
                   m_stats.markChanged();
               }}),
      m_stats(m_connections, m_clock,
              [this] {
                  return StatsBroadcaster::Counts{m_queue.size(), liveGameCount(), m_gamesPlayed};
              }),
      m_bot(m_clock, m_options,
            {.seats = [this] { return botSeats(); },
             .play =
                 [this](const QString& gameId, int ply, std::optional<std::string> uci) {
                     playBotMove(gameId, ply, std::move(uci));
                 }}),
      m_frames(m_connections), m_releases(m_connections, m_options.releaseFile) {
    m_gamesPlayed = m_backend.gamesPlayed();

    m_gameTimer.setSingleShot(true);
    m_gameTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_gameTimer, &QTimer::timeout, this, &RealtimeHub::onGameTimer);

    m_botTimer.setSingleShot(true);
    m_botTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_botTimer, &QTimer::timeout, this, [this] {
        serveBotQueue();
        armBotTimer();
    });

    restoreGames();
}

RealtimeHub::~RealtimeHub() = default;

void RealtimeHub::accept(std::unique_ptr<QWebSocket> socket) {
    m_connections.accept(std::move(socket));
}

void RealtimeHub::removePlayer(const QString& uid) {
    cancelMatchmaking(uid);
    resignGameOf(uid);
    m_connections.turnAway(uid, "auth_invalid");
}

QCoro::Task<> RealtimeHub::dispatch(quint64 connectionId, QString uid,
                                    RtWire::ClientEnvelope envelope) {
    const std::string& type = envelope.type;
    const QString game = envelope.game ? QString::fromStdString(*envelope.game) : QString();
    if (type == "pong" || type == "sub" || type == "uns") co_return;
    if (type == "mmx") co_return cancelMatchmaking(uid);
    if (type == "qc") co_return handleQuickChat(connectionId, uid, game, envelope.data);
    // Each handler's task is made before it is awaited: GCC 12 mishandles the
    // arguments of a coroutine called inside co_await.
    QCoro::Task<> handled;
    if (type == "mm")
        handled = handleMatchmaking(connectionId, uid, std::move(envelope.data));
    else if (type == "mv")
        handled = handleMove(connectionId, uid, game, std::move(envelope.data));
    else if (type == "res")
        handled = handleResume(connectionId, uid, std::move(envelope.data));
    else
        handled = handleGameAction(connectionId, uid, type,
                                   game); // rs, dro, dra, drd, abt
    co_await std::move(handled);
}
