/*
 * Builds the colour filter and the file list that a chess piece set is drawn with, and applies
 * that filter to single colours or whole images. PieceColorFilter::forStyle picks the filter from
 * the theme style and night flag. Classic and brevane get no filter or a plain multiply; other
 * styles get a per-channel tint-and-floor matrix built from the palette's piece colours.
 * ChessPieceSet::forStyle pairs that filter with one SVG path per FEN letter under a directory
 * named by storageName. Both image paths leave the image in premultiplied ARGB32.
 */
#include "theme/chess_piece_set.h"

#include "theme/app_theme_palette.h"

#include <algorithm>
#include <cmath>

// Leaves matrix all zero; only kind and modulateColor matter for this filter.
PieceColorFilter PieceColorFilter::modulate(const QColor& color) {
    PieceColorFilter f;
    f.kind = Kind::modulate;
    f.modulateColor = color;
    return f;
}

// With tint 1, floor 0.2 and no night: black (0) maps to 0.2 × 255 = 51 and white maps to 255 ×
// 0.8 + 51 = 255, so the floor lifts dark strokes while light parts stay at the tint.
PieceColorFilter PieceColorFilter::tintFloor(const QColor& tint, const QColor& floor,
                                             bool nightBoard) {
    PieceColorFilter f;
    f.kind = Kind::matrix;
    const QColor& night = BoardMarks::nightModulation;
    const double t[3] = {tint.redF(), tint.greenF(), tint.blueF()};
    const double fl[3] = {floor.redF(), floor.greenF(), floor.blueF()};
    const double k[3] = {nightBoard ? night.redF() : 1.0, nightBoard ? night.greenF() : 1.0,
                         nightBoard ? night.blueF() : 1.0};
    // Only the diagonal and the offset column of the three colour rows are set. Off-diagonal
    // entries stay zero, which lets apply(QImage&) take its lookup-table path.
    for (int row = 0; row < 3; ++row) {
        f.matrix[row * 5 + row] = t[row] * k[row] * (1 - fl[row]);
        f.matrix[row * 5 + 4] = fl[row] * 255 * k[row];
    }
    // The alpha row is the identity with zero offset, so transparency passes through unchanged.
    f.matrix[3 * 5 + 3] = 1;
    return f;
}

// Classic and brevane keep the artwork's own colours by day and multiply by
// BoardMarks::nightModulation at night; every other style reads its palette's piece entries.
PieceColorFilter PieceColorFilter::forStyle(AppThemeStyle style, bool nightBoard) {
    if (style == AppThemeStyle::classic || style == AppThemeStyle::brevane)
        return nightBoard ? modulate(BoardMarks::nightModulation) : none();
    return tintFloor(AppThemePalette::pieceModulateTint(style),
                     AppThemePalette::pieceBlackFloor(style), nightBoard);
}

namespace {
// Rounds to the nearest integer before clamping, so 255.4 gives 255 and −3 gives 0.
int clampChannel(double v) {
    return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
}
} // namespace

QColor PieceColorFilter::apply(const QColor& color) const {
    switch (kind) {
    case Kind::none:
        return color;
    // Alpha is multiplied too, by the modulate colour's alpha.
    case Kind::modulate:
        return QColor(clampChannel(color.red() * modulateColor.redF()),
                      clampChannel(color.green() * modulateColor.greenF()),
                      clampChannel(color.blue() * modulateColor.blueF()),
                      clampChannel(color.alpha() * modulateColor.alphaF()));
    // Row r of the 4 × 5 matrix gives output channel r: start from the offset in column 4, then
    // add each input channel times its weight.
    case Kind::matrix: {
        const double in[4] = {double(color.red()), double(color.green()), double(color.blue()),
                              double(color.alpha())};
        int out[4];
        for (int row = 0; row < 4; ++row) {
            double v = matrix[row * 5 + 4];
            for (int col = 0; col < 4; ++col)
                v += matrix[row * 5 + col] * in[col];
            out[row] = clampChannel(v);
        }
        return QColor(out[0], out[1], out[2], out[3]);
    }
    }
    return color;
}

