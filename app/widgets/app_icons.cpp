#include "widgets/app_icons.h"

#include <QImageReader>
#include <QPainter>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSvgRenderer>

namespace {

// A vector picture drawn at `size` on a transparent canvas (left blank when the picture did not
// load).
QImage drawn(QSvgRenderer& renderer, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (renderer.isValid()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    return image;
}

} // namespace

IconImageProvider::IconImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage IconImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    const QString name = id.section(QLatin1Char('/'), 0, 0);
    const QColor color = QColor::fromString(QLatin1Char('#') + id.section(QLatin1Char('/'), 1, 1));
    // Only plain names reach the resource folder.
    static const QRegularExpression kName(QStringLiteral("^[a-z0-9_]+$"));
    QSvgRenderer renderer;
    if (kName.match(name).hasMatch())
        renderer.load(QStringLiteral(":/Brevane/assets/icons/%1.svg").arg(name));
    const QSize out =
        requestedSize.isValid() && !requestedSize.isEmpty() ? requestedSize : QSize(24, 24);
    QImage image = drawn(renderer, out);
    if (renderer.isValid()) {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color.isValid() ? color : QColor(Qt::black));
    }
    if (size) *size = out;
    return image;
}

BrandImageProvider::BrandImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

namespace {

// The size a picture of `natural` size is drawn at for a requested size: within it, keeping the
// aspect; a zero side follows the other.
QSize fitted(QSize natural, QSize requested) {
    if (natural.isEmpty()) return natural;
    if (requested.width() <= 0 && requested.height() <= 0) return natural;
    if (requested.width() <= 0)
        requested.setWidth(natural.width() * requested.height() / natural.height());
    if (requested.height() <= 0)
        requested.setHeight(natural.height() * requested.width() / natural.width());
    return natural.scaled(requested, Qt::KeepAspectRatio);
}

QImage brandMark(QSize requested) {
    QSvgRenderer renderer(QStringLiteral(":/Brevane/assets/brand/brand-mark.svg"));
    if (!renderer.isValid()) return {};
    return drawn(renderer, fitted(renderer.defaultSize(), requested));
}

QImage brandPhoto(const QString& name, QSize requested) {
    // Named by its file only: given a format, the reader would load every image plug-in to ask
    // which reads it; from the suffix it loads the JPEG one alone.
    QImageReader reader(QStringLiteral(":/Brevane/assets/brand/%1.jpg").arg(name));
    reader.setScaledSize(fitted(reader.size(), requested));
    return reader.read();
}

} // namespace

QImage BrandImageProvider::requestImage(const QString& id, QSize* size,
                                        const QSize& requestedSize) {
    QImage image;
    if (id == QLatin1String("mark"))
        image = brandMark(requestedSize);
    else if (id == QLatin1String("mascot") || id == QLatin1String("bot-avatar"))
        image = brandPhoto(id, requestedSize);
    if (size) *size = image.size();
    return image;
}

AppIcons* AppIcons::create(QQmlEngine* engine, QJSEngine*) {
    if (engine && !engine->imageProvider(QLatin1String(IconImageProvider::kId)))
        engine->addImageProvider(QLatin1String(IconImageProvider::kId), new IconImageProvider);
    if (engine && !engine->imageProvider(QLatin1String(BrandImageProvider::kId)))
        engine->addImageProvider(QLatin1String(BrandImageProvider::kId), new BrandImageProvider);
    return new AppIcons(nullptr);
}

QString AppIcons::brand(const QString& name) {
    return QStringLiteral("image://%1/%2").arg(QLatin1String(BrandImageProvider::kId), name);
}

QString AppIcons::source(const QString& name, const QColor& color) {
    return QStringLiteral("image://%1/%2/%3")
        .arg(QLatin1String(IconImageProvider::kId), name,
             color.name(color.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb).mid(1));
}
