#pragma once

#include "broker/redis_reply.h"

#include <QByteArray>
#include <QList>
#include <memory>
#include <optional>

struct redisReader;

// A command in the Redis protocol: its arguments as an array of bulk strings.
QByteArray encodeRedisCommand(const QList<QByteArray>& arguments);

// The replies in the bytes that a Redis connection receives, fed as they arrive.
class RedisReplyReader {
public:
    RedisReplyReader();
    ~RedisReplyReader();
    RedisReplyReader(const RedisReplyReader&) = delete;
    RedisReplyReader& operator=(const RedisReplyReader&) = delete;

    void feed(const QByteArray& bytes);
    // The next whole reply; nothing while its bytes are still to come. Throws RedisError on
    // bytes that are not the Redis protocol (the connection is of no use after that).
    std::optional<RedisReply> next();

private:
    struct Free {
        void operator()(redisReader* reader) const;
    };
    std::unique_ptr<redisReader, Free> m_reader;
};
