/*
 * Builds the header lists that REST requests carry and copies them onto a Qt request. json() and
 * auth() both start from the client header, and apply() writes any list, including one a caller
 * has added to, in list order.
 */
#include "core/api_headers.h"

#include <QNetworkRequest>

namespace {
std::pair<QByteArray, QByteArray> bearer(const QString& token) {
    return {QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + token.toUtf8()};
}
} // namespace

HeaderList ApiHeaders::json(const std::optional<QString>& bearerToken) {
    HeaderList headers{{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")},
                       {QByteArray(kClientHeader), QByteArray(kClientName)}};
    // Only json() skips an absent or empty token. auth() always appends Authorization.
    if (bearerToken && !bearerToken->isEmpty()) headers.append(bearer(*bearerToken));
    return headers;
}

HeaderList ApiHeaders::auth(const QString& token) {
    return {{QByteArray(kClientHeader), QByteArray(kClientName)}, bearer(token)};
}

void ApiHeaders::apply(const HeaderList& headers, QNetworkRequest& request) {
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
}
