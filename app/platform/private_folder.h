#pragma once

#include <QString>
#include <memory>
#include <stdexcept>

class QFile;

class PrivateFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A folder that only this user may enter, for files that another account must neither plant nor
// swap: a real folder (not a symbolic link), owned by this user, mode 0700. The folder is held
// open, and files and subfolders are made relative to that handle, so renaming the path after
// the check changes nothing. A file is always made afresh and never through a link.
class PrivateFolder {
public:
    // Opens the folder, creating it (with missing parents) when absent. Throws PrivateFolderError
    // when it is a symbolic link, not a folder, not this user's or open to others.
    static std::shared_ptr<const PrivateFolder> open(const QString& path);

    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const QString& path() const { return m_path; }
    QString filePath(const QString& name) const;

    // A new, empty file of that name (mode 0600), open for reading and writing through its handle
    // (the QFile has no name: filePath gives the path). Whatever had the name before is removed
    // first (a link itself, never its target). Throws PrivateFolderError.
    std::shared_ptr<QFile> createFile(const QString& name) const;
    // A new private folder inside this one, named `prefix` and six random characters.
    std::shared_ptr<const PrivateFolder> createSubfolder(const QString& prefix) const;

private:
    PrivateFolder(QString path, int handle) : m_path(std::move(path)), m_handle(handle) {}
    static std::shared_ptr<const PrivateFolder> adopt(QString path, int handle);

    QString m_path;
    int m_handle;
};
