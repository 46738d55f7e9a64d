/*
 * Picks an item's Turkish or English title and body by a case-insensitive "tr" prefix, so "tr_TR"
 * and "TR" give Turkish.
 */
#include "features/inbox/inbox_item.h"

namespace {
bool isTurkish(const QString& languageCode) {
    return languageCode.toLower().startsWith(QLatin1String("tr"));
}
} // namespace

QString InboxItem::titleFor(const QString& languageCode) const {
    return isTurkish(languageCode) ? titleTr : titleEn;
}

QString InboxItem::bodyFor(const QString& languageCode) const {
    return isTurkish(languageCode) ? bodyTr : bodyEn;
}
