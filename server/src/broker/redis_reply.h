#pragma once

#include <QByteArray>
#include <vector>

// One reply of a Redis server, of any of the protocol's kinds. An error reply is a reply like the
// others (the command was refused, the connection is fine); a command that gets no reply at all
// fails with RedisError instead.
struct RedisReply {
    enum class Kind { Status, Error, Integer, Bulk, Nil, Array };

    Kind kind = Kind::Nil;
    QByteArray text;    // Status, Error, Bulk
    qint64 integer = 0; // Integer
    // Array (a std::vector: Qt's containers cannot hold the type that they are a member of).
    std::vector<RedisReply> elements;

    static RedisReply status(const QByteArray& text) { return {Kind::Status, text, 0, {}}; }
    static RedisReply error(const QByteArray& text) { return {Kind::Error, text, 0, {}}; }
    static RedisReply number(qint64 value) { return {Kind::Integer, {}, value, {}}; }
    static RedisReply bulk(const QByteArray& text) { return {Kind::Bulk, text, 0, {}}; }
    static RedisReply nil() { return {}; }
    static RedisReply array(std::vector<RedisReply> elements) {
        return {Kind::Array, {}, 0, std::move(elements)};
    }

    bool isError() const { return kind == Kind::Error; }

    friend bool operator==(const RedisReply&, const RedisReply&) = default;
};
