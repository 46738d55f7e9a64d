#pragma once

#include "http_message.h"
#include "limits/client_address.h"

#include <QAbstractHttpServer>
#include <QElapsedTimer>
#include <QPointer>
#include <functional>
#include <map>
#include <qcoro/qcorotask.h>

// The service's HTTP front: a router of exact paths with per-method handlers (a path ending in
// "/{}" takes any one non-empty last segment, handed over as ServiceRequest::pathArgument; an exact
// path comes first), refusals as JSON
// (404 for an unknown path, 405 with "Allow" for a known path and another method, 413 for an
// oversized body), and one log line per request: method, path, status and milliseconds. The
// line never holds the query, headers or body, so tokens, cookies and passwords stay out of it.
//
// WebSocket upgrades on the same port are handed on through QAbstractHttpServer's
// newWebSocketConnection() signal once someone connects to it.
class HttpServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    // Answers a request, at once or later; may be called once. Safe to call after the client
    // went away (the answer is then dropped).
    using Answer = std::function<void(ServiceResponse)>;
    using Handler = std::function<ServiceResponse(const ServiceRequest&)>;
    using DeferredHandler = std::function<void(const ServiceRequest&, Answer)>;
    // A coroutine: the answer is what it returns, or a 500 when it throws.
    using TaskHandler = std::function<QCoro::Task<ServiceResponse>(ServiceRequest)>;
    // Serves what no route names (GET only), or yields nullopt for a 404.
    using Fallback = std::function<std::optional<ServiceResponse>(const ServiceRequest&)>;
    using Logger = std::function<void(const QString& line)>;

    static constexpr qsizetype defaultMaxBodyBytes = 64 * 1024;

    explicit HttpServer(QObject* parent = nullptr);

    void route(const QByteArray& method, const QString& path, Handler handler);
    void routeDeferred(const QByteArray& method, const QString& path, DeferredHandler handler);
    void routeTask(const QByteArray& method, const QString& path, TaskHandler handler);
    void setFallback(Fallback fallback) { m_fallback = std::move(fallback); }
    void setLogger(Logger logger) { m_logger = std::move(logger); }
    void setMaxBodyBytes(qsizetype bytes) { m_maxBody = bytes; }
    // Proxies whose "X-Forwarded-For" names the client (see clientAddress()).
    void setTrustedProxies(ProxyNetworks proxies) { m_trustedProxies = std::move(proxies); }
    qsizetype maxBodyBytes() const { return m_maxBody; }
    // Headers added to every answer (e.g. "Secure" cookies need to know about TLS elsewhere).
    void setTls(bool tls) { m_tls = tls; }
    bool tls() const { return m_tls; }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    void dispatch(const ServiceRequest& request, Answer answer);
    using Routes = std::map<QString, std::map<QByteArray, DeferredHandler>>;
    void dispatchTo(Routes::const_iterator route, const ServiceRequest& request, Answer answer);
    Answer makeAnswer(const QHttpServerRequest& request, QTcpSocket* socket, QByteArray method,
                      QString path);

    Routes m_routes;
    Fallback m_fallback;
    Logger m_logger;
    qsizetype m_maxBody = defaultMaxBodyBytes;
    ProxyNetworks m_trustedProxies;
    bool m_tls = false;
};
