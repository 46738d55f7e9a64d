/*
 * Runs a WebSocket server on a loopback port chosen by the OS and records every text message as a
 * Frame, tagged with the 1-based index of the connection that sent it. Each accepted socket is
 * parented to the server object and kept in order of acceptance. Frames are parsed as JSON once,
 * on arrival, so type(), data() and number() only read the "t", "d" and "i" members. Text that is
 * not a JSON object leaves an empty object. Tests arm refuseHandshakes before a client connects,
 * and can set onFrame to reply from inside the receive handler. send() and drop() act only on the
 * most recently accepted connection.
 */
#pragma once

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketCorsAuthenticator>
#include <QWebSocketServer>
#include <functional>

// A realtime service on loopback for the client's tests: records every frame it receives, lets
// the test answer on the latest connection, drop it, or refuse handshakes.
class WsTestServer : public QObject {
    Q_OBJECT
public:
    struct Frame {
        int connection = 0; // 1 for the first accepted connection
        QString text;
        QJsonObject json;
        QString type() const { return json.value(QStringLiteral("t")).toString(); }
        QJsonObject data() const { return json.value(QStringLiteral("d")).toObject(); }
        // Gives -1 when "i" is missing or is not an integral number that fits in qint64.
        qint64 number() const { return json.value(QStringLiteral("i")).toInteger(-1); }
    };

    // When refuseHandshakes is zero the authenticator is left untouched. For example, with
    // refuseHandshakes = 2 the next two handshakes are refused and refusedHandshakes ends at 2.
    // Later handshakes then go through.
    WsTestServer() : m_server(QStringLiteral("brevane-test"), QWebSocketServer::NonSecureMode) {
        QObject::connect(&m_server, &QWebSocketServer::originAuthenticationRequired, this,
                         [this](QWebSocketCorsAuthenticator* authenticator) {
                             if (refuseHandshakes > 0) {
                                 --refuseHandshakes;
                                 ++refusedHandshakes;
                                 authenticator->setAllowed(false);
                             }
                         });
        QObject::connect(&m_server, &QWebSocketServer::newConnection, this, &WsTestServer::accept);
        // Port 0 lets the OS pick a free port, and url() reads it back. The result of listen() is
        // not checked here, so tests call isListening() themselves.
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    bool isListening() const { return m_server.isListening(); }
    QUrl url() const {
        return QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(m_server.serverPort()));
    }

    // Entries are never removed, so closed and aborted connections still count here.
    int connectionCount() const { return static_cast<int>(m_connections.size()); }
    // Accepted connections that are still open.
    int openConnections() const {
        int open = 0;
        for (const auto& socket : m_connections)
            open += socket && socket->state() == QAbstractSocket::ConnectedState;
        return open;
    }
    const QList<Frame>& frames() const { return m_frames; }
    QList<Frame> framesOfType(const QString& type) const {
        QList<Frame> found;
        for (const Frame& frame : m_frames)
            if (frame.type() == type) found.append(frame);
        return found;
    }

    // Sends on the latest connection.
    void send(const QString& text) {
        // Does nothing if no connection was accepted yet or the latest socket is gone. An earlier
        // open connection is not used as a fallback.
        if (QWebSocket* socket = latest()) socket->sendTextMessage(text);
    }
    // Drops the latest connection without a closing handshake.
    void drop() {
        if (QWebSocket* socket = latest()) socket->abort();
    }

    // Called for every received frame, after it is recorded.
    std::function<void(const Frame&)> onFrame;
    int refuseHandshakes = 0;
    int refusedHandshakes = 0;

private:
    // Converts the stored QPointer to a raw pointer, which is null if that socket was destroyed.
    QWebSocket* latest() const { return m_connections.isEmpty() ? nullptr : m_connections.last(); }

    void accept() {
        while (QWebSocket* socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            m_connections.append(socket);
            // The count after the append is the 1-based index, so the first accepted socket tags
            // its frames with 1.
            const int connection = static_cast<int>(m_connections.size());
            QObject::connect(socket, &QWebSocket::textMessageReceived, this,
                             [this, connection](const QString& text) {
                                 m_frames.append({connection, text,
                                                  QJsonDocument::fromJson(text.toUtf8()).object()});
                                 // The frame is appended before the callback runs, so onFrame
                                 // already sees it in frames().
                                 if (onFrame) onFrame(m_frames.last());
                             });
        }
    }

    QWebSocketServer m_server;
    QList<QPointer<QWebSocket>> m_connections;
    QList<Frame> m_frames;
};
