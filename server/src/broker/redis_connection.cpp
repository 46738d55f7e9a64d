/*
 * Wraps a QTcpSocket in an open or closed state of its own: open starts the connect and its timer,
 * send writes the bytes or holds them until connected, and every failure path leads to close,
 * which drops held bytes, aborts the socket and emits lost once. A generation counter, raised on
 * each open and close, lets the read loop notice that a reply handler closed or reopened the
 * connection partway through.
 */
#include "broker/redis_connection.h"

#include "broker/redis_error.h"

#include <QPointer>
#include <QTcpSocket>

RedisConnection::RedisConnection(RedisUrl url, std::chrono::milliseconds connectTimeout,
                                 QObject* parent)
    : QObject(parent), m_url(std::move(url)), m_socket(new QTcpSocket(this)) {
    m_connectTimer.setSingleShot(true);
    m_connectTimer.setInterval(connectTimeout);
    connect(&m_connectTimer, &QTimer::timeout, this, [this] {
        close(QStringLiteral("no connection to %1 within %2 ms")
                  .arg(m_url.displayed())
                  .arg(m_connectTimer.interval()));
    });
    connect(m_socket, &QTcpSocket::connected, this, &RedisConnection::onConnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &RedisConnection::onReadyRead);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] {
        close(
            QStringLiteral("connection to %1: %2").arg(m_url.displayed(), m_socket->errorString()));
    });
    connect(m_socket, &QTcpSocket::disconnected, this,
            [this] { close(QStringLiteral("connection to %1 closed").arg(m_url.displayed())); });
}

RedisConnection::~RedisConnection() {
    // Nobody is told: the connection's owner is going away.
    m_socket->disconnect(this);
    m_socket->abort();
}

bool RedisConnection::isConnected() const {
    return m_open && m_socket->state() == QAbstractSocket::ConnectedState;
}

void RedisConnection::open() {
    if (m_open) return;
    m_open = true;
    ++m_generation;
    // A new reader on each open, so bytes half-read on an earlier connection are never parsed as
    // part of the new one's replies.
    m_reader = std::make_unique<RedisReplyReader>();
    m_connectTimer.start();
    m_socket->connectToHost(m_url.host, m_url.port);
}

void RedisConnection::send(const QByteArray& command) {
    open();
    if (isConnected())
        m_socket->write(command);
    else
        m_unsent += command;
}

void RedisConnection::close(const QString& reason) {
    // Acts once per open, so several socket signals from one failure, such as an error followed by
    // a disconnect, yield a single lost.
    if (!m_open) return;
    m_open = false;
    ++m_generation;
    m_connectTimer.stop();
    m_unsent.clear();
    {
        // Blocked so the disconnected signal that abort can raise does not re-enter close.
        const QSignalBlocker quiet(m_socket);
        m_socket->abort();
    }
    emit lost(reason);
}

void RedisConnection::onConnected() {
    m_connectTimer.stop();
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    // Commands given while connecting are written in one piece, in the order they were sent,
    // before the connection is reported.
    if (!m_unsent.isEmpty()) m_socket->write(std::exchange(m_unsent, {}));
    emit connected();
}

void RedisConnection::onReadyRead() {
    // A receiver of a reply may close this connection, open it again or delete it.
    const QPointer<RedisConnection> alive(this);
    const quint64 generation = m_generation;
    const auto current = [&] { return alive && m_open && m_generation == generation; };
    try {
        m_reader->feed(m_socket->readAll());
        // Each emitted reply may reach code that closes or reopens the connection, so current() is
        // checked before every further reply; bytes left from a superseded connection are then
        // dropped with its reader.
        while (current()) {
            std::optional<RedisReply> reply = m_reader->next();
            if (!reply) break;
            emit replied(*reply);
        }
    } catch (const RedisError& error) {
        // A protocol error from a connection already closed or reopened is ignored, so it cannot
        // close the new one.
        if (current())
            close(QStringLiteral("connection to %1: %2")
                      .arg(m_url.displayed(), QString::fromUtf8(error.what())));
    }
}
