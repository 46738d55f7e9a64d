#pragma once

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QList>
#include <functional>

// The offline-game upload endpoint of the game service on loopback. Each upload is answered by
// the next scripted reply, or by `fallback` once the script is used up; every request is kept.
class OfflineGamesServer {
public:
    struct Reply {
        int status = 200;
        QByteArray body = "{}";
    };
    struct Seen {
        QByteArray method;
        QString path;
        QByteArray body;
        QByteArray authorization;
        QByteArray contentType;
    };

    OfflineGamesServer() {
        server.route(QStringLiteral("/api/v1/me/games/offline"), [this](
                                                                     const QHttpServerRequest& r) {
            seen.append(Seen{r.method() == QHttpServerRequest::Method::Post ? "POST" : "OTHER",
                             r.url().path(), r.body(), r.value("Authorization"),
                             r.value("Content-Type")});
            if (onRequest) onRequest(r);
            const Reply reply = script.isEmpty() ? fallback : script.takeFirst();
            return QHttpServerResponse(QByteArray("application/json"), reply.body,
                                       static_cast<QHttpServerResponse::StatusCode>(reply.status));
        });
        port = server.listen(QHostAddress::LocalHost, 0);
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port); }

    QHttpServer server;
    quint16 port = 0;
    QList<Reply> script;
    Reply fallback;
    QList<Seen> seen;
    std::function<void(const QHttpServerRequest&)> onRequest;
};
