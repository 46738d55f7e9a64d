#pragma once

#include "build_config_values.h"

#include <QString>

// Settings fixed when the program is built (CMake cache variables of the same names).
namespace BuildConfig {
inline QString apiBase() {
    return QStringLiteral(BREVANE_CFG_API_BASE);
}
inline QString wsUrl() {
    return QStringLiteral(BREVANE_CFG_WS_URL);
}
inline QString siteUrl() {
    return QStringLiteral(BREVANE_CFG_SITE_URL);
}
inline QString analyticsUrl() {
    return QStringLiteral(BREVANE_CFG_ANALYTICS_URL);
}
inline QString analyticsSiteId() {
    return QStringLiteral(BREVANE_CFG_ANALYTICS_SITE_ID);
}
inline QString analyticsHostname() {
    return QStringLiteral(BREVANE_CFG_ANALYTICS_HOSTNAME);
}
inline QString publisherKey() {
    return QStringLiteral(BREVANE_CFG_PUBLISHER_KEY);
}
inline QString appVersion() {
    return QStringLiteral(BREVANE_CFG_VERSION);
}
} // namespace BuildConfig
