#include "database_url.h"

#include <QUrl>
#include <QUrlQuery>

DatabaseUrl DatabaseUrl::sqliteFile(const QString& path) {
    DatabaseUrl url;
    url.path = path;
    return url;
}

std::optional<DatabaseUrl> DatabaseUrl::parse(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    static const QString sqlitePrefix = QStringLiteral("sqlite:");
    if (text.startsWith(sqlitePrefix)) {
        const QString path = text.mid(sqlitePrefix.size());
        if (path.isEmpty()) return std::nullopt;
        return sqliteFile(path);
    }
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("postgresql") && scheme != QLatin1String("postgres")) {
        // Anything else with a scheme is no file name but a mistyped URL.
        if (text.contains(QLatin1String("://"))) return std::nullopt;
        return sqliteFile(text);
    }
    if (!url.isValid() || url.hasFragment()) return std::nullopt;
    DatabaseUrl result;
    result.engine = Engine::PostgreSQL;
    result.user = url.userName();
    result.password = url.password();
    result.host = url.host();
    result.port = url.port();
    result.name = url.path().mid(1);
    if (result.name.isEmpty() || result.name.contains(QLatin1Char('/'))) return std::nullopt;
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (key.isEmpty()) return std::nullopt;
        if (key == QLatin1String("host")) {
            if (!result.host.isEmpty() || value.isEmpty()) return std::nullopt;
            result.host = value;
        } else if (key == QLatin1String("password")) {
            result.password = value;
        } else {
            result.options.append(key + QLatin1Char('=') + value);
        }
    }
    return result;
}

QString DatabaseUrl::displayed() const {
    if (engine == Engine::SQLite) return QStringLiteral("sqlite:") + path;
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    url.setUserName(user);
    const bool socket = host.startsWith(QLatin1Char('/'));
    if (!socket) url.setHost(host);
    url.setPort(port);
    url.setPath(QLatin1Char('/') + name);
    QUrlQuery query;
    if (socket) query.addQueryItem(QStringLiteral("host"), host);
    for (const QString& option : options)
        query.addQueryItem(option.section(QLatin1Char('='), 0, 0),
                           option.section(QLatin1Char('='), 1));
    url.setQuery(query);
    return url.toDisplayString(QUrl::RemovePassword);
}
