#pragma once

#include "services/settings/appearance_styles.h"

#include <QChar>
#include <QColor>
#include <QImage>
#include <QMap>
#include <QString>
#include <array>

// The colour filter every piece of a set is drawn through.
struct PieceColorFilter {
    enum class Kind { none, modulate, matrix };
    Kind kind = Kind::none;
    // For `modulate`: each channel is multiplied by this colour's.
    QColor modulateColor;
    // For `matrix`: a 4 × 5 colour matrix in row order (R, G, B, A rows; the fifth column is an
    // offset in 0..255 units), as channel' = Σ m[i][j] × channel_j + m[i][4].
    std::array<double, 20> matrix{};

    static PieceColorFilter none() { return {}; }
    static PieceColorFilter modulate(const QColor& color);
    // Maps each channel c to c × tint × k × (1 − floor) + floor × 255 × k, k being the channel
    // of `night` when given (else 1); alpha is unchanged.
    static PieceColorFilter tintFloor(const QColor& tint, const QColor& floor, bool nightBoard);

    // The filter for a theme style and night flag.
    static PieceColorFilter forStyle(AppThemeStyle style, bool nightBoard);

    // One colour through the filter (alpha kept).
    QColor apply(const QColor& color) const;
    // Every pixel of `image` through the filter, in place.
    void apply(QImage& image) const;

    bool operator==(const PieceColorFilter& other) const;
};

// A piece set: for each FEN piece letter ("K" … "p") the image file of its artwork, and the
// filter all of them are drawn through.
struct ChessPieceSet {
    PieceStyle pieceStyle = PieceStyle::brevane;
    QString directory; // "assets/pieces/<set>/"
    PieceColorFilter filter;
    QMap<QChar, QString> files; // FEN letter → directory + code + ".svg"

    static ChessPieceSet forStyle(PieceStyle pieceStyle, AppThemeStyle appThemeStyle,
                                  bool nightBoard);
    static ChessPieceSet brevane(AppThemeStyle appThemeStyle, bool nightBoard);
    static ChessPieceSet classic(AppThemeStyle appThemeStyle, bool nightBoard);

    // "wk" for "K", "bp" for "p"; empty for anything else.
    static QString codeFor(QChar fenLetter);
    // The resource path (":/Brevane/…") of a file of the set.
    static QString resourcePath(const QString& file);
};
