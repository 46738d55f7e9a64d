#include "broker/redis_url.h"

#include <QUrl>

std::optional<RedisUrl> RedisUrl::parse(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("redis") || url.host().isEmpty())
        return std::nullopt;
    if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()) return std::nullopt;
    if (!url.path().isEmpty() && url.path() != QLatin1String("/")) return std::nullopt;
    // An absent port gives 6379; port 0 is refused on the next line.
    const int port = url.port(defaultPort);
    if (port < 1) return std::nullopt;
    return RedisUrl{url.host(), static_cast<quint16>(port)};
}

QString RedisUrl::displayed() const {
    QUrl url;
    url.setScheme(QStringLiteral("redis"));
    url.setHost(host);
    url.setPort(port);
    return url.toDisplayString();
}
