/*
 * Applies a release by downloading its package into a private updates folder, fetching its
 * signature, and having PackageSignature verify the download while writing each byte into a copy
 * in a fresh checked-* subfolder. Only a copy that verified, flushed and became owner-read-only
 * reaches the installer. Any failure deletes that subfolder. defaultUpdateApplier keeps one
 * applier, wired by createUpdateApplier to the platform, for the whole process.
 */
#include "features/update/update_applier.h"

#include "features/update/package_signature.h"
#include "features/update/update_apply_exception.h"
#include "platform/app_directories.h"
#include "platform/detached_process.h"
#include "platform/plugin_registry.h"
#include "platform/private_folder.h"
#include "services/update_download_url.h"

#include <QDir>
#include <QFile>
#include <stdexcept>
#include <sys/stat.h>

namespace {

// Passed to fetchSmall as its limit for the .sig download.
constexpr qint64 kSignatureLimit = 4096;
// The folders of checked copies inside the updates folder.
constexpr char kCheckedPrefix[] = "checked-";

// The checked copies of earlier attempts, handed to the system long ago.
void removeCheckedCopies(const PrivateFolder& folder) {
    const QDir updates(folder.path());
    // Only directories named checked-* match, and symbolic links are skipped rather than followed
    // into another tree.
    const auto earlier = updates.entryList({QLatin1String(kCheckedPrefix) + QLatin1Char('*')},
                                           QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QString& name : earlier)
        QDir(updates.filePath(name)).removeRecursively();
}

} // namespace

IoUpdateApplier::IoUpdateApplier(Installer install, CacheDirectory cacheDirectory,
                                 QString publisherKey)
    : m_downloader(std::make_shared<PackageDownloader>()), m_install(std::move(install)),
      m_cacheDirectory(std::move(cacheDirectory)), m_publisherKey(std::move(publisherKey)) {}

QCoro::Task<void> IoUpdateApplier::apply(QString downloadUrl, QString version, Progress progress) {
    // An empty sanitized URL stops the attempt before the cache folder is opened or cleaned.
    const QString url = UpdateDownloadUrl::sanitizeDownloadUrl(downloadUrl);
    if (url.isEmpty()) throw UpdateApplyException(QStringLiteral("invalid download url"));
    // Copies: the applier is process-wide, but nothing here relies on that.
    const auto downloader = m_downloader;
    const Installer install = m_install;
    const QString key = m_publisherKey;
    const auto folder = PrivateFolder::open(m_cacheDirectory() + QStringLiteral("/updates"));
    // Runs before this attempt makes its own checked folder, so only earlier folders are removed.
    removeCheckedCopies(*folder);
    const QString name = packageFileName(QUrl(url));

    const std::shared_ptr<QFile> package =
        co_await downloader->downloadToFile(QUrl(url), folder, name, progress);
    QByteArray signature;
    try {
        signature =
            co_await downloader->fetchSmall(QUrl(url + QStringLiteral(".sig")), kSignatureLimit);
    } catch (const std::exception&) {
        throw UpdateApplyException(QStringLiteral("signature missing"));
    }

    // A new subfolder per attempt; verify fills `copy` with the bytes it reads, so the copy is
    // exactly what was checked.
    const auto checked = folder->createSubfolder(QLatin1String(kCheckedPrefix));
    const std::shared_ptr<QFile> copy = checked->createFile(name);
    bool good = false;
    try {
        good = PackageSignature::verify(*package, signature, key, version, copy.get());
        // Only a good copy is flushed and made owner-read-only (0400); a failed flush or chmod
        // goes through the catch below like any thrown error.
        if (good && (!copy->flush() || ::fchmod(copy->handle(), 0400) != 0))
            throw std::runtime_error("cannot keep the checked copy of the package");
    } catch (...) {
        // The file is closed before its folder is removed, and the original exception is rethrown
        // unchanged.
        copy->close();
        QDir(checked->path()).removeRecursively();
        throw;
    }
    copy->close();
    // A false result, unlike a thrown one, is reported as bad signature after the same cleanup.
    if (!good) {
        QDir(checked->path()).removeRecursively();
        throw UpdateApplyException(QStringLiteral("bad signature"));
    }
    // The installer gets the checked copy's path, never the downloaded file.
    co_await install(checked->filePath(name));
}

std::shared_ptr<UpdateApplier> createUpdateApplier() {
    auto install = [](QString filePath) -> QCoro::Task<void> {
        co_await installDownloadedPackage(PluginRegistry::instance().detachedProcess(), filePath);
    };
    auto cache = [] { return StandardAppDirectories().cache(); };
    return std::make_shared<IoUpdateApplier>(install, cache);
}

std::shared_ptr<UpdateApplier> defaultUpdateApplier() {
    // Function-local static: built once on first call, even under concurrent first calls, then
    // shared.
    static const std::shared_ptr<UpdateApplier> applier = createUpdateApplier();
    return applier;
}

QCoro::Task<void> installDownloadedPackage(DetachedProcess* processes, QString filePath) {
#if defined(Q_OS_MACOS)
    const QString command = QStringLiteral("open");
#else
    const QString command = QStringLiteral("xdg-open");
#endif
    if (!processes || !processes->start(command, {filePath}))
        throw std::runtime_error("the package could not be opened");
    co_return;
}
