#pragma once

#include "auth/access_tokens.h"
#include "http_message.h"
#include "store/account_store.h"

#include <QDateTime>
#include <chrono>
#include <variant>

// Small pieces every REST route shares.
namespace Api {

// The request's body as a JSON object, or the 400 that refuses it.
std::variant<Json, ServiceResponse> objectBody(const ServiceRequest& request);
// The account of the request's bearer token, or the 401 that refuses it.
std::variant<Account, ServiceResponse>
authenticate(const ServiceRequest& request, const AccessTokens& tokens, AccountStore& accounts);
// The "limit" query parameter: 20 when absent, at most 100; the 400 when it is not a positive
// whole number.
std::variant<int, ServiceResponse> limit(const ServiceRequest& request);

// 429 with "Retry-After" (whole seconds, rounded up): this client has used up its allowance.
ServiceResponse tooManyRequests(const QString& code, const QString& message,
                                std::chrono::milliseconds retryAfter);
// 503 with "Retry-After": the service has no room for the work just now, whoever asks.
ServiceResponse serviceBusy();

ServiceResponse invalidField(const QString& field, const QString& message);
// A member that must be a string when present; nullopt when absent, the 400 in `error` when
// it has another type.
std::optional<QString> optionalString(const Json& object, const char* name,
                                      std::optional<ServiceResponse>& error);
// UTC, ISO 8601 with milliseconds and "Z".
std::string isoUtc(const QDateTime& time);

} // namespace Api
