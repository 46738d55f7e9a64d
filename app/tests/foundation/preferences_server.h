/*
 * Stands up an HTTP server on a free loopback port for the single preferences path. Each request
 * is recorded in `received`, then answered from `get` for GET or `patch` for anything else.
 * Answers marked `hold` park the responder in `m_held` until release(). Tests set `get` and
 * `patch` before making requests, then read `received` or count() afterwards.
 */
#pragma once

#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpServer>
#include <memory>
#include <vector>

// A real HTTP server on loopback serving /api/v1/me/preferences. Each method answers with the
// status, body and content type set here; with `hold`, requests are kept unanswered until
// release() (or for ever).
class PreferencesServer {
public:
    // One canned reply; an empty contentType means the reply is written without a content type.
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        bool hold = false;
    };
    struct Received {
        QByteArray method;
        QByteArray authorization;
        QByteArray client;
        QByteArray contentType;
        QByteArray body;
    };

    Answer get;
    // PATCH answers 204 with no body and no content type by default, so respond() takes its
    // empty-type branch.
    Answer patch{204, {}, {}, false};
    QList<Received> received;

    PreferencesServer() {
        m_server.route("/api/v1/me/preferences",
                       [this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
                           // Only GET is told apart, so any other method is recorded and answered
                           // as "PATCH".
                           const bool isGet = request.method() == QHttpServerRequest::Method::Get;
                           received.append({isGet ? "GET" : "PATCH", request.value("Authorization"),
                                            request.value("X-Brevane-Client"),
                                            request.value("Content-Type"), request.body()});
                           // The responder is moved out of the handler's argument so that it can
                           // outlive this call when it is parked in m_held.
                           auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
                           const Answer answer = isGet ? get : patch;
                           if (answer.hold) {
                               m_held.push_back({held, answer});
                               return;
                           }
                           respond(*held, answer);
                       });
        // Port 0 lets the system pick a free port; base() builds the URL from the port returned
        // here.
        m_port = m_server.listen(QHostAddress::LocalHost, 0);
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

    // Answers every request kept so far, with the answer that was current when it arrived.
    void release() {
        // The list is taken before answering and then cleared from its moved-from state, so later
        // requests start a fresh held list.
        auto held = std::move(m_held);
        m_held.clear();
        for (auto& [responder, answer] : held)
            respond(*responder, answer);
    }

    // Counts by the recorded method name, so "PATCH" also counts every other non-GET request.
    int count(const QByteArray& method) const {
        int n = 0;
        for (const auto& r : received)
            n += r.method == method;
        return n;
    }

private:
    static void respond(QHttpServerResponder& responder, const Answer& answer) {
        const auto status = static_cast<QHttpServerResponder::StatusCode>(answer.status);
        if (answer.contentType.isEmpty())
            responder.write(answer.body, {}, status);
        else
            responder.write(answer.body, answer.contentType, status);
    }

    QHttpServer m_server;
    quint16 m_port = 0;
    std::vector<std::pair<std::shared_ptr<QHttpServerResponder>, Answer>> m_held;
};
