#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <memory>
#include <qcoro/qcorotask.h>

class QWebSocket;

// One open WebSocket as the realtime client sees it: incoming text frames, sending text and
// closing. Opening happens in the background; a socket that fails to open or loses its
// connection reports it once, through closed().
class WsSocket : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Sends a text frame; text sent while the socket is still opening goes out once it is open.
    virtual void send(const QString& text) = 0;
    // Closes the connection; completes when it is closed (or given up on). Never throws.
    virtual QCoro::Task<void> close() = 0;

signals:
    void textReceived(const QString& text);
    // The connection failed, dropped or ended. Emitted at most once per socket.
    void closed();
};

// WsSocket over QWebSocket.
class WebSocketChannelAdapter final : public WsSocket {
    Q_OBJECT
public:
    // Largest incoming frame or message in bytes: a frame of the protocol's 16,384 UTF-16 code
    // units is at most three times as long in UTF-8. The service cannot make the client hold more.
    static constexpr quint64 maxIncomingBytes = 3 * 16384;

    explicit WebSocketChannelAdapter(
        const QUrl& url, std::chrono::milliseconds closeTimeout = std::chrono::milliseconds(2000));
    ~WebSocketChannelAdapter() override;

    void send(const QString& text) override;
    QCoro::Task<void> close() override;

private:
    void onError();
    void reportClosed();

    std::unique_ptr<QWebSocket> m_socket;
    std::chrono::milliseconds m_closeTimeout;
    QStringList m_waiting; // sent before the handshake completed
    bool m_wasConnected = false;
    bool m_reportedClosed = false;
};

// A new adapter that starts connecting to `uri`.
std::unique_ptr<WsSocket> defaultWsSocketFactory(const QUrl& uri);
