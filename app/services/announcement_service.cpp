/*
 * Fetches the game service's published announcements and turns the JSON reply into
 * AnnouncementItem values. fetchPublished asks for at most 20 entries with JSON headers, under the
 * configured time limit. A status of 300 or more, or a reply that is not an array, gives an empty
 * list; elements that are not objects or have no id are skipped. fromJson reads each field as
 * optional text, and keeps publishedAt only when it parses as an ISO date with milliseconds.
 */
#include "services/announcement_service.h"

#include "core/api_headers.h"
#include "core/bounded_json.h"
#include "core/http_client.h"
#include "services/json_record_fields.h"

#include <QDateTime>
#include <QUrlQuery>

namespace services {

namespace fields = JsonRecordFields;

AnnouncementItem AnnouncementItem::fromJson(const nlohmann::ordered_json& object) {
    AnnouncementItem item;
    item.id = fields::string(object, "id").value_or(QString());
    item.titleEn = fields::string(object, "title_en").value_or(QString());
    item.titleTr = fields::string(object, "title_tr").value_or(QString());
    item.bodyEn = fields::string(object, "body_en").value_or(QString());
    item.bodyTr = fields::string(object, "body_tr").value_or(QString());
    if (auto published = fields::string(object, "published_at");
        published && QDateTime::fromString(*published, Qt::ISODateWithMs).isValid())
        item.publishedAt = published;
    // kind is not stored; reading it only lets a wrongly typed kind fail the item.
    fields::expectString(object, "kind");
    return item;
}

AnnouncementService::AnnouncementService(QString apiBase, std::chrono::milliseconds limit)
    : m_client(std::make_shared<NetworkHttpClient>()), m_apiBase(std::move(apiBase)),
      m_limit(limit) {}

AnnouncementService::~AnnouncementService() = default;

void AnnouncementService::close() {
    m_client->close();
}

QCoro::Task<QList<AnnouncementItem>> AnnouncementService::fetchPublished() {
    QUrl url(m_apiBase + QStringLiteral("/api/v1/announcements"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("limit"), QStringLiteral("20"));
    url.setQuery(query);
    // A local copy of the shared_ptr keeps the client alive across the awaits below.
    const std::shared_ptr<HttpClient> client = m_client;
    auto response = co_await client->get(url, ApiHeaders::json(), m_limit);
    QList<AnnouncementItem> items;
    // Statuses 300 and up give an empty list without reading the body; 200 to 299 go on to
    // parsing.
    if (response->statusCode() >= 300) co_return items;
    const QString body = co_await response->text();
    // A parse error thrown by boundedjson reaches the caller, while an empty result or a non-array
    // gives an empty list.
    const auto decoded = boundedjson::parse(body.toUtf8());
    if (!decoded || !decoded->is_array()) co_return items;
    for (const auto& element : *decoded) {
        if (!element.is_object()) continue;
        AnnouncementItem item = AnnouncementItem::fromJson(element);
        if (!item.id.isEmpty()) items.append(std::move(item));
    }
    co_return items;
}

} // namespace services
