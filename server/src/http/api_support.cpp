/*
 * Shared helpers for REST handlers. Each parser or check returns either the value the handler
 * wants or the finished error response, as a std::variant that callers test with get_if and return
 * at once. The error builders give every route the same JSON error shape and the same Retry-After
 * rules.
 */
#include "api_support.h"

#include <algorithm>

namespace Api {

std::variant<Json, ServiceResponse> objectBody(const ServiceRequest& request) {
    // With exceptions turned off, malformed input yields a discarded value instead of throwing.
    const Json value = Json::parse(request.body.begin(), request.body.end(), nullptr, false);
    if (value.is_discarded())
        return ServiceResponse::error(400, QStringLiteral("invalid_json"),
                                      QStringLiteral("The body is not JSON."));
    // Valid JSON that is not an object, such as an array or a number, is refused too, so callers
    // can use find on the result.
    if (!value.is_object())
        return ServiceResponse::error(400, QStringLiteral("invalid_json"),
                                      QStringLiteral("The body is not a JSON object."));
    return value;
}

std::variant<Account, ServiceResponse>
authenticate(const ServiceRequest& request, const AccessTokens& tokens, AccountStore& accounts) {
    // A missing header is told apart from a bad one; verifyBearer judges the header's contents.
    const QByteArray header = request.header("authorization");
    if (header.isEmpty())
        return ServiceResponse::error(401, QStringLiteral("auth_missing"),
                                      QStringLiteral("A bearer token is required."));
    const TokenCheck check = tokens.verifyBearer(header);
    if (!check.ok()) {
        // Only expiry gets its own code; every other token failure is auth_invalid.
        return check.error == TokenError::Expired
                   ? ServiceResponse::error(401, QStringLiteral("auth_expired"),
                                            QStringLiteral("The access token has expired."))
                   : ServiceResponse::error(401, QStringLiteral("auth_invalid"),
                                            QStringLiteral("The access token is not valid."));
    }
    // A token that verifies still fails when its account has since been deleted.
    auto account = accounts.find(check.subject->userId);
    if (!account)
        return ServiceResponse::error(401, QStringLiteral("auth_invalid"),
                                      QStringLiteral("The account no longer exists."));
    return *account;
}

std::variant<int, ServiceResponse> limit(const ServiceRequest& request) {
    // An absent parameter means 20; a present one must parse.
    if (!request.query.hasQueryItem(QStringLiteral("limit"))) return 20;
    bool ok = false;
    const int value = request.query.queryItemValue(QStringLiteral("limit")).toInt(&ok);
    // toInt fails on text and on overflow. So "abc", "0" and "-5" give 400, "500" is capped to
    // 100, and "3" stays 3.
    if (!ok || value < 1)
        return invalidField(QStringLiteral("limit"),
                            QStringLiteral("limit must be a whole number of 1 or more."));
    return std::min(value, 100);
}

ServiceResponse tooManyRequests(const QString& code, const QString& message,
                                std::chrono::milliseconds retryAfter) {
    ServiceResponse response = ServiceResponse::error(429, code, message);
    // Rounds up to whole seconds, with at least 1. 1500 ms gives (1500+999)/1000 = 2, 1000 ms
    // gives 1, and 0 ms gives 0, which the max raises to 1.
    const qint64 seconds = std::max<qint64>(1, (retryAfter.count() + 999) / 1000);
    response.addHeader("Retry-After", QByteArray::number(seconds));
    return response;
}

ServiceResponse serviceBusy() {
    ServiceResponse response = ServiceResponse::error(
        503, QStringLiteral("busy"), QStringLiteral("The service is busy; try again shortly."));
    // The wait is always one second, however busy the service is.
    response.addHeader("Retry-After", "1");
    return response;
}

ServiceResponse invalidField(const QString& field, const QString& message) {
    // The body names the field, so a client can point at the input that failed.
    return ServiceResponse::json(400, Json{{"error", "invalid_field"},
                                           {"field", field.toStdString()},
                                           {"message", message.toStdString()}});
}

std::optional<QString> optionalString(const Json& object, const char* name,
                                      std::optional<ServiceResponse>& error) {
    const auto it = object.find(name);
    // An absent member leaves `error` untouched. Callers can check several members and test
    // `error` once, and a later mistyped member overwrites an earlier one's error.
    if (it == object.end()) return std::nullopt;
    if (!it->is_string()) {
        error = invalidField(QString::fromLatin1(name),
                             QStringLiteral("%1 must be a string.").arg(QString::fromLatin1(name)));
        return std::nullopt;
    }
    // Only a JSON string reaches the conversion; other types returned above.
    return QString::fromStdString(it->get<std::string>());
}

std::string isoUtc(const QDateTime& time) {
    // The time is converted to UTC first, and the format always gives three millisecond digits
    // with a literal Z.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toStdString();
}

} // namespace Api
