#pragma once

#include <QString>

// The running build's identity, fixed when the program is built.
namespace AppVersion {

inline constexpr char kVersionText[] = "1.1.1";
inline constexpr int kBuildNumber = 32;

inline QString versionText() {
    return QString::fromLatin1(kVersionText);
}
inline int buildNumber() {
    return kBuildNumber;
}
// The operating system's identifier in lower case: "macos" or "linux".
QString platform();

} // namespace AppVersion
