#pragma once

#include <QString>
#include <stdexcept>

// The per-user folders the platform gives the application. Each yields an absolute path and
// throws AppDirectoriesError when the platform cannot give one.
class AppDirectoriesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AppDirectories {
public:
    virtual ~AppDirectories() = default;
    // The folder for the application's own files (kept across runs).
    virtual QString applicationSupport() const = 0;
    // A folder for temporary files.
    virtual QString temporary() const = 0;
};

// The platform's folders, through QStandardPaths.
class StandardAppDirectories final : public AppDirectories {
public:
    QString applicationSupport() const override;
    QString temporary() const override;
};

// Fixed folders, given at construction.
class FixedAppDirectories final : public AppDirectories {
public:
    FixedAppDirectories(QString applicationSupport, QString temporary)
        : m_support(std::move(applicationSupport)), m_temporary(std::move(temporary)) {}
    QString applicationSupport() const override { return m_support; }
    QString temporary() const override { return m_temporary; }

private:
    QString m_support;
    QString m_temporary;
};
