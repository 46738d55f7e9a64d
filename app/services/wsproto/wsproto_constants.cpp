/*
 * Answers membership questions over the header's type arrays and recognizes the three error codes
 * that end reconnecting.
 */
#include "services/wsproto/wsproto_constants.h"

#include <algorithm>

namespace {
// Linear search over the fixed array, comparing as QStringView.
template <std::size_t N> bool contains(const std::array<QStringView, N>& set, QStringView type) {
    return std::find(set.begin(), set.end(), type) != set.end();
}
} // namespace

bool WsProto::isServerType(QStringView type) {
    return contains(serverTypes, type);
}

bool WsProto::isClientType(QStringView type) {
    return contains(clientTypes, type);
}

bool WsProto::isKnownType(QStringView type) {
    return isServerType(type) || isClientType(type);
}

bool WsProto::isAuthFailure(QStringView code) {
    return code == u"auth_invalid" || code == u"auth_expired" || code == u"bad_version";
}
