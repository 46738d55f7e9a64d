#include "theme/app_fonts.h"

#include <QDir>
#include <QFontDatabase>

namespace AppFonts {

QStringList bundledFiles() {
    QStringList files;
    const QDir dir(QStringLiteral(":/Brevane/assets/fonts"));
    for (const QString& name : dir.entryList({QStringLiteral("*.woff2")}, QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

QStringList ensureLoaded() {
    static const QStringList families = [] {
        QStringList loaded;
        for (const QString& file : bundledFiles()) {
            const int id = QFontDatabase::addApplicationFont(file);
            if (id < 0) continue;
            for (const QString& family : QFontDatabase::applicationFontFamilies(id))
                if (!loaded.contains(family)) loaded << family;
        }
        return loaded;
    }();
    return families;
}

} // namespace AppFonts
