#include "realtime/upgrade_splitting_server.h"

#include <QTcpSocket>
#include <QTimer>
#include <functional>

namespace {

// A refused connection is read (and what comes thrown away) this long before it is closed, so
// that closing with unread input does not reset the connection before the answer is read; one
// that has not taken its answer this long after that is cut off.
constexpr int refusalDrainMs = 1000;
constexpr int refusalGraceMs = 5000;

const char* reasonPhrase(int status) {
    switch (status) {
    case 400:
        return "Bad Request";
    case 408:
        return "Request Timeout";
    case 411:
        return "Length Required";
    case 413:
        return "Content Too Large";
    default:
        return "Request Header Fields Too Large";
    }
}

const char* errorCode(int status) {
    switch (status) {
    case 400:
        return R"({"error":"bad_request","message":"The request's Content-Length is not valid."})";
    case 408:
        return R"({"error":"request_timeout","message":"The request head came too slowly."})";
    case 411:
        return R"({"error":"length_required","message":"A body needs a Content-Length."})";
    case 413:
        return R"({"error":"payload_too_large","message":"The request body is too large."})";
    default:
        return R"({"error":"header_too_large","message":"The request head is too large."})";
    }
}

// One incoming connection while its requests are watched; a child of its socket.
class ConnectionWatch : public QObject {
public:
    using HandOver = std::function<void(QTcpSocket*)>;

    ConnectionWatch(QTcpSocket* socket, RequestStreamGuard::Limits limits, qint64 headTimeoutMs,
                    HandOver toHttp, QWebSocketServer& webSockets)
        : QObject(socket), m_socket(socket), m_guard(limits), m_toHttp(std::move(toHttp)),
          m_webSockets(webSockets) {
        m_headTimer.setSingleShot(true);
        m_headTimer.setInterval(static_cast<int>(headTimeoutMs));
        connect(&m_headTimer, &QTimer::timeout, this, [this] { refuse(408); });
        connect(socket, &QTcpSocket::readyRead, this, &ConnectionWatch::examine);
        m_headTimer.start();
    }

private:
    // Runs before whoever reads the socket: looks at what arrived since the last look.
    void examine() {
        const qint64 available = m_socket->bytesAvailable();
        if (available > m_examined) {
            const QByteArray fresh = m_socket->peek(available).sliced(m_examined);
            m_examined = available;
            const auto refusal = m_guard.feed(fresh);
            if (refusal != RequestStreamGuard::Refusal::none)
                return refuse(RequestStreamGuard::status(refusal));
        }
        if (!m_handedOver && m_guard.headsSeen() > 0) return handOver();
        const bool awaitingHead =
            m_guard.headsSeen() == 0 || m_guard.phase() == RequestStreamGuard::Phase::inHead;
        if (!awaitingHead)
            m_headTimer.stop();
        else if (!m_headTimer.isActive())
            m_headTimer.start();
    }

    void handOver() {
        m_handedOver = true;
        m_headTimer.stop();
        disconnect(m_socket, &QTcpSocket::disconnected, m_socket, &QObject::deleteLater);
        if (m_guard.firstAsksUpgrade()) {
            // The WebSocket server reads the rest itself; nothing more to watch.
            disconnect(m_socket, nullptr, this, nullptr);
            QTcpSocket* socket = m_socket;
            deleteLater();
            m_webSockets.handleConnection(socket);
            QMetaObject::invokeMethod(socket, &QTcpSocket::readyRead, Qt::QueuedConnection);
            return;
        }
        m_toHttp(m_socket);
        // The HTTP server has connected to readyRead after this watch; this one runs after it
        // and notes what it left unread, so that the next look starts behind that.
        connect(m_socket, &QTcpSocket::readyRead, this,
                [this] { m_examined = m_socket->bytesAvailable(); });
        // The HTTP server reads what has already arrived.
        QMetaObject::invokeMethod(m_socket, &QTcpSocket::readyRead, Qt::QueuedConnection);
        const bool awaitingHead = m_guard.phase() == RequestStreamGuard::Phase::inHead;
        if (awaitingHead) m_headTimer.start();
    }

    void refuse(int status) {
        m_headTimer.stop();
        // Neither this watch nor the HTTP server reads anything more of this connection.
        disconnect(m_socket, &QTcpSocket::readyRead, nullptr, nullptr);
        // The HTTP server reads within a transaction, which would keep what is thrown away.
        if (m_socket->isTransactionStarted()) m_socket->commitTransaction();
        m_socket->readAll();
        connect(m_socket, &QTcpSocket::readyRead, this, [this] { m_socket->readAll(); });
        const QByteArray body(errorCode(status));
        m_socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) +
                        "\r\nContent-Type: application/json\r\nContent-Length: " +
                        QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        QTimer::singleShot(refusalDrainMs, m_socket, [this] { m_socket->disconnectFromHost(); });
        QTimer::singleShot(refusalDrainMs + refusalGraceMs, m_socket,
                           [this] { m_socket->abort(); });
    }

    QTcpSocket* m_socket;
    RequestStreamGuard m_guard;
    HandOver m_toHttp;
    QWebSocketServer& m_webSockets;
    QTimer m_headTimer;
    qint64 m_examined = 0; // bytes at the front of the read buffer already fed to the guard
    bool m_handedOver = false;
};

} // namespace

UpgradeSplittingServer::UpgradeSplittingServer(RequestStreamGuard::Limits limits,
                                               qint64 headTimeoutMs, QObject* parent)
    : QTcpServer(parent), m_limits(limits), m_headTimeoutMs(headTimeoutMs),
      m_webSockets(QStringLiteral("brevane-server"), QWebSocketServer::NonSecureMode) {}

void UpgradeSplittingServer::incomingConnection(qintptr handle) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        socket->deleteLater();
        return;
    }
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    const auto toHttp = [this](QTcpSocket* taken) {
        addPendingConnection(taken);
        emit newConnection();
    };
    new ConnectionWatch(socket, m_limits, m_headTimeoutMs, toHttp, m_webSockets);
}
