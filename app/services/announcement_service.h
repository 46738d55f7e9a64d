#pragma once

#include "build_config.h"

#include <QList>
#include <QString>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class HttpClient;

namespace services {

// One published announcement of the game service.
struct AnnouncementItem {
    QString id;
    QString titleEn;
    QString titleTr;
    QString bodyEn;
    QString bodyTr;
    std::optional<QString> publishedAt; // the ISO 8601 text when it parses

    // Throws nlohmann's type_error when a key has a wrong type.
    static AnnouncementItem fromJson(const nlohmann::ordered_json& object);
};

class AnnouncementService {
public:
    explicit AnnouncementService(QString apiBase = BuildConfig::apiBase(),
                                 std::chrono::milliseconds limit = std::chrono::seconds(4));
    ~AnnouncementService();
    AnnouncementService(const AnnouncementService&) = delete;
    AnnouncementService& operator=(const AnnouncementService&) = delete;

    // The announcements with an id, in the reply's order. A status of 300 or above or a reply
    // that is not an array gives none; network failures, the time limit, a body that is not JSON
    // and wrong value types fail.
    QCoro::Task<QList<AnnouncementItem>> fetchPublished();
    void close();

private:
    std::shared_ptr<HttpClient> m_client;
    QString m_apiBase;
    std::chrono::milliseconds m_limit;
};

} // namespace services
