/*
 * Converts between Qt byte arrays and the Redis wire protocol through hiredis: commands are
 * encoded by its argv formatter, and replies are parsed by its incremental reader and turned into
 * RedisReply values, arrays recursively. A failed allocation becomes std::bad_alloc or RedisError,
 * and malformed input makes the reader throw RedisError.
 */
#include "broker/redis_protocol.h"

#include "broker/redis_error.h"

#include <hiredis/hiredis.h>
#include <new>
#include <vector>

namespace {

RedisReply converted(const redisReply& reply) {
    // Built for every type, though only status, error and string replies use it.
    const QByteArray text(reply.str, static_cast<qsizetype>(reply.len));
    switch (reply.type) {
    case REDIS_REPLY_STATUS:
        return RedisReply::status(text);
    case REDIS_REPLY_ERROR:
        return RedisReply::error(text);
    case REDIS_REPLY_INTEGER:
        return RedisReply::number(reply.integer);
    case REDIS_REPLY_STRING:
        return RedisReply::bulk(text);
    case REDIS_REPLY_ARRAY: {
        std::vector<RedisReply> elements;
        elements.reserve(reply.elements);
        for (size_t i = 0; i < reply.elements; ++i)
            elements.push_back(converted(*reply.element[i]));
        return RedisReply::array(std::move(elements));
    }
    // Any other reply type, nil among them, becomes nil.
    default:
        return RedisReply::nil();
    }
}

} // namespace

QByteArray encodeRedisCommand(const QList<QByteArray>& arguments) {
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (const QByteArray& argument : arguments) {
        argv.push_back(argument.constData());
        // Lengths are passed explicitly, so arguments may hold zero bytes or any binary data.
        lengths.push_back(static_cast<size_t>(argument.size()));
    }
    char* command = nullptr;
    const int length = redisFormatCommandArgv(&command, static_cast<int>(argv.size()), argv.data(),
                                              lengths.data());
    // A negative length means no command was produced, which is treated as a failed allocation.
    if (length < 0) throw std::bad_alloc();
    QByteArray encoded(command, length);
    // The buffer hiredis allocated is copied into the QByteArray and then released with hiredis's
    // own function.
    redisFreeCommand(command);
    return encoded;
}

void RedisReplyReader::Free::operator()(redisReader* reader) const {
    redisReaderFree(reader);
}

RedisReplyReader::RedisReplyReader() : m_reader(redisReaderCreate()) {
    if (!m_reader) throw std::bad_alloc();
}

RedisReplyReader::~RedisReplyReader() = default;

void RedisReplyReader::feed(const QByteArray& bytes) {
    if (redisReaderFeed(m_reader.get(), bytes.constData(), static_cast<size_t>(bytes.size())) !=
        REDIS_OK)
        throw RedisError("the Redis reply reader ran out of memory");
}

std::optional<RedisReply> RedisReplyReader::next() {
    void* raw = nullptr;
    if (redisReaderGetReply(m_reader.get(), &raw) != REDIS_OK)
        throw RedisError(std::string("not a Redis reply: ") + m_reader->errstr);
    // No error and no reply means the bytes fed so far end partway through a reply; more must be
    // fed before next returns it.
    if (!raw) return std::nullopt;
    // Owning the hiredis reply tree here frees it even if the conversion throws.
    const std::unique_ptr<redisReply, void (*)(void*)> reply(static_cast<redisReply*>(raw),
                                                             freeReplyObject);
    return converted(*reply);
}
