/*
 * Creates and checks folders that only the current user may use, and makes files and subfolders
 * inside them through the folder's open handle. open makes the path absolute and clean, creates it
 * with mode 0700 when absent, opens it without following a link, and passes the handle to adopt.
 * adopt checks the type, owner and mode, and closes the handle if that check throws. Each
 * PrivateFolder owns its handle until destruction. createFile and createSubfolder work relative to
 * that handle, so they reach the folder that was checked even if its path is renamed later.
 */
#include "platform/private_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

PrivateFolderError failure(const QString& path, const char* what) {
    return PrivateFolderError(
        QStringLiteral("%1: %2").arg(path, QLatin1String(what)).toStdString());
}

// Reads errno when it is called, so it must be built right after the failing system call, before
// anything else can change errno.
PrivateFolderError systemFailure(const QString& path, const char* what) {
    return PrivateFolderError(
        QStringLiteral("%1: %2 (%3)")
            .arg(path, QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)))
            .toStdString());
}

// Checks an open folder: a folder of this user that nobody else may read, write or enter.
void checkPrivate(int handle, const QString& path) {
    struct stat info {};
    if (::fstat(handle, &info) != 0) throw systemFailure(path, "cannot be examined");
    if (!S_ISDIR(info.st_mode)) throw failure(path, "is not a folder");
    // Compares with the effective user id, the one whose rights the process uses.
    if (info.st_uid != ::geteuid()) throw failure(path, "belongs to another user");
    // Any group or other bit fails: 0700 and 0500 pass, but 0750 does not, because 0750 & 0077
    // gives 050.
    if ((info.st_mode & 0077) != 0) throw failure(path, "is open to other users");
}

// Opens the folder itself, never a link in its place.
int openFolder(int parent, const QByteArray& name, const QString& path) {
    const int handle =
        ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0) {
        // With O_NOFOLLOW a link makes openat fail. fstatat without following then tells a link
        // from some other non-folder, but only to choose the message.
        if (errno == ELOOP || errno == ENOTDIR) {
            struct stat info {};
            if (::fstatat(parent, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(info.st_mode))
                throw failure(path, "is a symbolic link");
            throw failure(path, "is not a folder");
        }
        throw systemFailure(path, "cannot be opened");
    }
    return handle;
}

} // namespace

std::shared_ptr<const PrivateFolder> PrivateFolder::adopt(QString path, int handle) {
    try {
        checkPrivate(handle, path);
    } catch (...) {
        ::close(handle);
        // Rethrows the original error once the handle is closed, so a failed check does not keep
        // the descriptor open.
        throw;
    }
    return std::shared_ptr<const PrivateFolder>(new PrivateFolder(std::move(path), handle));
}

std::shared_ptr<const PrivateFolder> PrivateFolder::open(const QString& path) {
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    const QFileInfo info(clean);
    // mkpath creates missing parents with ordinary permissions; only the last folder is made 0700
    // and checked.
    if (!QDir().mkpath(info.absolutePath())) throw failure(clean, "has no parent folder");
    const QByteArray local = QFile::encodeName(clean);
    // EEXIST is accepted because whatever already exists is then opened and checked, and a link, a
    // non-folder, another owner or an open mode all throw there.
    if (::mkdir(local.constData(), 0700) != 0 && errno != EEXIST)
        throw systemFailure(clean, "cannot be created");
    return adopt(clean, openFolder(AT_FDCWD, local, clean));
}

PrivateFolder::~PrivateFolder() {
    ::close(m_handle);
}

QString PrivateFolder::filePath(const QString& name) const {
    return m_path + QLatin1Char('/') + name;
}

std::shared_ptr<QFile> PrivateFolder::createFile(const QString& name) const {
    const QString path = filePath(name);
    const QByteArray local = QFile::encodeName(name);
    if (name.isEmpty() || name.contains(u'/')) throw failure(path, "is not a plain file name");
    // unlinkat removes a link itself, not its target, so the O_EXCL create below starts from an
    // absent name. ENOENT means nothing was there. A folder of that name makes unlinkat fail,
    // which throws.
    if (::unlinkat(m_handle, local.constData(), 0) != 0 && errno != ENOENT)
        throw systemFailure(path, "cannot be replaced");
    const int handle = ::openat(m_handle, local.constData(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (handle < 0) throw systemFailure(path, "cannot be created");
    auto file = std::make_shared<QFile>();
    // AutoCloseHandle hands the descriptor to the QFile, which then closes it; only when open
    // fails is it closed here.
    if (!file->open(handle, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        throw failure(path, "cannot be opened");
    }
    return file;
}

std::shared_ptr<const PrivateFolder> PrivateFolder::createSubfolder(const QString& prefix) const {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 16; ++attempt) {
        QString name = prefix;
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(letters[QRandomGenerator::system()->bounded(36)]);
        const QByteArray local = QFile::encodeName(name);
        if (::mkdirat(m_handle, local.constData(), 0700) != 0) {
            // A taken name only costs an attempt; after 16 collisions the loop ends in the error
            // below.
            if (errno == EEXIST) continue;
            throw systemFailure(filePath(name), "cannot be created");
        }
        // The new folder is opened through this folder's handle and checked like any other, so a
        // umask that removed bits is fine, but an entry swapped in after mkdirat is refused.
        return adopt(filePath(name), openFolder(m_handle, local, filePath(name)));
    }
    throw failure(filePath(prefix), "no free name for a new folder");
}
