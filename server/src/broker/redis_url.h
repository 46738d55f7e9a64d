#pragma once

#include <QString>
#include <optional>

// Where a Redis server listens: redis://HOST[:PORT] (port 6379 when none is given), the host a
// name, an IPv4 address or an IPv6 address in brackets.
struct RedisUrl {
    static constexpr int defaultPort = 6379;

    QString host;
    quint16 port = defaultPort;

    // Nothing when `text` is not of that form.
    static std::optional<RedisUrl> parse(const QString& text);

    QString displayed() const;
};
