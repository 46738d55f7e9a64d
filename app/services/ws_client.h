#pragma once

#include "services/ws_events.h"
#include "services/ws_socket.h"
#include "services/wsproto/wsproto_models.h"

#include <QObject>
#include <QRandomGenerator>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

enum class WsConnectionState { disconnected, connecting, connected, reconnecting, failed };
Q_DECLARE_METATYPE(WsConnectionState)

// Delay before reconnect attempt `attempt` (counted from 0): 1 s doubling up to 30 s, with the
// attempt clamped to 0..5.
std::chrono::milliseconds defaultBackoff(int attempt);

// Delays and the pieces a test may replace. The defaults are the program's own values.
struct WsClientOptions {
    using SocketFactory = std::function<std::unique_ptr<WsSocket>(const QUrl&)>;
    using Backoff = std::function<std::chrono::milliseconds(int attempt)>;

    QUrl endpoint; // empty: the build's realtime endpoint
    SocketFactory socketFactory = defaultWsSocketFactory;
    Backoff backoff = defaultBackoff;
    std::chrono::milliseconds pingTimeout{60000}; // silence after which the socket is dead
    int reconnectJitterMs = 500;                  // a whole number of ms in [0, this) is added
    std::chrono::milliseconds closeWait{2000};    // longest wait for earlier sockets to close
};

// Sockets of a client whose closing is still under way; a new open waits for them to settle.
class WsPendingCloses : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    int count() const { return m_count; }
    void begin() { ++m_count; }
    void end() {
        if (--m_count == 0) emit settled();
    }

signals:
    void settled();

private:
    int m_count = 0;
};

// Keeps the realtime connection open while an online game is shown: introduces itself with the
// access token, answers pings, notices a silent connection, reconnects with growing delays,
// resumes the tracked game after a welcome (until the game ends), and stops for good when the
// service refuses the credentials. Publishes the connection state and the typed server events as
// signals.
//
// The member functions connect() and disconnect() hide QObject's static functions of the same
// names inside this class; call those as QObject::connect / QObject::disconnect.
class WsClient : public QObject {
    Q_OBJECT
public:
    // Yields an access token, or nothing. Asked before every open; failures are ignored.
    using TokenProvider = std::function<QCoro::Task<std::optional<QString>>()>;

    explicit WsClient(WsClientOptions options = {}, QObject* parent = nullptr);
    ~WsClient() override;

    void setTokenProvider(TokenProvider provider);

    WsConnectionState state() const { return m_state; }
    const std::optional<QString>& trackedGame() const { return m_trackedGame; }
    const std::optional<qint64>& lastSequence() const { return m_lastSeq; }

    // Opens a new connection with `token` and sends "hello". Completes once the socket exists
    // and "hello" has been handed to it, not when the service has answered.
    QCoro::Task<void> connect(QString token);
    // Stops reconnecting, closes the socket and waits for that; the state becomes disconnected.
    QCoro::Task<void> disconnect();
    // Stops everything without waiting; no signal is emitted afterwards.
    void dispose();

    void markConnecting();
    void markFailed();
    // The game to resume after a reconnect and its last known sequence number.
    void trackGame(const QString& gameId, std::optional<qint64> seq);
    // No game to resume any more: the one tracked has ended or the player has left it. A game
    // that the service names in its welcome is still resumed.
    void forgetGame();

    void sendHello();
    void sendResume(const QString& gameId, std::optional<qint64> seq);
    void sendPong(qint64 seq);
    void sendMove(const QString& gameId, const QString& from, const QString& to,
                  const std::optional<QString>& promotion = std::nullopt);
    void sendResign(const QString& gameId);
    void sendAbort(const QString& gameId);
    void sendDrawOffer(const QString& gameId);
    void sendDrawAccept(const QString& gameId);
    void sendDrawDecline(const QString& gameId);
    void sendMatchmaking(const QString& timeControl, const QString& opponentKind,
                         std::optional<qint64> botLevel = std::nullopt,
                         std::optional<qint64> minRating = std::nullopt,
                         std::optional<qint64> maxRating = std::nullopt);
    void sendMatchmakingCancel();
    void sendQuickChat(const QString& gameId, const QString& code);

signals:
    // Every change of the connection state.
    void stateStream(WsConnectionState state);
    // Every server event, in arrival order.
    void events(const WsServerEventPtr& event);

private:
    QCoro::Task<void> openSocket(bool initial);
    QCoro::Task<void> closeSocket();
    QCoro::Task<void> waitForPendingCloses();
    void startClosingSocket();
    void onRawMessage(const QString& message);
    void handleAuthError(const QString& code);
    void handleSocketClosed();
    void resetPingWatchdog();
    void onPingWatchdog();
    void scheduleReconnect();
    std::chrono::milliseconds backoffDelay(int attempt);
    void setState(WsConnectionState state);
    void publish(const WsServerEventPtr& event);
    void send(const QString& type, const WsJson& data, const std::optional<QString>& game = {});

    WsClientOptions m_options;
    QRandomGenerator m_random;
    TokenProvider m_tokenProvider;
    std::unique_ptr<WsSocket> m_socket;
    QTimer m_pingWatchdog;
    QTimer m_reconnectTimer;
    WsPendingCloses* m_pendingCloses;

    WsConnectionState m_state = WsConnectionState::disconnected;
    std::optional<QString> m_token;
    std::optional<QString> m_trackedGame;
    std::optional<qint64> m_lastSeq;
    qint64 m_nextNumber = 1;
    int m_reconnectAttempt = 0;
    bool m_stopped = false;
    bool m_rejected = false;
    bool m_opening = false;
    bool m_channelsClosed = false;
};
