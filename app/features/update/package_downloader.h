#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class PrivateFolder;
class QFile;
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

    // Once the reply is a package, makes the file `name` afresh in the folder (never through a
    // link) and writes the body to it. Yields the file, still open, once it is complete. Fails with
    // UpdateApplyException: "download failed", "download failed (<status>)", "not a package",
    // "empty package"; file errors pass on.
    QCoro::Task<std::shared_ptr<QFile>> downloadToFile(QUrl url,
                                                       std::shared_ptr<const PrivateFolder> folder,
                                                       QString name, Progress progress);
    // A small body held in memory (a detached signature): at most `limit` bytes, status 2xx.
    QCoro::Task<QByteArray> fetchSmall(QUrl url, qint64 limit);

private:
    std::shared_ptr<QNetworkAccessManager> m_manager;
};

// The file name a package from this URL is stored under inside the updates folder: the last
// path segment when it is a plain file name, else "brevane-update.bin".
QString packageFileName(const QUrl& url);
