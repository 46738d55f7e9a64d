/*
 * Runs a Lua script by its digest with EVALSHA. On a NOSCRIPT error it sends the whole source once
 * with EVAL on the same client. Any other error reply becomes a RedisError. integer() wraps run()
 * and also requires an Integer reply.
 */
#include "broker/redis_script.h"

#include "broker/redis_client.h"
#include "broker/redis_error.h"

#include <QCryptographicHash>
#include <QPointer>

RedisScript::RedisScript(QByteArray source)
    : m_source(std::move(source)),
      m_digest(QCryptographicHash::hash(m_source, QCryptographicHash::Sha1).toHex()) {}

QCoro::Task<RedisReply> RedisScript::run(RedisClient& client, QList<QByteArray> keys,
                                         QList<QByteArray> arguments) const {
    QList<QByteArray> command{"EVALSHA", m_digest, QByteArray::number(keys.size())};
    command += keys;
    command += arguments;
    // The source is copied into the coroutine frame, so the retry after the first suspension does
    // not read from the RedisScript.
    const QByteArray source = m_source;
    // The client can be destroyed while the first command is awaited; the QPointer shows that
    // before it is used again.
    const QPointer<RedisClient> alive(&client);
    RedisReply reply = co_await client.command(command);
    if (reply.isError() && reply.text.startsWith("NOSCRIPT")) {
        if (!alive) throw RedisError("the Redis client was closed");
        // EVAL takes the source where EVALSHA took the digest; the key count, keys and arguments
        // stay in place.
        command[0] = "EVAL";
        command[1] = source;
        reply = co_await alive->command(command);
    }
    if (reply.isError()) throw RedisError("a Redis script failed: " + reply.text.toStdString());
    co_return reply;
}

QCoro::Task<qint64> RedisScript::integer(RedisClient& client, QList<QByteArray> keys,
                                         QList<QByteArray> arguments) const {
    QCoro::Task<RedisReply> ran = run(client, std::move(keys), std::move(arguments));
    const RedisReply reply = co_await std::move(ran);
    if (reply.kind != RedisReply::Kind::Integer)
        throw RedisError("a Redis script gave no integer reply");
    co_return reply.integer;
}
