#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

// Downloads a release package to a file, chunk by chunk, following at most 5 redirects. The
// request carries no headers of the program's own and no token.
class PackageDownloader {
public:
    using Progress = std::function<void(double)>;

    PackageDownloader();
    ~PackageDownloader();
    PackageDownloader(const PackageDownloader&) = delete;
    PackageDownloader& operator=(const PackageDownloader&) = delete;

    // Completes when the file is complete. Fails with UpdateApplyException: "download failed",
    // "download failed (<status>)", "not a package", "empty package"; file errors pass on.
    QCoro::Task<void> downloadToFile(QUrl url, QString filePath, Progress progress);
    // A small body held in memory (a detached signature): at most `limit` bytes, status 2xx.
    QCoro::Task<QByteArray> fetchSmall(QUrl url, qint64 limit);

private:
    std::shared_ptr<QNetworkAccessManager> m_manager;
};

// The file name a package from this URL is stored under inside the updates folder: the last
// path segment when it is a plain file name, else "brevane-update.bin".
QString packageFileName(const QUrl& url);