void PieceColorFilter::apply(QImage& image) const {
    if (kind == Kind::none) return;
    // The fast path covers only an opaque modulate colour. A translucent one falls through to the
    // lookup table below; its matrix is all zero, so it counts as diagonal and the table, built
    // through apply(QColor), handles it per channel.
    if (kind == Kind::modulate && modulateColor.alpha() == 255) {
        // Multiplying by an opaque colour commutes with premultiplied alpha.
        if (image.format() != QImage::Format_ARGB32_Premultiplied)
            image.convertTo(QImage::Format_ARGB32_Premultiplied);
        const unsigned mr = modulateColor.red(), mg = modulateColor.green(),
                       mb = modulateColor.blue();
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = line[x];
                // Integer division truncates: 200 × 128 / 255 = 100.39 gives 100.
                line[x] =
                    qRgba(qRed(p) * mr / 255, qGreen(p) * mg / 255, qBlue(p) * mb / 255, qAlpha(p));
            }
        }
        return;
    }
    // The matrix's offsets apply to straight colour, so work on unpremultiplied pixels.
    image.convertTo(QImage::Format_ARGB32);
    // Each channel depends only on itself: a lookup table per channel keeps this cheap.
    std::array<std::array<uchar, 256>, 4> table;
    // Feeding grey level c into all four channels reads every channel's mapping for input c in one
    // call.
    for (int c = 0; c < 256; ++c) {
        const QColor mapped = apply(QColor(c, c, c, c));
        table[0][c] = uchar(mapped.red());
        table[1][c] = uchar(mapped.green());
        table[2][c] = uchar(mapped.blue());
        table[3][c] = uchar(mapped.alpha());
    }
    // The per-channel table is exact only when no channel reads another; otherwise each pixel goes
    // through the full matrix.
    const bool diagonal = [this] {
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col)
                if (row != col && matrix[row * 5 + col] != 0) return false;
        return true;
    }();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            if (diagonal) {
                line[x] = qRgba(table[0][qRed(p)], table[1][qGreen(p)], table[2][qBlue(p)],
                                table[3][qAlpha(p)]);
            } else {
                line[x] = apply(QColor::fromRgba(p)).rgba();
            }
        }
    }
    // Returns the image to premultiplied form, the same format the fast path leaves it in.
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
}

bool PieceColorFilter::operator==(const PieceColorFilter& other) const {
    return kind == other.kind && modulateColor == other.modulateColor && matrix == other.matrix;
}

QString ChessPieceSet::codeFor(QChar fenLetter) {
    static const QString letters = QStringLiteral("kqrbnp");
    const QChar lower = fenLetter.toLower();
    // The match ignores case, so "Q" and "q" both pass; case then chooses "w" or "b".
    if (!letters.contains(lower) || fenLetter.isNull()) return {};
    return (fenLetter.isUpper() ? QStringLiteral("w") : QStringLiteral("b")) + lower;
}

QString ChessPieceSet::resourcePath(const QString& file) {
    return QStringLiteral(":/Brevane/") + file;
}

ChessPieceSet ChessPieceSet::forStyle(PieceStyle pieceStyle, AppThemeStyle appThemeStyle,
                                      bool nightBoard) {
    ChessPieceSet set;
    set.pieceStyle = pieceStyle;
    // A relative directory; resourcePath gives the ":/Brevane/" prefixed form of a path.
    set.directory = QStringLiteral("assets/pieces/") + storageName(pieceStyle) + QLatin1Char('/');
    set.filter = PieceColorFilter::forStyle(appThemeStyle, nightBoard);
    // Twelve entries, one per white and black piece letter, keyed by the letter itself; for
    // example 'n' maps to directory + "bn.svg".
    for (QChar letter : QStringLiteral("KQRBNPkqrbnp"))
        set.files.insert(letter, set.directory + codeFor(letter) + QStringLiteral(".svg"));
    return set;
}

ChessPieceSet ChessPieceSet::brevane(AppThemeStyle appThemeStyle, bool nightBoard) {
    return forStyle(PieceStyle::brevane, appThemeStyle, nightBoard);
}

ChessPieceSet ChessPieceSet::classic(AppThemeStyle appThemeStyle, bool nightBoard) {
    return forStyle(PieceStyle::classic, appThemeStyle, nightBoard);
}
