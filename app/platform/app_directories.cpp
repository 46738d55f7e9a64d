/*
 * Looks up the writable per-user folders through QStandardPaths and turns an empty answer into an
 * AppDirectoriesError.
 */
#include "platform/app_directories.h"

#include <QStandardPaths>

namespace {
// `what` only names the folder in the message, as in "the cache directory is not available".
QString required(QStandardPaths::StandardLocation location, const char* what) {
    const QString path = QStandardPaths::writableLocation(location);
    if (path.isEmpty())
        throw AppDirectoriesError(std::string("the ") + what + " directory is not available");
    return path;
}
} // namespace

QString StandardAppDirectories::applicationSupport() const {
    return required(QStandardPaths::AppDataLocation, "application support");
}

QString StandardAppDirectories::cache() const {
    return required(QStandardPaths::CacheLocation, "cache");
}
