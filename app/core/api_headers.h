#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

class QNetworkRequest;

// The request headers every REST request of the program carries, as an ordered list of
// name/value pairs that the caller may add to.
using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

namespace ApiHeaders {

inline constexpr char kClientHeader[] = "X-Brevane-Client";
inline constexpr char kClientName[] = "brevane-quillan";

// Content-Type and the client header; Authorization only for a present, non-empty token.
HeaderList json(const std::optional<QString>& bearerToken = std::nullopt);

// The client header and Authorization, always (an empty token gives "Bearer ").
HeaderList auth(const QString& token);

// Sets every header of `headers` on `request`, in order.
void apply(const HeaderList& headers, QNetworkRequest& request);

} // namespace ApiHeaders
