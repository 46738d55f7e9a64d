/*
 * Picks release notes for a language, falling back between English and Turkish.
 */
#include "services/version_check.h"

QString ReleaseInfo::notesFor(const QString& languageCode) const {
    if (languageCode == QLatin1String("tr") && !notesTr.isEmpty()) return notesTr;
    if (!notesEn.isEmpty()) return notesEn;
    return notesTr;
}
