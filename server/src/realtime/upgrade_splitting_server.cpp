#include "realtime/upgrade_splitting_server.h"

#include <QTcpSocket>

namespace {
// Request heads longer than this are left to the HTTP server, which refuses them.
constexpr qint64 maxHeadBytes = 16 * 1024;
} // namespace

UpgradeSplittingServer::UpgradeSplittingServer(QObject* parent)
    : QTcpServer(parent),
      m_webSockets(QStringLiteral("brevane-server"), QWebSocketServer::NonSecureMode) {}

void UpgradeSplittingServer::incomingConnection(qintptr handle) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        socket->deleteLater();
        return;
    }
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { route(socket); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

void UpgradeSplittingServer::route(QTcpSocket* socket) {
    const QByteArray head = socket->peek(maxHeadBytes);
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0 && head.size() < maxHeadBytes) return; // the rest of the head is still coming
    disconnect(socket, nullptr, this, nullptr);
    disconnect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);

    bool upgrade = false;
    for (const QByteArray& line : head.left(end).split('\n')) {
        const QByteArray lower = line.trimmed().toLower();
        if (lower.startsWith("upgrade:") && lower.mid(8).trimmed() == "websocket") upgrade = true;
    }
    if (upgrade) {
        m_webSockets.handleConnection(socket);
    } else {
        addPendingConnection(socket);
        emit newConnection();
    }
    // Whoever took the socket reads what has already arrived.
    QMetaObject::invokeMethod(socket, &QTcpSocket::readyRead, Qt::QueuedConnection);
}
