/*
 * Puts a route table on top of QAbstractHttpServer. handleRequest copies each request into a
 * ServiceRequest and checks the body size. dispatch then picks a handler by exact path, then by a
 * "/{}" pattern, then by the fallback. Plain and coroutine handlers are wrapped as
 * DeferredHandlers that receive an Answer. makeAnswer builds that Answer around one shared
 * PendingAnswer, so the first call logs and writes the response. missingHandler sends its 404
 * through the same path.
 */
#include "http_server.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QTcpSocket>
#include <memory>

namespace {

// Any other method becomes "UNKNOWN", which matches a route only if one was registered under that
// name.
QByteArray methodName(QHttpServerRequest::Method method) {
    using M = QHttpServerRequest::Method;
    switch (method) {
    case M::Get:
        return "GET";
    case M::Put:
        return "PUT";
    case M::Delete:
        return "DELETE";
    case M::Post:
        return "POST";
    case M::Head:
        return "HEAD";
    case M::Options:
        return "OPTIONS";
    case M::Patch:
        return "PATCH";
    case M::Connect:
        return "CONNECT";
    case M::Trace:
        return "TRACE";
    default:
        return "UNKNOWN";
    }
}

ServiceResponse internalError() {
    return ServiceResponse::error(500, QStringLiteral("internal"),
                                  QStringLiteral("The service failed to answer."));
}

// Answers with what `task` returns; touches nothing but its own frame after the wait.
QCoro::Task<> answerWhenDone(QCoro::Task<ServiceResponse> task, HttpServer::Answer answer) {
    // An exception of any type thrown by the coroutine becomes a 500, so a throwing task still
    // answers.
    try {
        ServiceResponse response = co_await std::move(task);
        answer(std::move(response));
    } catch (...) {
        answer(internalError());
    }
}

// Shared by every copy of one Answer. It holds the responder and a guard that goes null if the
// socket is destroyed. It also holds the timer for the logged duration and the flag that lets only
// the first answer through.
struct PendingAnswer {
    QHttpServerResponder responder;
    QPointer<QTcpSocket> socket;
    QElapsedTimer timer;
    bool answered = false;
};

} // namespace

HttpServer::HttpServer(QObject* parent) : QAbstractHttpServer(parent) {}

void HttpServer::route(const QByteArray& method, const QString& path, Handler handler) {
    routeDeferred(method, path,
                  [handler = std::move(handler)](const ServiceRequest& request, Answer answer) {
                      answer(handler(request));
                  });
}

void HttpServer::routeDeferred(const QByteArray& method, const QString& path,
                               DeferredHandler handler) {
    // A second registration for the same path and method replaces the first.
    m_routes[path][method] = std::move(handler);
}

void HttpServer::routeTask(const QByteArray& method, const QString& path, TaskHandler handler) {
    routeDeferred(method, path,
                  [handler = std::move(handler)](const ServiceRequest& request, Answer answer) {
                      answerWhenDone(handler(request), std::move(answer));
                  });
}

HttpServer::Answer HttpServer::makeAnswer(const QHttpServerRequest& request, QTcpSocket* socket,
                                          QByteArray method, QString path) {
    auto pending = std::make_shared<PendingAnswer>(
        PendingAnswer{makeResponder(request, socket), socket, {}, false});
    pending->timer.start();
    return [pending, method = std::move(method), path = std::move(path),
            logger = m_logger](ServiceResponse response) {
        // Only the first call counts. A handler that answers and then throws leaves the 500 from
        // dispatchTo dropped.
        if (pending->answered) return;
        pending->answered = true;
        if (logger)
            logger(QStringLiteral("%1 %2 %3 %4ms")
                       .arg(QString::fromLatin1(method), path)
                       .arg(response.status)
                       .arg(pending->timer.elapsed()));
        // The log line is written even when the client has gone; only the write to the socket is
        // skipped.
        if (!pending->socket || !pending->socket->isOpen()) return;
        QHttpServerResponder& r = pending->responder;
        r.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(response.status));
        if (!response.contentType.isEmpty()) r.writeHeader("Content-Type", response.contentType);
        for (const auto& [name, value] : response.headers)
            r.writeHeader(name, value);
        // Content-Length is set from the body, so an empty() response goes out with length 0.
        r.writeHeader("Content-Length", QByteArray::number(response.body.size()));
        r.writeBody(response.body);
    };
}

