/*
 * Registers the two feedback endpoints. A report runs wholly on a storage thread through
 * routeStored: the caller is authenticated, the fields are checked, and a transaction locks the
 * reporter's account and checks the hourly count before adding the report. A usage event is a
 * coroutine on the event loop: it takes the address's allowance from the rate limiter first, then
 * validates the body. Only the counting itself is sent to the storage pool.
 */
#include "feedback_routes.h"

#include "api_support.h"
#include "game_service.h"
#include "limits/client_address.h"
#include "stored_route.h"

#include <QDateTime>
#include <QDebug>
#include <QPointer>
#include <QRegularExpression>
#include <qcoro/qcorofuture.h>

namespace {

// Runs on a storage thread with that thread's Storage.
ServiceResponse report(const GameService& service, Storage& storage,
                       const ServiceRequest& request) {
    // Authentication comes first, so a request without a token gets 401 before its body is
    // examined.
    auto caller = Api::authenticate(request, service.accessTokens(), storage.accounts);
    if (auto* refused = std::get_if<ServiceResponse>(&caller)) return *refused;
    const qint64 reporterId = std::get<Account>(caller).id;
    auto body = Api::objectBody(request);
    if (auto* refused = std::get_if<ServiceResponse>(&body)) return *refused;
    const Json& json = std::get<Json>(body);
    // All three members share one error slot; any mistyped member stops the request before the
    // value checks.
    std::optional<ServiceResponse> error;
    const auto reported = Api::optionalString(json, "reported_user_id", error);
    const auto reason = Api::optionalString(json, "reason", error);
    const auto gameId = Api::optionalString(json, "game_id", error);
    if (error) return *error;
    bool ok = false;
    // The id arrives as a decimal string. ok stays false when the member is absent, not a number,
    // or overflows. "42" passes only if account 42 exists and is not the reporter.
    const qint64 reportedId = reported ? reported->toLongLong(&ok) : 0;
    if (!ok || reportedId == reporterId || !storage.accounts.find(reportedId))
        return Api::invalidField(QStringLiteral("reported_user_id"),
                                 QStringLiteral("reported_user_id must name another player."));
    // Length is measured after trimming, so "  ok  " counts 2 characters and gets 400. An absent
    // reason becomes empty and is refused the same way.
    const QString text = reason.value_or(QString()).trimmed();
    if (text.size() < 3 || text.size() > 500)
        return Api::invalidField(QStringLiteral("reason"),
                                 QStringLiteral("reason has 3 to 500 characters."));
    // Offline games are named by UUIDs, online games by 16 hexadecimal digits. One expression
    // per storage thread: a QRegularExpression is only reentrant.
    static thread_local const QRegularExpression gameIdForm(
        QRegularExpression::anchoredPattern(QStringLiteral(
            "[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}|"
            "[0-9a-fA-F]{16}")));
    // game_id is optional; when given it must match one of the two forms. It is stored lowercased,
    // and an absent id is stored as empty.
    if (gameId && !gameIdForm.match(*gameId).hasMatch())
        return Api::invalidField(
            QStringLiteral("game_id"),
            QStringLiteral("game_id must be a UUID or an online game's 16 hexadecimal digits."));
    return storage.db.transaction([&] {
        // Two reports of one account on two connections count one after the other.
        storage.accounts.lock(reporterId);
        // The window is the last 3,600,000 ms by this process's clock.
        const qint64 hourAgo = QDateTime::currentMSecsSinceEpoch() - 3600 * 1000;
        // With 10 reports already in the window, the 11th gets 429 with no Retry-After header.
        if (storage.reports.countSince(reporterId, hourAgo) >= maxReportsPerHour)
            return ServiceResponse::error(429, QStringLiteral("too_many_reports"),
                                          QStringLiteral("Too many reports; try again later."));
        storage.reports.add(reporterId, reportedId, gameId.value_or(QString()).toLower(), text);
        return ServiceResponse::json(201, Json{{"status", "received"}});
    });
}

// The address's allowance is counted on the event loop (or in the broker); the count is kept by
// a storage thread.
QCoro::Task<ServiceResponse> usageEvent(GameService& service, ServiceRequest request) {
    // The service may be destroyed during the await; the QPointer turns null when that happens.
    const QPointer<GameService> alive(&service);
    RateLimiter::Wait wait;
    try {
        // An empty Wait means the event is allowed. Otherwise it holds the time to wait, which
        // becomes Retry-After below.
        wait = co_await service.usageEventLimit().take(clientAddressKey(request.remoteAddress));
    } catch (const std::exception& e) {
        // Any failure of the limiter answers 503 busy instead of counting the event without a
        // limit.
        qWarning().noquote() << "the usage event limit could not be consulted:" << e.what();
        co_return Api::serviceBusy();
    }
    // Touching the service after it is gone would be invalid, so the request ends as busy.
    if (!alive) co_return Api::serviceBusy();
    // The allowance is checked before the body is parsed, so a client over its allowance costs no
    // parsing.
    if (wait)
        co_return Api::tooManyRequests(QStringLiteral("rate_limited"),
                                       QStringLiteral("Too many usage events from this address."),
                                       *wait);
    auto body = Api::objectBody(request);
    if (auto* refused = std::get_if<ServiceResponse>(&body)) co_return *refused;
    const Json& json = std::get<Json>(body);
    const auto type = json.find("type");
    const auto payload = json.find("payload");
    // This JSON comparison also fails when type is not a string.
    if (type == json.end() || *type != "event")
        co_return Api::invalidField(QStringLiteral("type"),
                                    QStringLiteral("type must be \"event\"."));
    if (payload == json.end() || !payload->is_object())
        co_return Api::invalidField(QStringLiteral("payload"),
                                    QStringLiteral("payload must be an object."));
    std::optional<ServiceResponse> error;
    const auto url = Api::optionalString(*payload, "url", error);
    const auto name = Api::optionalString(*payload, "name", error);
    if (error) co_return *error;
    // url is required and must have 1 to 200 characters.
    if (!url || url->isEmpty() || url->size() > 200)
        co_return Api::invalidField(
            QStringLiteral("url"),
            QStringLiteral("url must be a page path of up to 200 characters."));
    // name is optional, but when present it must have 1 to 50 characters.
    if (name && (name->isEmpty() || name->size() > 50))
        co_return Api::invalidField(QStringLiteral("name"),
                                    QStringLiteral("name has 1 to 50 characters."));
    // An event without a name is counted as "pageview".
    const QString event = name.value_or(QStringLiteral("pageview"));
    // Copies of event and page are captured by value for the storage thread, which runs the job
    // after this frame suspends.
    const QString page = *url;
    QFuture<void> counted = service.storage().run(
        [event, page](Storage& storage) { storage.reports.countEvent(event, page); });
    // The response is sent only after the count has been stored.
    co_await counted;
    co_return ServiceResponse::json(200, Json{{"status", "counted"}});
}

} // namespace

void addFeedbackRoutes(GameService& service, HttpServer& http) {
    routeStored(http, service.storage(), "POST", QStringLiteral("/api/v1/reports"),
                [&service](const ServiceRequest& request, Storage& storage) {
                    return report(service, storage, request);
                });
    http.routeTask("POST", QStringLiteral("/api/send"), [&service](ServiceRequest request) {
        return usageEvent(service, std::move(request));
    });
}
