#include "theme/app_fonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace AppFonts {

QStringList bundledFiles() {
    QStringList files;
    const QDir dir(QStringLiteral(":/Brevane/assets/fonts"));
    const QStringList faces{QStringLiteral("*.ttf"), QStringLiteral("*.otf")};
    for (const QString& name : dir.entryList(faces, QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

namespace {

// The font database may be used from any thread.
QStringList loadAll() {
    QStringList loaded;
    for (const QString& file : bundledFiles()) {
        const int id = QFontDatabase::addApplicationFont(file);
        if (id < 0) continue;
        for (const QString& family : QFontDatabase::applicationFontFamilies(id))
            if (!loaded.contains(family)) loaded << family;
    }
    return loaded;
}

const QFuture<QStringList>& loading() {
    static const QFuture<QStringList> future = QtConcurrent::run(loadAll);
    return future;
}

} // namespace

void startLoading() {
    loading();
}

QStringList ensureLoaded() {
    return loading().result();
}

} // namespace AppFonts
