/*
 * Serves piece pictures to QML. source() builds the image URL, and requestImage() parses it back
 * into a piece style, a theme style, a night flag and a piece code before calling piece(). piece()
 * rasterises through raster(), which keeps one SVG renderer per artwork file and one image per
 * file and size. piece() then keeps a second cache of filtered images per style, night flag, code
 * and size. The caches and counters share one mutex; raster() is only called from piece() while
 * that lock is held.
 */
#include "theme/piece_image_provider.h"

#include <QPainter>
#include <QSvgRenderer>

namespace {

// requestImage() draws only when this yields a style; otherwise it returns a null image.
std::optional<AppThemeStyle> styleFrom(const QString& text) {
    return AppThemeStyles::fromStorage(text);
}

} // namespace

PieceImageProvider::PieceImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

PieceImageProvider::~PieceImageProvider() = default;

QString PieceImageProvider::source(PieceStyle pieceStyle, AppThemeStyle appThemeStyle,
                                   bool nightBoard, QChar fenLetter) {
    return QStringLiteral("image://%1/%2/%3/%4/%5")
        .arg(QLatin1String(kId), storageName(pieceStyle), storageName(appThemeStyle),
             nightBoard ? QStringLiteral("1") : QStringLiteral("0"),
             ChessPieceSet::codeFor(fenLetter));
}

QImage PieceImageProvider::requestImage(const QString& id, QSize* size,
                                        const QSize& requestedSize) {
    const QStringList parts = id.split(QLatin1Char('/'));
    QImage image;
    if (parts.size() == 4) {
        const auto pieceStyle = pieceStyleFromStorage(parts[0]);
        const auto style = styleFrom(parts[1]);
        if (pieceStyle && style) {
            // The larger requested side sets the square edge; with no requested size (both sides
            // zero or negative) the edge is kDefaultSize.
            int edge = std::max(requestedSize.width(), requestedSize.height());
            if (edge <= 0) edge = kDefaultSize;
            image = piece(*pieceStyle, *style, parts[2] == QLatin1String("1"), parts[3], edge);
        }
    }
    if (size) *size = image.size();
    return image;
}

QImage PieceImageProvider::raster(PieceStyle pieceStyle, const QString& code, int size) {
    const QString file = storageName(pieceStyle) + QLatin1Char('/') + code;
    const QString key = file + QLatin1Char('/') + QString::number(size);
    if (auto it = m_rasters.constFind(key); it != m_rasters.constEnd()) return *it;

    // The renderer is kept even when its file fails to load, so a bad file is parsed once and
    // every later request for it stops at the validity check with a null image.
    std::shared_ptr<QSvgRenderer>& renderer = m_renderers[file];
    if (!renderer) {
        renderer = std::make_shared<QSvgRenderer>(ChessPieceSet::resourcePath(
            QStringLiteral("assets/pieces/") + file + QStringLiteral(".svg")));
        ++m_svgParses;
    }
    if (!renderer->isValid()) return {};
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer->render(&painter, QRectF(0, 0, size, size));
    painter.end();
    ++m_rasterisations;
    m_rasters.insert(key, image);
    return image;
}

QImage PieceImageProvider::piece(PieceStyle pieceStyle, AppThemeStyle appThemeStyle,
                                 bool nightBoard, const QString& code, int size) {
    static const QStringList codes{"wk", "wq", "wr", "wb", "wn", "wp",
                                   "bk", "bq", "br", "bb", "bn", "bp"};
    // Codes outside these twelve and edges outside 1 to 1024 give a null image before the lock or
    // any cache is touched, so bad ids never add cache entries.
    if (!codes.contains(code) || size <= 0 || size > 1024) return {};
    const PieceColorFilter filter = PieceColorFilter::forStyle(appThemeStyle, nightBoard);
    QMutexLocker lock(&m_mutex);
    // A style without a filter reuses the plain raster cache; only filtered images get the longer
    // key.
    if (filter.kind == PieceColorFilter::Kind::none) return raster(pieceStyle, code, size);
    const QString key = QStringLiteral("%1/%2/%3/%4/%5")
                            .arg(storageName(pieceStyle), storageName(appThemeStyle))
                            .arg(int(nightBoard))
                            .arg(code)
                            .arg(size);
    if (auto it = m_filtered.constFind(key); it != m_filtered.constEnd()) return *it;
    QImage image = raster(pieceStyle, code, size);
    if (image.isNull()) return image;
    filter.apply(image);
    m_filtered.insert(key, image);
    return image;
}

int PieceImageProvider::svgParses() const {
    QMutexLocker lock(&m_mutex);
    return m_svgParses;
}

int PieceImageProvider::rasterisations() const {
    QMutexLocker lock(&m_mutex);
    return m_rasterisations;
}
