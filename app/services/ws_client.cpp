/*
 * Keeps one WebSocket connection to the game service. connect stores the token and calls
 * openSocket, which may refresh the token, closes and waits out earlier sockets, creates a new one
 * and sends hello. onRawMessage answers pings and restarts the watchdog, treats a welcome as the
 * connection being up and resumes the tracked game, and stops all retries on an auth failure. A
 * lost socket or a silent watchdog leads to scheduleReconnect, whose delay grows per attempt plus
 * random jitter. State changes and server events leave through signals until the channels are
 * closed.
 */
#include "services/ws_client.h"

#include "build_config.h"
#include "core/async.h"
#include "services/wsproto/wsproto_codec.h"
#include "services/wsproto/wsproto_constants.h"

#include <QPointer>
#include <algorithm>
#include <qcoro/qcorosignal.h>

using namespace std::chrono_literals;

namespace {

// Closes a socket that nobody listens to any more and deletes it once the event loop is back.
QCoro::Task<void> closeAndRelease(std::unique_ptr<WsSocket> socket) {
    // Errors while closing are swallowed; the socket is then released from the unique_ptr and
    // handed to deleteLater.
    try {
        co_await socket->close();
    } catch (...) {
    }
    socket.release()->deleteLater();
}

} // namespace

std::chrono::milliseconds defaultBackoff(int attempt) {
    // Attempts 0 to 5 give 1, 2, 4, 8, 16 s, and 1000 << 5 is 32000, capped to 30000; later or
    // negative attempts are clamped, so the shift never grows further.
    const int exponent = std::clamp(attempt, 0, 5);
    return std::min(std::chrono::milliseconds(1000 << exponent), std::chrono::milliseconds(30000));
}

WsClient::WsClient(WsClientOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options)),
      m_random(QRandomGenerator::system()->generate()), m_pendingCloses(new WsPendingCloses(this)) {
    if (m_options.endpoint.isEmpty()) m_options.endpoint = QUrl(BuildConfig::wsUrl());
    if (!m_options.socketFactory) m_options.socketFactory = defaultWsSocketFactory;
    if (!m_options.backoff) m_options.backoff = defaultBackoff;
    m_pingWatchdog.setSingleShot(true);
    m_reconnectTimer.setSingleShot(true);
    QObject::connect(&m_pingWatchdog, &QTimer::timeout, this, &WsClient::onPingWatchdog);
    // A fired reconnect timer opens in the background as a non-initial attempt, so the state shows
    // reconnecting.
    QObject::connect(&m_reconnectTimer, &QTimer::timeout, this,
                     [this] { async::detached(openSocket(false)); });
}

WsClient::~WsClient() {
    m_stopped = true;
    m_channelsClosed = true;
}

void WsClient::setTokenProvider(TokenProvider provider) {
    m_tokenProvider = std::move(provider);
}

QCoro::Task<void> WsClient::connect(QString token) {
    m_token = std::move(token);
    // A new connect clears an earlier auth refusal and starts the backoff again from attempt 0.
    m_stopped = false;
    m_rejected = false;
    m_reconnectAttempt = 0;
    m_reconnectTimer.stop();
    co_await openSocket(true);
}

QCoro::Task<void> WsClient::disconnect() {
    QPointer<WsClient> self(this);
    m_stopped = true;
    m_reconnectTimer.stop();
    m_pingWatchdog.stop();
    co_await closeSocket();
    // The client can be deleted while the socket closes; only a live one reports disconnected.
    if (!self) co_return;
    setState(WsConnectionState::disconnected);
}

void WsClient::dispose() {
    m_stopped = true;
    m_reconnectTimer.stop();
    m_pingWatchdog.stop();
    // Unlike disconnect, the close is not awaited and no disconnected state is emitted.
    startClosingSocket();
    m_channelsClosed = true;
}

void WsClient::markConnecting() {
    // Only a client that is down can be marked connecting; any other state is kept.
    if (m_state == WsConnectionState::disconnected || m_state == WsConnectionState::failed)
        setState(WsConnectionState::connecting);
}

void WsClient::markFailed() {
    setState(WsConnectionState::failed);
}

void WsClient::trackGame(const QString& gameId, std::optional<qint64> seq) {
    m_trackedGame = gameId;
    m_lastSeq = seq;
}

void WsClient::forgetGame() {
    m_trackedGame.reset();
    m_lastSeq.reset();
}

// ---- Opening and closing ----

