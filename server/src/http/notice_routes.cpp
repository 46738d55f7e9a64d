/*
 * Serves two read-only endpoints from JSON files held by WatchedJsonFile objects that the route
 * lambdas share. The version check compares the caller's build with the release record. The
 * announcements list filters, dates and sorts the published items. A file that is not the expected
 * array or object gives "none" or an empty list, not an error.
 */
#include "notice_routes.h"

#include "api_support.h"
#include "game_service.h"
#include "watched_json_file.h"

#include <algorithm>
#include <memory>

namespace {

// A missing or non-string member reads as an empty string, so entries missing members still give
// complete output.
std::string text(const Json& object, const char* name) {
    const auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

qint64 integer(const Json& object, const char* name, qint64 fallback) {
    const auto it = object.find(name);
    return it != object.end() && it->is_number() ? it->get<qint64>() : fallback;
}

ServiceResponse version(WatchedJsonFile& file, const ServiceRequest& request) {
    bool ok = false;
    // A missing or empty build does not parse and is refused like a negative one.
    const qint64 build = request.query.queryItemValue(QStringLiteral("build")).toLongLong(&ok);
    if (!ok || build < 0)
        return Api::invalidField(QStringLiteral("build"),
                                 QStringLiteral("build must be a whole number."));
    // Platforms compare case-insensitively. When "platforms" is absent or not an array, every
    // platform is served, an empty one included.
    const QString platform = request.query.queryItemValue(QStringLiteral("platform")).toLower();
    const Json& release = file.value();
    const Json none = Json{{"update", "none"}};
    if (!release.is_object()) return ServiceResponse::json(200, none);
    if (const auto platforms = release.find("platforms");
        platforms != release.end() && platforms->is_array() &&
        std::none_of(platforms->begin(), platforms->end(), [&](const Json& p) {
            return p.is_string() &&
                   QString::fromStdString(p.get<std::string>()).toLower() == platform;
        }))
        return ServiceResponse::json(200, none);

    const qint64 latestBuild = integer(release, "build", 0);
    const bool mandatory = release.value("mandatory", false) == true;
    // With build 40, min_build absent and mandatory true, minBuild is 40, so a client at 38 gets
    // "hard". With mandatory false, minBuild is 0 and the same client gets "soft". A client at 40
    // or above gets "none".
    const qint64 minBuild = integer(release, "min_build", mandatory ? latestBuild : 0);
    const char* update = build < minBuild ? "hard" : build < latestBuild ? "soft" : nullptr;
    if (!update) return ServiceResponse::json(200, none);
    Json notes = Json::object();
    // Notes that are not an object go out as an empty object; otherwise only "en" and "tr" are
    // copied.
    if (const auto it = release.find("notes"); it != release.end() && it->is_object())
        notes = {{"en", text(*it, "en")}, {"tr", text(*it, "tr")}};
    return ServiceResponse::json(200, Json{{"update", update},
                                           {"latest",
                                            {{"version", text(release, "version")},
                                             {"build", latestBuild},
                                             {"download_url", text(release, "download_url")},
                                             {"notes", notes},
                                             {"mandatory", std::string(update) == "hard"}}}});
}

ServiceResponse announcements(WatchedJsonFile& file, const ServiceRequest& request) {
    auto limit = Api::limit(request);
    if (auto* refused = std::get_if<ServiceResponse>(&limit)) return *refused;
    const Json& all = file.value();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    std::vector<std::pair<QDateTime, Json>> published;
    if (all.is_array()) {
        for (const Json& item : all) {
            if (!item.is_object() || item.value("published", false) != true ||
                text(item, "id").empty())
                continue;
            const QDateTime at = QDateTime::fromString(
                QString::fromStdString(text(item, "published_at")), Qt::ISODateWithMs);
            // An unparsable published_at does not hide an item: the item is served with
            // published_at null.
            if (at.isValid() && at > now) continue;
            Json out = {{"id", text(item, "id")},
                        {"kind", text(item, "kind")},
                        {"title_en", text(item, "title_en")},
                        {"title_tr", text(item, "title_tr")},
                        {"body_en", text(item, "body_en")},
                        {"body_tr", text(item, "body_tr")},
                        {"published_at", at.isValid() ? Json(Api::isoUtc(at)) : Json(nullptr)}};
            published.emplace_back(at, std::move(out));
        }
    }
    // Sorts newest first; stable_sort keeps file order among equal dates.
    std::stable_sort(published.begin(), published.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    Json list = Json::array();
    // The limit is applied after sorting, so the newest items are the ones kept.
    for (size_t i = 0; i < published.size() && i < static_cast<size_t>(std::get<int>(limit)); ++i)
        list.push_back(published[i].second);
    return ServiceResponse::json(200, list);
}

} // namespace

void addNoticeRoutes(GameService& service, HttpServer& http) {
    // Each lambda holds its file object, which therefore lives as long as the route does.
    auto release = std::make_shared<WatchedJsonFile>(service.releaseFile());
    auto news = std::make_shared<WatchedJsonFile>(service.announcementsFile());
    http.route("GET", QStringLiteral("/api/v1/version"),
               [release](const ServiceRequest& request) { return version(*release, request); });
    http.route("GET", QStringLiteral("/api/v1/announcements"),
               [news](const ServiceRequest& request) { return announcements(*news, request); });
}
