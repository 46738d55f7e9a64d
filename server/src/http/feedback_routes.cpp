#include "feedback_routes.h"

#include "api_support.h"
#include "game_service.h"
#include "limits/client_address.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

ServiceResponse report(GameService& service, const ServiceRequest& request) {
    auto caller = Api::authenticate(request, service.accessTokens(), service.accounts());
    if (auto* refused = std::get_if<ServiceResponse>(&caller)) return *refused;
    const qint64 reporterId = std::get<Account>(caller).id;
    auto body = Api::objectBody(request);
    if (auto* refused = std::get_if<ServiceResponse>(&body)) return *refused;
    const Json& json = std::get<Json>(body);
    std::optional<ServiceResponse> error;
    const auto reported = Api::optionalString(json, "reported_user_id", error);
    const auto reason = Api::optionalString(json, "reason", error);
    const auto gameId = Api::optionalString(json, "game_id", error);
    if (error) return *error;
    bool ok = false;
    const qint64 reportedId = reported ? reported->toLongLong(&ok) : 0;
    if (!ok || reportedId == reporterId || !service.accounts().find(reportedId))
        return Api::invalidField(QStringLiteral("reported_user_id"),
                                 QStringLiteral("reported_user_id must name another player."));
    const QString text = reason.value_or(QString()).trimmed();
    if (text.size() < 3 || text.size() > 500)
        return Api::invalidField(QStringLiteral("reason"),
                                 QStringLiteral("reason has 3 to 500 characters."));
    // Offline games are named by UUIDs, online games by 16 hexadecimal digits.
    static const QRegularExpression gameIdForm(QRegularExpression::anchoredPattern(QStringLiteral(
        "[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}|"
        "[0-9a-fA-F]{16}")));
    if (gameId && !gameIdForm.match(*gameId).hasMatch())
        return Api::invalidField(
            QStringLiteral("game_id"),
            QStringLiteral("game_id must be a UUID or an online game's 16 hexadecimal digits."));
    return service.database().transaction([&] {
        const qint64 hourAgo = QDateTime::currentMSecsSinceEpoch() - 3600 * 1000;
        if (service.reports().countSince(reporterId, hourAgo) >= maxReportsPerHour)
            return ServiceResponse::error(429, QStringLiteral("too_many_reports"),
                                          QStringLiteral("Too many reports; try again later."));
        service.reports().add(reporterId, reportedId, gameId.value_or(QString()).toLower(), text);
        return ServiceResponse::json(201, Json{{"status", "received"}});
    });
}

ServiceResponse usageEvent(GameService& service, const ServiceRequest& request) {
    if (const auto wait = service.usageEventLimit().take(clientAddressKey(request.remoteAddress)))
        return Api::tooManyRequests(QStringLiteral("rate_limited"),
                                    QStringLiteral("Too many usage events from this address."),
                                    *wait);
    auto body = Api::objectBody(request);
    if (auto* refused = std::get_if<ServiceResponse>(&body)) return *refused;
    const Json& json = std::get<Json>(body);
    const auto type = json.find("type");
    const auto payload = json.find("payload");
    if (type == json.end() || *type != "event")
        return Api::invalidField(QStringLiteral("type"), QStringLiteral("type must be \"event\"."));
    if (payload == json.end() || !payload->is_object())
        return Api::invalidField(QStringLiteral("payload"),
                                 QStringLiteral("payload must be an object."));
    std::optional<ServiceResponse> error;
    const auto url = Api::optionalString(*payload, "url", error);
    const auto name = Api::optionalString(*payload, "name", error);
    if (error) return *error;
    if (!url || url->isEmpty() || url->size() > 200)
        return Api::invalidField(
            QStringLiteral("url"),
            QStringLiteral("url must be a page path of up to 200 characters."));
    if (name && (name->isEmpty() || name->size() > 50))
        return Api::invalidField(QStringLiteral("name"),
                                 QStringLiteral("name has 1 to 50 characters."));
    service.reports().countEvent(name.value_or(QStringLiteral("pageview")), *url);
    return ServiceResponse::json(200, Json{{"status", "counted"}});
}

} // namespace

void addFeedbackRoutes(GameService& service, HttpServer& http) {
    http.route("POST", QStringLiteral("/api/v1/reports"),
               [&service](const ServiceRequest& request) { return report(service, request); });
    http.route("POST", QStringLiteral("/api/send"),
               [&service](const ServiceRequest& request) { return usageEvent(service, request); });
}
