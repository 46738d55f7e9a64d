#pragma once

#include "core/api_headers.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// A failure of an HTTP exchange below the HTTP level: no connection, a closed client, a time
// limit. A response with any status code is not a failure.
class HttpException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text of a request made through a client that has been closed. Callers recognise it.
inline constexpr char kHttpClientClosedMessage[] = "HTTP request failed. Client is already closed.";

// The largest response body a request lets the client hold in memory unless it asks otherwise.
// A service cannot make the client keep more: a longer body fails the exchange as soon as its
// announced length or the part received so far is too long.
inline constexpr qint64 kMaxResponseBodyBytes = 1024 * 1024;

struct HttpRequest {
    QByteArray method = QByteArrayLiteral("GET");
    QUrl url;
    HeaderList headers;
    std::optional<QByteArray> body;
    // The whole exchange, head and body, must end within this time; absent: no limit.
    std::optional<std::chrono::milliseconds> timeout;
    // The longest body the response may have.
    qint64 maxBodyBytes = kMaxResponseBodyBytes;
};

// The response of one request, available once its head has arrived. The body is read on demand.
class HttpResponse {
public:
    HttpResponse(std::shared_ptr<QNetworkAccessManager> manager, QNetworkReply* reply,
                 std::optional<std::chrono::milliseconds> timeout,
                 qint64 maxBodyBytes = kMaxResponseBodyBytes);
    ~HttpResponse();
    HttpResponse(const HttpResponse&) = delete;
    HttpResponse& operator=(const HttpResponse&) = delete;

    int statusCode() const;
    // The value of a header; repeated headers come joined as the network layer joins them.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
    // Every Set-Cookie value of the response, one by one, in the order received.
    QList<QByteArray> setCookieValues() const;

    // Waits for the end of the body and yields it. Fails when the exchange breaks off, runs
    // out of time or the body is longer than the request allows.
    QCoro::Task<QByteArray> readAll();
    // The body decoded in the charset the response names (UTF-8 when it names none or an
    // unknown one).
    QCoro::Task<QString> text();

    // Waits until the head has arrived; fails when the exchange fails before that.
    QCoro::Task<void> waitForHead();

private:
    QCoro::Task<void> waitForSignal();
    bool headReady() const;
    void throwIfFailed() const;

    std::shared_ptr<QNetworkAccessManager> m_manager;
    QPointer<QNetworkReply> m_reply;
    QPointer<QTimer> m_deadline;
    std::optional<std::chrono::milliseconds> m_timeout;
    qint64 m_maxBodyBytes;
    QByteArray m_body;
    bool m_bodyRead = false;
};

// An HTTP client: sends one request and yields its response once the head has arrived.
// After close() every request fails with kHttpClientClosedMessage.
class HttpClient {
public:
    virtual ~HttpClient() = default;

    virtual QCoro::Task<std::unique_ptr<HttpResponse>> send(HttpRequest request) = 0;
    virtual void close() = 0;
    virtual bool isClosed() const = 0;

    QCoro::Task<std::unique_ptr<HttpResponse>>
    get(QUrl url, HeaderList headers,
        std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    QCoro::Task<std::unique_ptr<HttpResponse>>
    post(QUrl url, HeaderList headers, std::optional<QByteArray> body,
         std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    QCoro::Task<std::unique_ptr<HttpResponse>>
    deleteResource(QUrl url, HeaderList headers, std::optional<QByteArray> body,
                   std::optional<std::chrono::milliseconds> timeout = std::nullopt);
};

// The plain client over QNetworkAccessManager. It keeps no cookies: requests carry only the
// headers the caller gives.
class NetworkHttpClient final : public HttpClient {
public:
    NetworkHttpClient();
    ~NetworkHttpClient() override;

    QCoro::Task<std::unique_ptr<HttpResponse>> send(HttpRequest request) override;
    void close() override;
    bool isClosed() const override { return m_closed; }

private:
    std::shared_ptr<QNetworkAccessManager> m_manager;
    bool m_closed = false;
};
