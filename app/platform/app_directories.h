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
    // The user's own folder for files the application can make again (downloads).
    virtual QString cache() const = 0;
};

// The platform's folders, through QStandardPaths.
class StandardAppDirectories final : public AppDirectories {
public:
    QString applicationSupport() const override;
    QString cache() const override;
};

// Fixed folders, given at construction.
class FixedAppDirectories final : public AppDirectories {
public:
    FixedAppDirectories(QString applicationSupport, QString cache)
        : m_support(std::move(applicationSupport)), m_cache(std::move(cache)) {}
    QString applicationSupport() const override { return m_support; }
    QString cache() const override { return m_cache; }

private:
    QString m_support;
    QString m_cache;
};
