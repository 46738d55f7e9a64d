/*
 * Keeps each account's preferences as one JSON document, served by GET and PATCH. Both routes go
 * through routeStored with a Storage and authenticate the caller by access token. Only members in
 * the table are read back or written, each checked against its kind, so unknown or ill-typed
 * members in the stored text are dropped on the way out. PATCH merges the accepted members into
 * the stored document inside one transaction.
 */
#include "preference_routes.h"

#include "api_support.h"
#include "game_service.h"
#include "stored_route.h"

namespace {

enum class Kind { String, Boolean, Number };

struct Member {
    const char* name;
    Kind kind;
};

// The table's order is the order of members in every answer.
constexpr Member members[] = {
    {"theme_preference", Kind::String},   {"locale", Kind::String},
    {"lobby_time_control", Kind::String}, {"lobby_opponent", Kind::String},
    {"lobby_seek_mode", Kind::String},    {"lobby_auto_search", Kind::Boolean},
    {"bot_level", Kind::Number},          {"app_theme_style", Kind::String},
    {"board_style", Kind::String},        {"piece_style", Kind::String},
    {"night_board", Kind::Boolean},       {"sound_enabled", Kind::Boolean},
};

// Counts UTF-8 bytes, not characters, so fewer than 64 non-ASCII characters fit.
constexpr size_t maxStringLength = 64;

bool fits(const Json& value, Kind kind) {
    switch (kind) {
    case Kind::String:
        return value.is_string() && value.get<std::string>().size() <= maxStringLength;
    case Kind::Boolean:
        return value.is_boolean();
    case Kind::Number:
        // Any JSON number fits, integer or floating.
        return value.is_number();
    }
    return false;
}

// The known members of `document`, in a fixed order.
Json known(const Json& document) {
    Json result = Json::object();
    for (const Member& m : members)
        if (const auto it = document.find(m.name); it != document.end() && fits(*it, m.kind))
            result[m.name] = *it;
    return result;
}

// The known members of a stored document.
Json stored(const QByteArray& text) {
    // Parses without exceptions: stored text that does not parse, or parses to a non-object,
    // yields an empty object.
    const Json value = Json::parse(text.begin(), text.end(), nullptr, false);
    return value.is_object() ? known(value) : Json::object();
}

} // namespace

void addPreferenceRoutes(GameService& service, HttpServer& http) {
    const QString path = QStringLiteral("/api/v1/me/preferences");
    routeStored(http, service.storage(), "GET", path,
                [&service](const ServiceRequest& request, Storage& storage) {
                    auto caller =
                        Api::authenticate(request, service.accessTokens(), storage.accounts);
                    if (auto* refused = std::get_if<ServiceResponse>(&caller)) return *refused;
                    return ServiceResponse::json(
                        200, stored(storage.preferences.document(std::get<Account>(caller).id)));
                });
    routeStored(
        http, service.storage(), "PATCH", path,
        [&service](const ServiceRequest& request, Storage& storage) {
            auto caller = Api::authenticate(request, service.accessTokens(), storage.accounts);
            if (auto* refused = std::get_if<ServiceResponse>(&caller)) return *refused;
            auto body = Api::objectBody(request);
            if (auto* refused = std::get_if<ServiceResponse>(&body)) return *refused;
            const Json& patch = std::get<Json>(body);
            // Every listed member is checked before anything is written, so one bad member refuses
            // the whole patch; unlisted members are ignored.
            for (const Member& m : members) {
                const auto it = patch.find(m.name);
                if (it != patch.end() && !fits(*it, m.kind))
                    return Api::invalidField(QString::fromLatin1(m.name),
                                             QStringLiteral("%1 has the wrong type or is too long.")
                                                 .arg(QString::fromLatin1(m.name)));
            }
            const qint64 userId = std::get<Account>(caller).id;
            return storage.db.transaction([&] {
                // Two changes at once, on two connections, each keep what the other set.
                Json merged = stored(storage.preferences.documentForUpdate(userId));
                const Json accepted = known(patch);
                for (const auto& [key, value] : accepted.items())
                    merged[key] = value;
                // Filtering again puts newly added members back into table order.
                merged = known(merged);
                storage.preferences.setDocument(userId, QByteArray::fromStdString(merged.dump()));
                // The answer is the whole merged document, not just the patched members.
                return ServiceResponse::json(200, merged);
            });
        });
}
