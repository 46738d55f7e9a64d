#pragma once

#include <QString>

enum class InboxKind { announcement, softUpdate };

// One entry of the inbox.
struct InboxItem {
    QString id; // "ann:<id>" or "soft:<version>:<build>"
    InboxKind kind = InboxKind::announcement;
    QString titleEn;
    QString titleTr;
    QString bodyEn;
    QString bodyTr;
    QString downloadUrl; // soft updates only

    // Turkish for a language code beginning with "tr" (in any case), else English.
    QString titleFor(const QString& languageCode) const;
    QString bodyFor(const QString& languageCode) const;
    bool operator==(const InboxItem&) const = default;
};
