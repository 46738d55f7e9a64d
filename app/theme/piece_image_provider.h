#pragma once

#include "theme/chess_piece_set.h"

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QQuickImageProvider>
#include <memory>

class QSvgRenderer;

// Draws piece artwork for QML as "image://pieces/<pieceStyle>/<appThemeStyle>/<night 0|1>/<code>"
// at the requested size. Each SVG file is parsed once; each piece is rasterised once per size
// and kept, and the colour filter of a style is applied to a copy that is kept too, so a board
// redrawn after a style change costs no SVG work.
class PieceImageProvider : public QQuickImageProvider {
public:
    static constexpr auto kId = "pieces";
    static constexpr int kDefaultSize = 128;

    PieceImageProvider();
    ~PieceImageProvider() override;

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // The image for one piece; null for an unknown style or code.
    QImage piece(PieceStyle pieceStyle, AppThemeStyle appThemeStyle, bool nightBoard,
                 const QString& code, int size);

    // "image://pieces/…" source of a piece (FEN letter) for QML.
    static QString source(PieceStyle pieceStyle, AppThemeStyle appThemeStyle, bool nightBoard,
                          QChar fenLetter);

    // Counters for tests and benchmarks.
    int svgParses() const;
    int rasterisations() const;

private:
    QImage raster(PieceStyle pieceStyle, const QString& code, int size);

    mutable QMutex m_mutex;
    QHash<QString, std::shared_ptr<QSvgRenderer>> m_renderers;
    QHash<QString, QImage> m_rasters;  // set/code/size
    QHash<QString, QImage> m_filtered; // set/style/night/code/size
    int m_svgParses = 0;
    int m_rasterisations = 0;
};
