#pragma once

#include "broker/redis_reply.h"

#include <QByteArray>
#include <QList>
#include <qcoro/qcorotask.h>

class RedisClient;

// A Lua script that the Redis server runs as one step, which no other client's command
// interleaves with. It is sent by its digest (EVALSHA), and whole once more when the server does
// not know it yet (after its start, or a SCRIPT FLUSH).
class RedisScript {
public:
    explicit RedisScript(QByteArray source);

    // Runs it over `keys` and `arguments`; yields its reply. Throws RedisError when no reply
    // comes or when the script fails.
    QCoro::Task<RedisReply> run(RedisClient& client, QList<QByteArray> keys,
                                QList<QByteArray> arguments) const;
    // Runs it over `keys` and `arguments`; yields its integer reply. Throws RedisError when no
    // reply comes, when the script fails or when its reply is no integer.
    QCoro::Task<qint64> integer(RedisClient& client, QList<QByteArray> keys,
                                QList<QByteArray> arguments) const;

private:
    QByteArray m_source;
    QByteArray m_digest; // hexadecimal SHA-1 of the source
};
