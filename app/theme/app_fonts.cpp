#include "theme/app_fonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QFuture>
#include <QResource>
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

// The face's bytes where the resource keeps them: an uncompressed resource is read in place,
// without a copy on the heap.
QByteArray faceData(const QString& file) {
    const QResource resource(file);
    if (resource.compressionAlgorithm() != QResource::NoCompression)
        return resource.uncompressedData();
    return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                   static_cast<qsizetype>(resource.size()));
}

// The font database may be used from any thread.
QStringList loadAll() {
    QStringList loaded;
    for (const QString& file : bundledFiles()) {
        const int id = QFontDatabase::addApplicationFontFromData(faceData(file));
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
