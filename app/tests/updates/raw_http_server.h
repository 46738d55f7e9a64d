#pragma once

#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>

// A loopback HTTP/1.1 server that answers each path with raw response bytes, so a test controls
// every header (or leaves out Content-Length and closes to end the body). Unknown paths get 404.
class RawHttpServer {
public:
    RawHttpServer() {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_pending[socket] += socket->readAll();
                    const QByteArray& head = m_pending[socket];
                    if (!head.contains("\r\n\r\n")) return;
                    const QByteArray path = head.split(' ').value(1);
                    m_pending.remove(socket);
                    ++hits[QString::fromLatin1(path)];
                    socket->write(responses.value(QString::fromLatin1(path),
                                                  response(404, "text/plain", "missing")));
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }

    // A complete response; without a length the body ends when the connection closes.
    static QByteArray response(int status, const QByteArray& type, const QByteArray& body,
                               bool withLength = true) {
        QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + " X\r\nConnection: close\r\n";
        if (!type.isEmpty()) out += "Content-Type: " + type + "\r\n";
        if (withLength) out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        return out + "\r\n" + body;
    }
    static QByteArray redirect(const QString& location) {
        return "HTTP/1.1 302 Found\r\nConnection: close\r\nContent-Length: 0\r\nLocation: " +
               location.toLatin1() + "\r\n\r\n";
    }

    QTcpServer server;
    QHash<QString, QByteArray> responses; // by path
    QHash<QString, int> hits;

private:
    QHash<QTcpSocket*, QByteArray> m_pending;
};
