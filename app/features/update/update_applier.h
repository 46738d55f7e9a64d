#pragma once

#include "build_config.h"
#include "features/update/package_downloader.h"

#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class Clipboard;
class DetachedProcess;
class UrlLauncher;

// Applies a release: fetches its package and hands it to the system.
class UpdateApplier {
public:
    using Progress = std::function<void(double)>;
    virtual ~UpdateApplier() = default;
    // `version` is the release's version, which the package's signature must name.
    virtual QCoro::Task<void> apply(QString downloadUrl, QString version, Progress progress) = 0;
};

// Downloads into "<temporary>/updates/", checks the publisher's signature (fetched from the
// package URL + ".sig") and only then opens the package.
class IoUpdateApplier final : public UpdateApplier {
public:
    using Installer = std::function<QCoro::Task<void>(QString filePath)>;
    using TemporaryDirectory = std::function<QString()>;

    IoUpdateApplier(Installer install, TemporaryDirectory temporaryDirectory,
                    QString publisherKey = BuildConfig::publisherKey());

    QCoro::Task<void> apply(QString downloadUrl, QString version, Progress progress) override;

private:
    std::shared_ptr<PackageDownloader> m_downloader;
    Installer m_install;
    TemporaryDirectory m_temporaryDirectory;
    QString m_publisherKey;
};

// The applier over the platform: the host's detached process and the standard folders.
std::shared_ptr<UpdateApplier> createUpdateApplier();
// The process-wide applier, made on first use.
std::shared_ptr<UpdateApplier> defaultUpdateApplier();

// Starts the system's "open" command ("xdg-open" on Linux) on the file, detached.
QCoro::Task<void> installDownloadedPackage(DetachedProcess* processes, QString filePath);

// Opens an acceptable download URL in the browser; when that fails, puts it on the clipboard.
// True only when the browser opened it.
bool openDownloadUrl(const QString& url, UrlLauncher* launcher, Clipboard* clipboard);
bool openDownloadUrl(const QString& url);
