/*
 * Wraps QWebSocket as a WsSocket. Text sent before the handshake is queued and flushed on
 * connected. Error and disconnected both lead to reportClosed, which lets closed() out once.
 * close() chooses between an abort and a graceful close handshake by the socket's state.
 */
#include "services/ws_socket.h"

#include <QWebSocket>
#include <qcoro/qcorosignal.h>
#include <utility>

#ifndef QT_NO_SSL
#include <QSslConfiguration>
#endif

WebSocketChannelAdapter::WebSocketChannelAdapter(const QUrl& url,
                                                 std::chrono::milliseconds closeTimeout)
    : m_socket(std::make_unique<QWebSocket>()), m_closeTimeout(closeTimeout) {
    // Both the frame and the whole message are capped, so a fragmented message cannot grow past
    // maxIncomingBytes either.
    m_socket->setMaxAllowedIncomingFrameSize(maxIncomingBytes);
    m_socket->setMaxAllowedIncomingMessageSize(maxIncomingBytes);
#ifndef QT_NO_SSL
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    m_socket->setSslConfiguration(tls);
#endif
    // Binary frames are not part of the protocol and are not forwarded.
    QObject::connect(m_socket.get(), &QWebSocket::textMessageReceived, this,
                     &WsSocket::textReceived);
    QObject::connect(m_socket.get(), &QWebSocket::connected, this, [this] {
        // Set before flushing so that any later send() goes straight to the socket; exchange also
        // leaves the queue empty.
        m_wasConnected = true;
        const QStringList waiting = std::exchange(m_waiting, {});
        for (const QString& text : waiting)
            m_socket->sendTextMessage(text);
    });
    QObject::connect(m_socket.get(), &QWebSocket::disconnected, this,
                     &WebSocketChannelAdapter::reportClosed);
    QObject::connect(m_socket.get(), qOverload<QAbstractSocket::SocketError>(&QWebSocket::error),
                     this, &WebSocketChannelAdapter::onError);
    // Opened only after every connection is made, so no early signal is missed.
    m_socket->open(url);
}

WebSocketChannelAdapter::~WebSocketChannelAdapter() {
    if (m_socket) {
        // Detached first so that abort() cannot emit back into an adapter being destroyed.
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

void WebSocketChannelAdapter::send(const QString& text) {
    if (m_wasConnected)
        m_socket->sendTextMessage(text);
    else if (!m_reportedClosed)
        m_waiting.append(text); // sent once the handshake completes
}

void WebSocketChannelAdapter::onError() {
    // A failed handshake leaves the socket half-open; nothing more can come of it.
    if (!m_wasConnected)
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_socket->state() != QAbstractSocket::UnconnectedState) m_socket->abort();
            },
            Qt::QueuedConnection);
    reportClosed();
}

void WebSocketChannelAdapter::reportClosed() {
    // Error and disconnected can both fire for one failure; only the first reaches closed().
    if (m_reportedClosed) return;
    m_reportedClosed = true;
    emit closed();
}

QCoro::Task<void> WebSocketChannelAdapter::close() {
    // The adapter may be destroyed during the await. A null self means the socket is gone too, and
    // the short-circuit keeps it from being touched.
    QPointer<WebSocketChannelAdapter> self(this);
    QWebSocket* socket = m_socket.get();
    if (socket->state() == QAbstractSocket::UnconnectedState) co_return;
    // A socket that is still connecting has no close handshake to run, so it is dropped at once.
    if (socket->state() != QAbstractSocket::ConnectedState) {
        socket->abort();
        co_return;
    }
    socket->close();
    if (socket->state() != QAbstractSocket::UnconnectedState)
        co_await qCoro(socket, &QWebSocket::disconnected, m_closeTimeout);
    if (self && socket->state() != QAbstractSocket::UnconnectedState) socket->abort();
}

std::unique_ptr<WsSocket> defaultWsSocketFactory(const QUrl& uri) {
    return std::make_unique<WebSocketChannelAdapter>(uri);
}
