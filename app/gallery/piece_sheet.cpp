// Renders the piece artwork onto boards, as PNG files, so it can be looked at: the start
// position of each set and every style with and without the night board, at several square
// sizes. Usage: piece_sheet <output folder> [<pieces folder>]; without a pieces folder the
// artwork bundled in the App is used. `piece_sheet --render <svg> <picture> <edge>` renders one
// drawing (the mascot and bot avatar pictures are made this way from app/gallery/art/).
#include "theme/app_theme.h"
#include "theme/chess_piece_set.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

namespace {

const char* kStart[8] = {"rnbqkbnr", "pppppppp", "        ", "        ",
                         "        ", "        ", "PPPPPPPP", "RNBQKBNR"};
// A middlegame with every piece type on both colours of square.
const char* kMiddle[8] = {"r1bq1rk1", "pp2bppp", "2n1pn2",  "3p4",
                          "2PP4",     "2N1PN2",  "PP2BPPP", "R1BQ1RK1"};

QString svgPath(const QString& folder, PieceStyle set, QChar letter) {
    const QString file = storageName(set) + QLatin1Char('/') + ChessPieceSet::codeFor(letter) +
                         QStringLiteral(".svg");
    return folder.isEmpty() ? ChessPieceSet::resourcePath(QStringLiteral("assets/pieces/") + file)
                            : folder + QLatin1Char('/') + file;
}

QImage piece(const QString& folder, PieceStyle set, AppThemeStyle style, bool night, QChar letter,
             int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(svgPath(folder, set, letter));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    renderer.render(&p, QRectF(0, 0, size, size));
    p.end();
    PieceColorFilter::forStyle(style, night).apply(image);
    return image;
}

QString expand(const char* row) {
    QString out;
    for (const char* c = row; *c; ++c) {
        if (*c >= '1' && *c <= '8')
            out += QString(*c - '0', QLatin1Char(' '));
        else
            out += QLatin1Char(*c);
    }
    return out.leftJustified(8, QLatin1Char(' '));
}

QImage board(const QString& folder, PieceStyle set, AppThemeStyle style, BoardStyle boardStyle,
             bool night, int square, const char* const* rows) {
    const ChessBoardColors colors = chessBoardTheme(boardStyle, Brightness::dark, style, night);
    QImage image(square * 8, square * 8, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int r = 0; r < 8; ++r) {
        const QString row = expand(rows[r]);
        for (int f = 0; f < 8; ++f) {
            const QRect cell(f * square, r * square, square, square);
            p.fillRect(cell, (r + f) % 2 == 0 ? colors.lightSquare : colors.darkSquare);
            if (r == 4 && f == 4) p.fillRect(cell, colors.previousMove);
            if (row[f] != QLatin1Char(' '))
                p.drawImage(cell, piece(folder, set, style, night, row[f], square));
        }
    }
    return image;
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc < 2) return 2;
    if (argc == 5 && QByteArray(argv[1]) == "--render") {
        // piece_sheet --render <drawing.svg> <picture.jpg|png> <edge>: one drawing as a picture.
        const int edge = QByteArray(argv[4]).toInt();
        QImage image(edge, edge, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QSvgRenderer renderer(QString::fromLocal8Bit(argv[2]));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, QRectF(0, 0, edge, edge));
        p.end();
        return image.save(QString::fromLocal8Bit(argv[3]), nullptr, 90) ? 0 : 1;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QDir().mkpath(out);
    for (PieceStyle set : {PieceStyle::brevane, PieceStyle::classic}) {
        // One sheet per set: each style (rows) at 72 px, with and without night.
        const int square = 72;
        QImage sheet(square * 8 * 2 + 16, (square * 8 + 16) * int(kAppThemeStyles.size()),
                     QImage::Format_ARGB32_Premultiplied);
        sheet.fill(Qt::white);
        QPainter p(&sheet);
        int y = 0;
        for (AppThemeStyle style : kAppThemeStyles) {
            const QImage day =
                board(folder, set, style, BoardStyle::classic, false, square, kMiddle);
            const QImage night = board(folder, set, style, BoardStyle::blue, true, square, kMiddle);
            p.drawImage(0, y, day);
            p.drawImage(square * 8 + 16, y, night);
            day.save(out +
                     QStringLiteral("/pieces-%1-%2.png").arg(storageName(set), storageName(style)));
            night.save(out + QStringLiteral("/pieces-%1-%2-night.png")
                                 .arg(storageName(set), storageName(style)));
            y += square * 8 + 16;
        }
        p.end();
        sheet.save(out + QStringLiteral("/pieces-%1-styles.png").arg(storageName(set)));
        for (int size : {40, 64, 100})
            board(folder, set, AppThemeStyle::brevane, BoardStyle::blue, false, size, kStart)
                .save(out +
                      QStringLiteral("/pieces-%1-start-%2.png").arg(storageName(set)).arg(size));
    }
    return 0;
}
