#pragma once

#include <QString>
#include <optional>

// What the service says about the running build.
enum class UpdateRequirement { none, soft, hard };

// The latest release as the service describes it.
struct ReleaseInfo {
    QString version;
    int build = 0;
    QString downloadUrl; // already sanitised; "" when refused
    QString notesEn;
    QString notesTr;

    // The Turkish notes for "tr" when there are any, else the English ones when there are any,
    // else the Turkish ones.
    QString notesFor(const QString& languageCode) const;
    bool operator==(const ReleaseInfo&) const = default;
};

struct VersionCheckResult {
    UpdateRequirement requirement = UpdateRequirement::none;
    std::optional<ReleaseInfo> latest;

    bool operator==(const VersionCheckResult&) const = default;
};
