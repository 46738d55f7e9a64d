/*
 * Streams an HTTP GET into a file or a bounded memory buffer. startGet issues the request with a
 * redirect limit, and ReplyWaker turns the reply's data, finish and destruction into one signal
 * the coroutines await. waitForHead checks the status before any body is read, and each body loop
 * then reads at most 64 KiB per step until the reply finishes. ReplyPtr aborts the reply and
 * schedules its deletion whenever a coroutine returns or throws. Each coroutine copies the shared
 * manager so that it lives as long as the transfer does.
 */
#include "features/update/package_downloader.h"

#include "features/update/update_apply_exception.h"
#include "platform/private_folder.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <algorithm>
#include <qcoro/qcorosignal.h>

namespace {

// fetchSmall checks its limit after each chunk, so it holds at most limit plus one chunk before it
// throws.
constexpr qint64 kChunk = 64 * 1024;

// Wakes a waiting coroutine when the reply has data, has finished or is gone.
class ReplyWaker : public QObject {
    Q_OBJECT
public:
    explicit ReplyWaker(QNetworkReply* reply) {
        connect(reply, &QNetworkReply::readyRead, this, &ReplyWaker::woke);
        connect(reply, &QNetworkReply::finished, this, &ReplyWaker::woke);
        connect(reply, &QObject::destroyed, this, &ReplyWaker::woke);
    }
signals:
    void woke();
};

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const {
        if (!reply) return;
        // Aborting before deleteLater stops a transfer that is still running at once rather than
        // at the next event-loop turn.
        reply->abort();
        reply->deleteLater();
    }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, ReplyDeleter>;

ReplyPtr startGet(QNetworkAccessManager& manager, const QUrl& url) {
    QNetworkRequest request(url);
    // This policy refuses a redirect from https to http, which surfaces as InsecureRedirectError
    // and is rejected in waitForHead.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    return ReplyPtr(manager.get(request));
}

// Waits for the head of the final response (or the end), then judges the status.
QCoro::Task<void> waitForHead(QNetworkReply* reply, ReplyWaker& waker) {
    // The loop returns once any body byte is buffered or the reply has finished, and by then the
    // final response's status attribute is set.
    while (!reply->isFinished() && reply->bytesAvailable() == 0)
        co_await qCoro(&waker, &ReplyWaker::woke);
    // Examples: a 404 yields "download failed (404)", and a reply with no HTTP status, such as a
    // refused connection, yields "download failed".
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const auto error = reply->error();
    if (!status.isValid() || error == QNetworkReply::TooManyRedirectsError ||
        error == QNetworkReply::InsecureRedirectError)
        throw UpdateApplyException(QStringLiteral("download failed"));
    const int code = status.toInt();
    if (code < 200 || code >= 300)
        throw UpdateApplyException(QStringLiteral("download failed (%1)").arg(code));
}

void throwIfBroken(QNetworkReply* reply) {
    if (reply->error() != QNetworkReply::NoError)
        throw UpdateApplyException(QStringLiteral("download failed"));
}

} // namespace

QString packageFileName(const QUrl& url) {
    const QString fallback = QStringLiteral("brevane-update.bin");
    // The path stays encoded while it is split, so an encoded slash stays inside the last segment
    // and is rejected after decoding. For example, "/dl/app%20v2.zip" gives "app v2.zip", "/dl/"
    // gives the fallback, and "/dl/%2E%2E" decodes to ".." and gives the fallback too.
    const QString path = url.path(QUrl::FullyEncoded);
    if (path.isEmpty() || path.endsWith(u'/')) return fallback;
    const QString name = QUrl::fromPercentEncoding(path.section(u'/', -1).toUtf8());
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(u'/') || name.contains(u'\\') || name.contains(QChar(0)))
        return fallback;
    return name;
}

PackageDownloader::PackageDownloader() : m_manager(std::make_shared<QNetworkAccessManager>()) {}

PackageDownloader::~PackageDownloader() = default;

QCoro::Task<std::shared_ptr<QFile>>
PackageDownloader::downloadToFile(QUrl url, std::shared_ptr<const PrivateFolder> folder,
                                  QString name, Progress progress) {
    // The manager is shared so that it outlives this object while the body streams in.
    const std::shared_ptr<QNetworkAccessManager> manager = m_manager;
    ReplyPtr reply = startGet(*manager, url);
    ReplyWaker waker(reply.get());
    co_await waitForHead(reply.get(), waker);
    const QByteArray type =
        reply->header(QNetworkRequest::ContentTypeHeader).toByteArray().toLower();
    // An HTML page served with a 2xx status is rejected before any file is created.
    if (type.contains("text/html")) throw UpdateApplyException(QStringLiteral("not a package"));

    const std::shared_ptr<QFile> file = folder->createFile(name);

    bool lengthOk = false;
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&lengthOk);
    // A missing, non-numeric or zero length turns progress reports off until the final 1.0. With a
    // length of 1000 and 640 bytes received, the report is 0.64, and the clamp holds it at 1.0 if
    // more arrives than was announced.
    const bool reportsProgress = lengthOk && length >= 1;
    qint64 received = 0;
    while (true) {
        if (reply->bytesAvailable() > 0) {
            const QByteArray chunk = reply->read(kChunk);
            // A short write throws std::runtime_error rather than UpdateApplyException, so file
            // errors reach the caller as they are.
            if (file->write(chunk) != chunk.size())
                throw std::runtime_error("cannot write the package file");
            received += chunk.size();
            if (reportsProgress && progress)
                progress(std::clamp(double(received) / double(length), 0.0, 1.0));
            // Buffered data is drained before isFinished is checked, so bytes that arrived
            // together with the finish are still written.
            continue;
        }
        if (reply->isFinished()) break;
        co_await qCoro(&waker, &ReplyWaker::woke);
    }
    // A failure after the head, such as a connection dropped mid-body, is only detected here, once
    // the loop has ended.
    throwIfBroken(reply.get());
    if (!file->flush()) throw std::runtime_error("cannot write the package file");
    // A 2xx reply with no body bytes is still a failure.
    if (received == 0) throw UpdateApplyException(QStringLiteral("empty package"));
    if (progress) progress(1.0);
    co_return file;
}

QCoro::Task<QByteArray> PackageDownloader::fetchSmall(QUrl url, qint64 limit) {
    const std::shared_ptr<QNetworkAccessManager> manager = m_manager;
    ReplyPtr reply = startGet(*manager, url);
    ReplyWaker waker(reply.get());
    co_await waitForHead(reply.get(), waker);
    QByteArray body;
    while (true) {
        if (reply->bytesAvailable() > 0) {
            body += reply->read(kChunk);
            if (body.size() > limit) throw UpdateApplyException(QStringLiteral("oversized reply"));
            continue;
        }
        if (reply->isFinished()) break;
        co_await qCoro(&waker, &ReplyWaker::woke);
    }
    throwIfBroken(reply.get());
    co_return body;
}

#include "package_downloader.moc"
