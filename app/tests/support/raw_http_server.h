#pragma once

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <utility>

// An HTTP/1.1 server on loopback written on a bare TCP server, for what a well-behaved server
// library will not do: hold an answer until the test says so, or stream a body far larger than
// a client should accept and notice when the client stops reading. Every request gets `answer`
// (the one current when it arrived).
class RawHttpServer : public QObject {
    Q_OBJECT
public:
    struct Answer {
        int status = 200;
        QByteArray contentType = "application/json";
        QByteArray body;
        // Bytes of filler ("[" or " " as chosen) streamed after `body`, written only as fast as
        // the client takes them.
        qint64 filler = 0;
        char fillerByte = ' ';
        // Announce the length; without it the body ends when the connection closes.
        bool declareLength = true;
        // Keep the request unanswered until release().
        bool hold = false;
    };

    Answer answer;
    QList<QByteArray> paths;      // request paths in arrival order
    qint64 bodyBytesWritten = 0;  // of the latest answer
    bool clientLeftEarly = false; // the latest streamed answer lost its client before its end

    RawHttpServer() {
        connect(&m_server, &QTcpServer::newConnection, this, &RawHttpServer::accept);
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    QString base() const {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
    }
    int held() const { return int(m_held.size()); }

    // Answers every held request with the answer that was current when it arrived.
    void release() {
        const auto held = std::exchange(m_held, {});
        for (const auto& [socket, answer] : held)
            if (socket) respond(socket, answer);
    }

private:
    struct Stream {
        qint64 left = 0;
        char byte = ' ';
    };

    void accept() {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_buffers.remove(socket);
                socket->deleteLater();
            });
        }
    }

    void onData(QTcpSocket* socket) {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0) return;
        qint64 length = 0;
        for (const QByteArray& line : buffer.left(headEnd).split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        if (buffer.size() < headEnd + 4 + length) return;
        paths.append(buffer.left(buffer.indexOf('\n')).split(' ').value(1));
        buffer.clear();
        if (answer.hold)
            m_held.append({QPointer<QTcpSocket>(socket), answer});
        else
            respond(socket, answer);
    }

    void respond(QTcpSocket* socket, const Answer& reply) {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
        if (!reply.contentType.isEmpty()) head += "Content-Type: " + reply.contentType + "\r\n";
        if (reply.declareLength)
            head +=
                "Content-Length: " + QByteArray::number(reply.body.size() + reply.filler) + "\r\n";
        head += "Connection: close\r\n\r\n";
        socket->write(head);
        socket->write(reply.body);
        bodyBytesWritten = reply.body.size();
        clientLeftEarly = false;
        if (reply.filler <= 0) {
            socket->disconnectFromHost();
            return;
        }
        auto stream = std::make_shared<Stream>(Stream{reply.filler, reply.fillerByte});
        auto pump = [this, socket, stream] {
            // Keeps a little queued and adds more as the client takes it.
            while (stream->left > 0 && socket->bytesToWrite() < 256 * 1024) {
                const qint64 chunk = std::min<qint64>(stream->left, 64 * 1024);
                socket->write(QByteArray(chunk, stream->byte));
                stream->left -= chunk;
                bodyBytesWritten += chunk;
            }
            if (stream->left == 0) socket->disconnectFromHost();
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, pump);
        connect(socket, &QTcpSocket::disconnected, this, [this, stream] {
            if (stream->left > 0) clientLeftEarly = true;
        });
        pump();
    }

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<std::pair<QPointer<QTcpSocket>, Answer>> m_held;
};