bool HttpServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    ServiceRequest copy;
    copy.method = methodName(request.method());
    copy.path = request.url().path();
    copy.query = request.query();
    copy.headers = request.headers();
    copy.remoteAddress = clientAddress(request.remoteAddress(), copy.headers, m_trustedProxies);
    // Built before the size check, so a 413 is logged and timed like any other answer.
    Answer answer = makeAnswer(request, socket, copy.method, copy.path);

    bool lengthOk = true;
    // A declared length that is not a number, is negative or is above m_maxBody is refused, as is
    // a received body over the limit. With the 65536 default, "Content-Length: 70000" is refused
    // even if fewer bytes arrived.
    const QByteArray declared = copy.header("content-length");
    if (!declared.isEmpty()) {
        const qlonglong length = declared.toLongLong(&lengthOk);
        lengthOk = lengthOk && length >= 0 && length <= m_maxBody;
    }
    if (!lengthOk || request.body().size() > m_maxBody) {
        answer(ServiceResponse::error(
            413, QStringLiteral("payload_too_large"),
            QStringLiteral("The request body is larger than %1 bytes.").arg(m_maxBody)));
        // Returning true tells QAbstractHttpServer the request was handled, so missingHandler is
        // not called for it.
        return true;
    }
    copy.body = request.body();
    dispatch(copy, std::move(answer));
    return true;
}

void HttpServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    makeAnswer(request, socket, methodName(request.method()), request.url().path())(
        ServiceResponse::error(404, QStringLiteral("not_found"), QStringLiteral("No such route.")));
}

void HttpServer::dispatchTo(Routes::const_iterator route, const ServiceRequest& request,
                            Answer answer) {
    // The method must match as registered, so a HEAD on a route registered only for "GET" gets
    // 405.
    const auto handler = route->second.find(request.method);
    if (handler != route->second.end()) {
        try {
            handler->second(request, answer);
        } catch (const std::exception&) {
            answer(internalError());
        }
        return;
    }
    QByteArray allow;
    // Methods are listed in the map's byte order, e.g. "GET, PATCH" for a path with both.
    for (const auto& [method, unused] : route->second)
        allow += (allow.isEmpty() ? "" : ", ") + method;
    ServiceResponse refusal = ServiceResponse::error(
        405, QStringLiteral("method_not_allowed"),
        QStringLiteral("%1 is not allowed here.").arg(QString::fromLatin1(request.method)));
    refusal.addHeader("Allow", allow);
    answer(std::move(refusal));
}

void HttpServer::dispatch(const ServiceRequest& request, Answer answer) {
    const auto route = m_routes.find(request.path);
    if (route != m_routes.end()) {
        dispatchTo(route, request, std::move(answer));
        return;
    }
    // A request for "/api/v1/me/games/42" tries "/api/v1/me/games/{}" with pathArgument "42". A
    // path ending in "/" never reaches a pattern.
    const qsizetype slash = request.path.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0 && slash + 1 < request.path.size()) {
        const auto pattern = m_routes.find(request.path.left(slash + 1) + QStringLiteral("{}"));
        if (pattern != m_routes.end()) {
            ServiceRequest withArgument = request;
            withArgument.pathArgument = request.path.mid(slash + 1);
            dispatchTo(pattern, withArgument, std::move(answer));
            return;
        }
    }
    if (m_fallback && (request.method == "GET" || request.method == "HEAD")) {
        if (auto response = m_fallback(request)) {
            answer(std::move(*response));
            return;
        }
    }
    answer(
        ServiceResponse::error(404, QStringLiteral("not_found"), QStringLiteral("No such route.")));
}
