#pragma once

#include "build_config.h"
#include "services/version_check.h"

#include <QString>
#include <chrono>
#include <memory>
#include <qcoro/qcorotask.h>

class HttpClient;

// Asks the service whether the running build may still be used. Holds an HTTP client of its own;
// its owner closes it when done.
class VersionService {
public:
    explicit VersionService(QString apiBase = BuildConfig::apiBase(),
                            std::chrono::milliseconds limit = std::chrono::seconds(6));
    ~VersionService();
    VersionService(const VersionService&) = delete;
    VersionService& operator=(const VersionService&) = delete;

    // Never fails: every failure gives the no-update result.
    QCoro::Task<VersionCheckResult> check();
    void close();

    // The answer for a reply body; anything unusable gives the no-update result.
    static VersionCheckResult parseResponse(const QString& body);

private:
    std::shared_ptr<HttpClient> m_client;
    QString m_apiBase;
    std::chrono::milliseconds m_limit;
};
