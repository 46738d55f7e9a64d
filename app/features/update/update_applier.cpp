#include "features/update/update_applier.h"

#include "features/update/package_signature.h"
#include "features/update/update_apply_exception.h"
#include "features/update/update_download_url.h"
#include "platform/app_directories.h"
#include "platform/clipboard.h"
#include "platform/detached_process.h"
#include "platform/plugin_registry.h"
#include "platform/url_launcher.h"

#include <stdexcept>

namespace {
constexpr qint64 kSignatureLimit = 4096;
}

IoUpdateApplier::IoUpdateApplier(Installer install, TemporaryDirectory temporaryDirectory,
                                 QString publisherKey)
    : m_downloader(std::make_shared<PackageDownloader>()), m_install(std::move(install)),
      m_temporaryDirectory(std::move(temporaryDirectory)), m_publisherKey(std::move(publisherKey)) {
}

QCoro::Task<void> IoUpdateApplier::apply(QString downloadUrl, QString version, Progress progress) {
    const QString url = UpdateDownloadUrl::sanitizeDownloadUrl(downloadUrl);
    if (url.isEmpty()) throw UpdateApplyException(QStringLiteral("invalid download url"));
    // Copies: the applier is process-wide, but nothing here relies on that.
    const auto downloader = m_downloader;
    const Installer install = m_install;
    const QString key = m_publisherKey;
    const QString filePath =
        m_temporaryDirectory() + QStringLiteral("/updates/") + packageFileName(QUrl(url));

    co_await downloader->downloadToFile(QUrl(url), filePath, progress);
    QByteArray signature;
    try {
        signature =
            co_await downloader->fetchSmall(QUrl(url + QStringLiteral(".sig")), kSignatureLimit);
    } catch (const std::exception&) {
        throw UpdateApplyException(QStringLiteral("signature missing"));
    }
    if (!PackageSignature::verifyFile(filePath, signature, key, version))
        throw UpdateApplyException(QStringLiteral("bad signature"));
    co_await install(filePath);
}

std::shared_ptr<UpdateApplier> createUpdateApplier() {
    auto install = [](QString filePath) -> QCoro::Task<void> {
        co_await installDownloadedPackage(PluginRegistry::instance().detachedProcess(), filePath);
    };
    auto temporary = [] { return StandardAppDirectories().temporary(); };
    return std::make_shared<IoUpdateApplier>(install, temporary);
}

std::shared_ptr<UpdateApplier> defaultUpdateApplier() {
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

bool openDownloadUrl(const QString& url, UrlLauncher* launcher, Clipboard* clipboard) {
    const QString sanitized = UpdateDownloadUrl::sanitizeDownloadUrl(url);
    if (sanitized.isEmpty()) return false;
    if (launcher && launcher->open(QUrl(sanitized))) return true;
    if (clipboard) clipboard->setText(sanitized);
    return false;
}

bool openDownloadUrl(const QString& url) {
    auto& registry = PluginRegistry::instance();
    return openDownloadUrl(url, registry.urlLauncher(), registry.clipboard());
}