QCoro::Task<void> WsClient::openSocket(bool initial) {
    if (m_stopped || m_rejected) co_return;
    if (m_opening) {
        // A reconnect timer that fires during an open re-arms itself.
        if (!initial) scheduleReconnect();
        co_return;
    }
    QPointer<WsClient> self(this);
    m_opening = true;
    setState(initial ? WsConnectionState::connecting : WsConnectionState::reconnecting);

    if (m_tokenProvider) {
        // A copy, kept in this frame: a provider that is a coroutine lambda reads what it
        // captured after its wait, and the client that holds the provider may be gone by then.
        const TokenProvider provider = m_tokenProvider;
        std::optional<QString> fresh;
        try {
            // A provider that throws, or answers nothing or an empty token, leaves the previous
            // token in place.
            fresh = co_await provider();
        } catch (...) {
        }
        if (!self) co_return;
        if (fresh && !fresh->isEmpty()) m_token = std::move(fresh);
    }
    // disconnect(), dispose() or a refusal while waiting for the token: open nothing.
    if (m_stopped || m_rejected) {
        m_opening = false;
        co_return;
    }
    // With no usable token nothing is opened; scheduleReconnect schedules nothing when no token
    // was ever set.
    if (!m_token || m_token->isEmpty()) {
        m_opening = false;
        scheduleReconnect();
        co_return;
    }

    // The old socket is closed before a new one exists, and openSocket then waits, at most
    // closeWait, for detached closes still under way.
    co_await closeSocket();
    if (!self) co_return;
    co_await waitForPendingCloses();
    if (!self) co_return;
    // Checked again because the waits above let disconnect, dispose or an auth error run.
    if (m_stopped || m_rejected) {
        m_opening = false;
        co_return;
    }

    bool failed = false;
    try {
        m_socket = m_options.socketFactory(m_options.endpoint);
        if (m_socket) {
            QObject::connect(m_socket.get(), &WsSocket::textReceived, this,
                             &WsClient::onRawMessage);
            // Queued, so that the socket is not closed from inside its own signal; a report
            // that arrives after the socket was replaced is ignored.
            QPointer<WsSocket> opened(m_socket.get());
            QObject::connect(
                m_socket.get(), &WsSocket::closed, this,
                [this, opened] {
                    if (opened && opened == m_socket.get()) handleSocketClosed();
                },
                Qt::QueuedConnection);
            // hello goes out as soon as the socket exists; the welcome handled in onRawMessage
            // marks the connection up.
            sendHello();
        } else {
            failed = true;
        }
    } catch (...) {
        failed = true;
    }
    // m_opening is cleared on every path that still has the client, so a later timer can open
    // again.
    m_opening = false;
    if (failed) scheduleReconnect();
}

QCoro::Task<void> WsClient::closeSocket() {
    std::unique_ptr<WsSocket> socket = std::move(m_socket);
    if (!socket) co_return;
    // All its connections to this client are cut, so late text or closed signals from it are not
    // handled.
    QObject::disconnect(socket.get(), nullptr, this, nullptr);
    QPointer<WsPendingCloses> pending(m_pendingCloses);
    // begin and end bracket the close so that waitForPendingCloses can hold a new open until it is
    // done.
    pending->begin();
    co_await closeAndRelease(std::move(socket));
    // The client may be gone by now; only the tracker, its child, is looked at.
    if (pending) pending->end();
}

QCoro::Task<void> WsClient::waitForPendingCloses() {
    // closeWait bounds the wait, so a socket that never finishes closing does not block
    // reconnecting.
    if (m_pendingCloses->count() > 0)
        co_await qCoro(m_pendingCloses, &WsPendingCloses::settled, m_options.closeWait);
}

void WsClient::startClosingSocket() {
    async::detached(closeSocket());
}

// ---- Receiving ----

void WsClient::onRawMessage(const QString& message) {
    WsIncoming incoming = WsEvents::fromText(message);
    // Pings are answered and refresh the watchdog without being published.
    if (incoming.pingSeq) {
        sendPong(*incoming.pingSeq);
        resetPingWatchdog();
        return;
    }
    const WsServerEventPtr& event = incoming.event;
    if (!event) return;

    QPointer<WsClient> self(this);
    if (const auto* welcome = event->as<WsWelcomeEvent>()) {
        // A welcome resets the backoff, so the next loss waits the first delay again.
        m_reconnectAttempt = 0;
        setState(WsConnectionState::connected);
        if (!self) return;
        resetPingWatchdog();
        if (welcome->payload().g && !welcome->payload().g->isEmpty())
            m_trackedGame = welcome->payload().g;
        if (m_trackedGame && !m_trackedGame->isEmpty()) sendResume(*m_trackedGame, m_lastSeq);
    } else if (const auto* error = event->as<WsErrorEvent>()) {
        handleAuthError(error->payload().c);
        if (!self) return;
    } else if (const auto* state = event->as<WsStateEvent>()) {
        if (state->payload().seq) m_lastSeq = state->payload().seq;
    } else if (event->as<WsEndEvent>()) {
        // A finished game is never resumed: the service would only show its end once more.
        if (event->gameId() && event->gameId() == m_trackedGame) forgetGame();
    }
    // Every decoded event that reaches this point, the welcome included, goes out on the events
    // signal.
    publish(event);
}

