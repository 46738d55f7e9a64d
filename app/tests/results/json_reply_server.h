#pragma once

#include <QHash>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QUrl>

// A loopback server that answers each path with the status and body set for it, and keeps the
// last request it saw and the number of requests per path.
class JsonReplyServer {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
    };
    struct Seen {
        QUrl url;
        QHash<QByteArray, QByteArray> headers; // names in lower case
    };

    JsonReplyServer() {
        server.route(QStringLiteral("/<arg>"), [this](const QUrl&, const QHttpServerRequest& r) {
            Seen request{r.url(), {}};
            for (const auto& [name, value] : r.headers())
                request.headers.insert(name.toLower(), value);
            seen.insert(r.url().path(), request);
            ++count[r.url().path()];
            const Reply reply = replies.value(r.url().path(), Reply{404, "missing", "text/plain"});
            return QHttpServerResponse(reply.contentType, reply.body,
                                       static_cast<QHttpServerResponse::StatusCode>(reply.status));
        });
        port = server.listen(QHostAddress::LocalHost, 0);
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port); }

    QHttpServer server;
    quint16 port = 0;
    QHash<QString, Reply> replies; // by path
    QHash<QString, Seen> seen;     // by path
    QHash<QString, int> count;     // by path
};
