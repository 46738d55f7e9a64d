#pragma once

#include "build_config.h"
#include "features/update/package_downloader.h"

#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class DetachedProcess;

// Applies a release: fetches its package and hands it to the system.
class UpdateApplier {
public:
    using Progress = std::function<void(double)>;
    virtual ~UpdateApplier() = default;
    // `version` is the release's version, which the package's signature must name.
    virtual QCoro::Task<void> apply(QString downloadUrl, QString version, Progress progress) = 0;
};

// Downloads into "<cache>/updates/", a folder of this user's alone (see PrivateFolder), checks
// the publisher's signature (fetched from the package URL + ".sig") and only then opens the
// package.
//
// What is opened is the very bytes that were checked: the check reads the downloaded file through
// the handle it was written with, and writes each byte it reads into a read-only copy in a new
// private folder made for this attempt; the system is handed that copy. Replacing the downloaded
// file after the check does not change what is opened, and no other user can reach either file.
class IoUpdateApplier final : public UpdateApplier {
public:
    using Installer = std::function<QCoro::Task<void>(QString filePath)>;
    using CacheDirectory = std::function<QString()>;

    IoUpdateApplier(Installer install, CacheDirectory cacheDirectory,
                    QString publisherKey = BuildConfig::publisherKey());

    QCoro::Task<void> apply(QString downloadUrl, QString version, Progress progress) override;

private:
    std::shared_ptr<PackageDownloader> m_downloader;
    Installer m_install;
    CacheDirectory m_cacheDirectory;
    QString m_publisherKey;
};

// The applier over the platform: the host's detached process and the standard folders.
std::shared_ptr<UpdateApplier> createUpdateApplier();
// The process-wide applier, made on first use.
std::shared_ptr<UpdateApplier> defaultUpdateApplier();

// Starts the system's "open" command ("xdg-open" on Linux) on the file, detached.
QCoro::Task<void> installDownloadedPackage(DetachedProcess* processes, QString filePath);
