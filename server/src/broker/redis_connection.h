#pragma once

#include "broker/redis_protocol.h"
#include "broker/redis_reply.h"
#include "broker/redis_url.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <chrono>

class QTcpSocket;

// One TCP connection to a Redis server: opened when asked, it writes encoded commands (holding
// them until the connection is made) and hands out the server's replies in the order they come.
// A failure of any kind (no connection in time, a reset, bytes that are not the protocol) closes
// it with a reason; it stays closed until it is opened again.
class RedisConnection : public QObject {
    Q_OBJECT

public:
    RedisConnection(RedisUrl url, std::chrono::milliseconds connectTimeout,
                    QObject* parent = nullptr);
    ~RedisConnection() override;

    const RedisUrl& url() const { return m_url; }
    bool isConnected() const;

    // Starts connecting unless it is open already.
    void open();
    // Writes `command` (encodeRedisCommand) now or once connected; opens the connection if needed.
    void send(const QByteArray& command);
    // Closes an open connection and reports it lost for `reason`.
    void close(const QString& reason);

signals:
    void connected();
    void replied(const RedisReply& reply);
    // The connection closed; every command sent on it without a reply got none.
    void lost(const QString& reason);

private:
    void onConnected();
    void onReadyRead();

    RedisUrl m_url;
    QTcpSocket* m_socket;
    QTimer m_connectTimer;
    std::unique_ptr<RedisReplyReader> m_reader;
    QByteArray m_unsent;
    bool m_open = false;
    // Changes whenever the connection opens or closes: what was read before belongs to no one.
    quint64 m_generation = 0;
};
