/*
 * Asks the version endpoint with this build's platform and number, and turns the JSON reply into a
 * VersionCheckResult. check copies the client and limit before awaiting. A status above 299 or any
 * exception gives the default result. parseResponse reads the update word and the latest release
 * through boundedjson, and every malformed part gives the same default.
 */
#include "features/update/version_service.h"

#include "core/api_headers.h"
#include "core/app_version.h"
#include "core/bounded_json.h"
#include "core/http_client.h"
#include "services/json_record_fields.h"
#include "services/update_download_url.h"

#include <QUrlQuery>
#include <nlohmann/json.hpp>

namespace fields = JsonRecordFields;

namespace {

using Json = nlohmann::ordered_json;

ReleaseInfo readRelease(const Json& object) {
    ReleaseInfo release;
    // Missing fields default to empty text and build 0. The URL is sanitized here, so a refused
    // one arrives empty.
    release.version = fields::string(object, "version").value_or(QString());
    release.build = fields::integer(object, "build").value_or(0);
    release.downloadUrl = UpdateDownloadUrl::sanitizeDownloadUrl(
        fields::string(object, "download_url").value_or(QString()));
    fields::expectBoolean(object, "mandatory");
    auto notes = object.find("notes");
    // Notes are read only from an object; any other shape leaves both languages empty.
    if (notes != object.end() && notes->is_object()) {
        release.notesEn = fields::string(*notes, "en").value_or(QString());
        release.notesTr = fields::string(*notes, "tr").value_or(QString());
    }
    return release;
}

} // namespace

VersionService::VersionService(QString apiBase, std::chrono::milliseconds limit)
    : m_client(std::make_shared<NetworkHttpClient>()), m_apiBase(std::move(apiBase)),
      m_limit(limit) {}

VersionService::~VersionService() = default;

void VersionService::close() {
    m_client->close();
}

VersionCheckResult VersionService::parseResponse(const QString& body) {
    try {
        const std::optional<Json> parsed = boundedjson::parse(body.toUtf8());
        // A parse failure or a top level that is not an object gives the default result.
        if (!parsed || !parsed->is_object()) return {};
        const Json& decoded = *parsed;
        VersionCheckResult result;
        auto update = decoded.find("update");
        if (update != decoded.end() && update->is_string()) {
            const std::string word = update->get<std::string>();
            // Any word other than hard or soft leaves the requirement at its default.
            if (word == "hard") result.requirement = UpdateRequirement::hard;
            if (word == "soft") result.requirement = UpdateRequirement::soft;
        }
        auto latest = decoded.find("latest");
        if (latest != decoded.end() && latest->is_object()) result.latest = readRelease(*latest);
        // A hard answer with no release is dropped entirely, since the blocking screen would have
        // nothing to show.
        if (result.requirement == UpdateRequirement::hard && !result.latest) return {};
        return result;
    } catch (const std::exception&) {
        return {};
    }
}

QCoro::Task<VersionCheckResult> VersionService::check() {
    QUrl url(m_apiBase + QStringLiteral("/api/v1/version"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("platform"), AppVersion::platform());
    query.addQueryItem(QStringLiteral("build"), QString::number(AppVersion::buildNumber()));
    url.setQuery(query);
    // Copies: the service may be gone when the reply comes.
    const std::shared_ptr<HttpClient> client = m_client;
    const auto limit = m_limit;
    try {
        auto response = co_await client->get(url, ApiHeaders::json(), limit);
        // Any status above 299 gives the default without reading the body.
        if (response->statusCode() > 299) co_return VersionCheckResult{};
        const QString body = co_await response->text();
        co_return parseResponse(body);
    } catch (...) {
        co_return VersionCheckResult{};
    }
}