void WsClient::handleAuthError(const QString& code) {
    // Codes that are not auth failures change nothing here; the caller still publishes them.
    if (!WsProto::isAuthFailure(code)) return;
    // After a refusal nothing reconnects until connect is called again.
    m_rejected = true;
    setState(WsConnectionState::failed);
    m_reconnectTimer.stop();
    m_pingWatchdog.stop();
    startClosingSocket();
    publish(std::make_shared<const WsErrorEvent>(std::nullopt, WsErrorPayload{code}));
}

void WsClient::handleSocketClosed() {
    if (m_stopped) return;
    // The socket that reported closing is still held; closing it here releases it.
    startClosingSocket();
    if (m_rejected) return;
    m_pingWatchdog.stop();
    scheduleReconnect();
}

// ---- Timers ----

void WsClient::resetPingWatchdog() {
    // The timer is single-shot: if no ping arrives within pingTimeout, onPingWatchdog drops the
    // socket.
    m_pingWatchdog.start(m_options.pingTimeout);
}

void WsClient::onPingWatchdog() {
    if (m_stopped || m_rejected) return;
    // A silent connection counts as lost: the socket is closed in the background and a reconnect
    // scheduled.
    startClosingSocket();
    scheduleReconnect();
}

void WsClient::scheduleReconnect() {
    if (m_stopped || m_rejected || !m_token) return;
    setState(WsConnectionState::reconnecting);
    m_reconnectTimer.stop();
    // With the default backoff, attempts 0, 1, 2 wait 1, 2 and 4 seconds, each plus 0 to
    // reconnectJitterMs-1 ms of jitter.
    const auto delay = backoffDelay(m_reconnectAttempt);
    ++m_reconnectAttempt;
    m_reconnectTimer.start(delay);
}

std::chrono::milliseconds WsClient::backoffDelay(int attempt) {
    const int jitter =
        m_options.reconnectJitterMs > 0 ? m_random.bounded(m_options.reconnectJitterMs) : 0;
    return m_options.backoff(attempt) + std::chrono::milliseconds(jitter);
}

// ---- State and publishing ----

void WsClient::setState(WsConnectionState state) {
    // A repeated state is not emitted again.
    if (state == m_state) return;
    m_state = state;
    if (!m_channelsClosed) emit stateStream(state);
}

void WsClient::publish(const WsServerEventPtr& event) {
    if (!m_channelsClosed) emit events(event);
}

// ---- Sending ----

void WsClient::send(const QString& type, const WsJson& data, const std::optional<QString>& game) {
    // The number is used up even when nothing can be sent.
    const qint64 number = m_nextNumber++;
    const auto text = WsProtoCodec::encode(type, number, data, game);
    // A message that fails to encode, or finds no socket, is dropped; nothing is queued for later.
    if (text && m_socket) m_socket->send(*text);
}

void WsClient::sendHello() {
    send(QStringLiteral("hello"),
         WsHelloPayload{WsProto::version, m_token.value_or(QString())}.toJson());
}

void WsClient::sendResume(const QString& gameId, std::optional<qint64> seq) {
    send(QStringLiteral("res"), WsResumePayload{gameId, seq}.toJson());
}

void WsClient::sendPong(qint64 seq) {
    send(QStringLiteral("pong"), WsPongPayload{seq}.toJson());
}

void WsClient::sendMove(const QString& gameId, const QString& from, const QString& to,
                        const std::optional<QString>& promotion) {
    send(QStringLiteral("mv"), WsMovePayload{from, to, promotion}.toJson(), gameId);
}

void WsClient::sendResign(const QString& gameId) {
    send(QStringLiteral("rs"), WsEmptyPayload{}.toJson(), gameId);
}

void WsClient::sendAbort(const QString& gameId) {
    send(QStringLiteral("abt"), WsEmptyPayload{}.toJson(), gameId);
}

void WsClient::sendDrawOffer(const QString& gameId) {
    send(QStringLiteral("dro"), WsEmptyPayload{}.toJson(), gameId);
}

void WsClient::sendDrawAccept(const QString& gameId) {
    send(QStringLiteral("dra"), WsEmptyPayload{}.toJson(), gameId);
}

void WsClient::sendDrawDecline(const QString& gameId) {
    send(QStringLiteral("drd"), WsEmptyPayload{}.toJson(), gameId);
}

void WsClient::sendMatchmaking(const QString& timeControl, const QString& opponentKind,
                               std::optional<qint64> botLevel, std::optional<qint64> minRating,
                               std::optional<qint64> maxRating) {
    send(QStringLiteral("mm"),
         WsMatchmakingPayload{timeControl, minRating, maxRating, opponentKind, botLevel}.toJson());
}

void WsClient::sendMatchmakingCancel() {
    send(QStringLiteral("mmx"), WsEmptyPayload{}.toJson());
}

void WsClient::sendQuickChat(const QString& gameId, const QString& code) {
    send(QStringLiteral("qc"), WsQuickChatPayload{gameId, code}.toJson(), gameId);
}
