#include "core/http_client.h"

#include "core/async.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>

namespace {

constexpr char kTimedOutProperty[] = "brevaneTimedOut";
constexpr char kTooLongProperty[] = "brevaneBodyTooLong";

HttpException bodyTooLong(qint64 limit) {
    return HttpException("HTTP response body is longer than " + std::to_string(limit) + " bytes.");
}

// Cookies are kept by the cookie-aware client above this one, never by the network layer.
class NoCookieJar final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Errors that the network layer derives from an HTTP status are part of a response; the rest
// mean the exchange itself failed.
bool isTransportError(QNetworkReply::NetworkError error, bool hasStatus) {
    if (error == QNetworkReply::NoError) return false;
    if (!hasStatus) return true;
    return error < 200 || error == QNetworkReply::ProtocolUnknownError ||
           error == QNetworkReply::ProtocolFailure;
}

QByteArray charsetOf(const QByteArray& contentType) {
    for (const QByteArray& part : contentType.split(';')) {
        const QByteArray item = part.trimmed();
        if (item.toLower().startsWith("charset=")) {
            QByteArray name = item.mid(8).trimmed();
            if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"'))
                name = name.mid(1, name.size() - 2);
            return name;
        }
    }
    return {};
}

} // namespace

HttpResponse::HttpResponse(std::shared_ptr<QNetworkAccessManager> manager, QNetworkReply* reply,
                           std::optional<std::chrono::milliseconds> timeout, qint64 maxBodyBytes)
    : m_manager(std::move(manager)), m_reply(reply), m_timeout(timeout),
      m_maxBodyBytes(maxBodyBytes) {
    // The network layer stops taking bytes off the socket once one more than the limit waits
    // unread, so an overlong body is never held whatever the threads' timing.
    reply->setReadBufferSize(maxBodyBytes + 1);
    // Checked while the body streams in, so that an overlong one is cut off before it is held.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, maxBodyBytes](qint64 received, qint64 total) {
                         if (received <= maxBodyBytes && total <= maxBodyBytes) return;
                         if (reply->isFinished()) return;
                         reply->setProperty(kTooLongProperty, true);
                         reply->abort();
                     });
    if (timeout) {
        auto* timer = new QTimer(reply);
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5% early
        QObject::connect(timer, &QTimer::timeout, reply, [reply] {
            if (reply->isFinished()) return;
            reply->setProperty(kTimedOutProperty, true);
            reply->abort();
        });
        timer->start(*timeout);
        m_deadline = timer;
    }
}

HttpResponse::~HttpResponse() {
    if (m_reply) {
        if (!m_reply->isFinished()) m_reply->abort();
        m_reply->deleteLater();
    }
}

