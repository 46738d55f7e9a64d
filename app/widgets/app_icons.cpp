#include "widgets/app_icons.h"

#include <QPainter>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSvgRenderer>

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
    QImage image(out, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (renderer.isValid()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color.isValid() ? color : QColor(Qt::black));
    }
    if (size) *size = out;
    return image;
}

AppIcons* AppIcons::create(QQmlEngine* engine, QJSEngine*) {
    if (engine && !engine->imageProvider(QLatin1String(IconImageProvider::kId)))
        engine->addImageProvider(QLatin1String(IconImageProvider::kId), new IconImageProvider);
    return new AppIcons(nullptr);
}

QString AppIcons::source(const QString& name, const QColor& color) {
    return QStringLiteral("image://%1/%2/%3")
        .arg(QLatin1String(IconImageProvider::kId), name,
             color.name(color.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb).mid(1));
}
