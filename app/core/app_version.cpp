/*
 * Names the build's operating system at compile time, empty on any other.
 */
#include "core/app_version.h"

#include <QtGlobal>

QString AppVersion::platform() {
#if defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#elif defined(Q_OS_LINUX)
    return QStringLiteral("linux");
#else
    return QString();
#endif
}