int HttpResponse::statusCode() const {
    if (!m_reply) return 0;
    return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

QByteArray HttpResponse::header(const QByteArray& name) const {
    return m_reply ? m_reply->rawHeader(name) : QByteArray();
}

bool HttpResponse::hasHeader(const QByteArray& name) const {
    return m_reply && m_reply->hasRawHeader(name);
}

QList<QByteArray> HttpResponse::setCookieValues() const {
    // The network layer joins repeated Set-Cookie headers with a line break (a comma may occur
    // inside a value's date), so the line breaks separate the values again.
    QList<QByteArray> values;
    for (const QByteArray& line : header(QByteArrayLiteral("Set-Cookie")).split('\n')) {
        const QByteArray value = line.trimmed();
        if (!value.isEmpty()) values.append(value);
    }
    return values;
}

bool HttpResponse::headReady() const {
    if (!m_reply || m_reply->isFinished()) return true;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() && !isRedirect(status.toInt());
}

void HttpResponse::throwIfFailed() const {
    if (!m_reply) throw HttpException("HTTP request failed. The response is gone.");
    if (m_reply->property(kTooLongProperty).toBool()) throw bodyTooLong(m_maxBodyBytes);
    if (m_reply->property(kTimedOutProperty).toBool())
        throw HttpException("HTTP request timed out after " +
                            std::to_string(m_timeout ? m_timeout->count() : 0) + " ms.");
    const bool hasStatus = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (isTransportError(m_reply->error(), hasStatus))
        throw HttpException("HTTP request failed. " + m_reply->errorString().toStdString());
}

QCoro::Task<void> HttpResponse::waitForSignal() {
    async::detail::CompletionSignal relay;
    QObject::connect(m_reply, &QNetworkReply::metaDataChanged, &relay,
                     &async::detail::CompletionSignal::finished);
    QObject::connect(m_reply, &QNetworkReply::finished, &relay,
                     &async::detail::CompletionSignal::finished);
    QObject::connect(m_reply, &QObject::destroyed, &relay,
                     &async::detail::CompletionSignal::finished);
    co_await qCoro(&relay, &async::detail::CompletionSignal::finished);
}

QCoro::Task<void> HttpResponse::waitForHead() {
    while (!headReady())
        co_await waitForSignal();
    throwIfFailed();
}

QCoro::Task<QByteArray> HttpResponse::readAll() {
    // A copy: QCoro's co_return moves from a non-const lvalue.
    if (m_bodyRead) co_return QByteArray(m_body);
    while (m_reply && !m_reply->isFinished())
        co_await waitForSignal();
    throwIfFailed();
    // The network layer may have inflated a compressed body past what was counted on the wire.
    if (m_reply->bytesAvailable() > m_maxBodyBytes) throw bodyTooLong(m_maxBodyBytes);
    m_body = m_reply->readAll();
    m_bodyRead = true;
    co_return QByteArray(m_body);
}

QCoro::Task<QString> HttpResponse::text() {
    const QByteArray body = co_await readAll();
    const QByteArray charset = charsetOf(header(QByteArrayLiteral("Content-Type")));
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid()) co_return decoder.decode(body);
    }
    co_return QString::fromUtf8(body);
}

QCoro::Task<std::unique_ptr<HttpResponse>>
HttpClient::get(QUrl url, HeaderList headers, std::optional<std::chrono::milliseconds> timeout) {
    // Built as a named value first: GCC 12 destroys an aggregate temporary passed to a coroutine
    // inside a co_await expression twice.
    HttpRequest request{
        QByteArrayLiteral("GET"), std::move(url), std::move(headers), std::nullopt, timeout,
        kMaxResponseBodyBytes};
    co_return co_await send(std::move(request));
}

QCoro::Task<std::unique_ptr<HttpResponse>>
HttpClient::post(QUrl url, HeaderList headers, std::optional<QByteArray> body,
                 std::optional<std::chrono::milliseconds> timeout) {
    HttpRequest request{QByteArrayLiteral("POST"), std::move(url), std::move(headers),
                        std::move(body),           timeout,        kMaxResponseBodyBytes};
    co_return co_await send(std::move(request));
}

QCoro::Task<std::unique_ptr<HttpResponse>>
HttpClient::deleteResource(QUrl url, HeaderList headers, std::optional<QByteArray> body,
                           std::optional<std::chrono::milliseconds> timeout) {
    HttpRequest request{
        QByteArrayLiteral("DELETE"), std::move(url), std::move(headers), std::move(body), timeout,
        kMaxResponseBodyBytes};
    co_return co_await send(std::move(request));
}

NetworkHttpClient::NetworkHttpClient() : m_manager(std::make_shared<QNetworkAccessManager>()) {
    m_manager->setCookieJar(new NoCookieJar(m_manager.get()));
}

NetworkHttpClient::~NetworkHttpClient() = default;

void NetworkHttpClient::close() {
    // Requests under way finish; their responses keep the manager alive.
    m_closed = true;
}

QCoro::Task<std::unique_ptr<HttpResponse>> NetworkHttpClient::send(HttpRequest request) {
    if (m_closed) throw HttpException(kHttpClientClosedMessage);
    QNetworkRequest networkRequest(request.url);
    networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute,
                                QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute,
                                QNetworkRequest::Manual);
    ApiHeaders::apply(request.headers, networkRequest);

    QNetworkReply* reply =
        request.body ? m_manager->sendCustomRequest(networkRequest, request.method, *request.body)
                     : m_manager->sendCustomRequest(networkRequest, request.method);
    auto response =
        std::make_unique<HttpResponse>(m_manager, reply, request.timeout, request.maxBodyBytes);
    co_await response->waitForHead();
    co_return response;
}
