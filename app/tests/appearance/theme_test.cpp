/*
 * Tests the appearance layer. AppThemeObject turns an app style, board style, mode and night flag
 * into colours, fonts and a piece image prefix, which views read as Qt properties. It also follows
 * AppSettings once bound and emits one change per switch. Further slots check that the classic
 * style has no palette of its own and that storage names must match exactly. They also cover piece
 * colour filters, the piece sets, the caching piece image provider, the brand image provider and
 * the bundled fonts.
 */
#include "l10n/app_localizations.h"
#include "support/memory_secure_store.h"
#include "theme/app_fonts.h"
#include "theme/app_theme.h"
#include "theme/app_theme_object.h"
#include "theme/chess_piece_set.h"
#include "theme/piece_image_provider.h"
#include "widgets/app_icons.h"

#include <QFile>
#include <QFontDatabase>
#include <QRawFont>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTest>

namespace {

// QColor::fromRgb(QRgb) ignores the top byte, so the colour is always opaque.
QColor rgb(unsigned value) {
    return QColor::fromRgb(value);
}

// `value` at `opacity` of full alpha.
QColor at(unsigned value, int alpha) {
    // Alpha is given on the 0–255 scale: 85% → 217, 78% → 199, 68% → 173, 62% → 158, 55% → 140,
    // 45% → 115 (each rounded from × 255).
    QColor c = rgb(value);
    c.setAlpha(alpha);
    return c;
}

} // namespace

class ThemeTest : public QObject {
    Q_OBJECT

private slots:
    // Colours as views read them from the theme object, for the choices that matter.
    void themeColors_data() {
        // Each row sets all four theme choices and names one colour to read.
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("board");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("night");
        QTest::addColumn<QString>("role"); // "colors.<role>" or a board colour
        QTest::addColumn<QColor>("expected");

        // classic takes its shell from the board palette; the night flag only touches squares.
        QTest::newRow("classic/classic dark primary")
            << "classic"
            << "classic"
            << "dark" << false << "colors.primary" << rgb(0x81B64C);
        QTest::newRow("classic/classic dark surface")
            << "classic"
            << "classic"
            << "dark" << false << "colors.surface" << rgb(0x312E2B);
        QTest::newRow("classic/classic dark surfaceContainerHigh")
            << "classic"
            << "classic"
            << "dark" << false << "colors.surfaceContainerHigh" << rgb(0x45423D);
        // The same surface as the row without night: night changes squares only.
        QTest::newRow("classic/classic dark night surface unchanged")
            << "classic"
            << "classic"
            << "dark" << true << "colors.surface" << rgb(0x312E2B);
        QTest::newRow("classic/classic dark night light square")
            << "classic"
            << "classic"
            << "dark" << true << "lightSquare" << rgb(0x8A8A6E);
        QTest::newRow("classic/classic dark night dark square")
            << "classic"
            << "classic"
            << "dark" << true << "darkSquare" << rgb(0x4A6140);
        QTest::newRow("classic/blue light primaryContainer")
            << "classic"
            << "blue"
            << "light" << false << "colors.primaryContainer" << rgb(0xB8D4F0);
        // Row names give the percentage, and the alpha is 0.85 × 255 rounded to 217.
        QTest::newRow("classic/blue light surfaceContainerHigh at 85%")
            << "classic"
            << "blue"
            << "light" << false << "colors.surfaceContainerHigh" << at(0xEEF2F6, 217);
        // fromRgba takes 0xAARRGGBB, so 0x88 is alpha 136; in the next row 0x66 is alpha 102.
        QTest::newRow("classic/blue dark premove")
            << "classic"
            << "blue"
            << "dark" << false << "premoveSquare" << QColor::fromRgba(0x887A9DB8);
        QTest::newRow("classic/blue light previous move")
            << "classic"
            << "blue"
            << "light" << false << "previousMove" << QColor::fromRgba(0x662E6DB4);
        QTest::newRow("classic dark outlineVariant at 45%")
            << "classic"
            << "blue"
            << "dark" << false << "colors.outlineVariant" << at(0x5A7088, 115);

        // Named styles ignore the board style.
        QTest::newRow("midnightPro night light surface dimmed 35%")
            << "midnightPro"
            << "classic"
            << "light" << true << "colors.surface" << rgb(0x9E9FA2);
        // With night on, the selected square is more opaque: 199 here against 173 without night in
        // the next row.
        QTest::newRow("midnightPro night selected at 78%")
            << "midnightPro"
            << "blue"
            << "light" << true << "selectedSquare" << at(0x4A90D9, 199);
        QTest::newRow("midnightPro selected at 68%")
            << "midnightPro"
            << "blue"
            << "dark" << false << "selectedSquare" << at(0x4A90D9, 173);
        QTest::newRow("midnightPro night premove at 62%")
            << "midnightPro"
            << "blue"
            << "dark" << true << "premoveSquare" << at(0x4A90D9, 158);
        QTest::newRow("midnightPro night dark square dimmed")
            << "midnightPro"
            << "blue"
            << "dark" << true << "darkSquare" << rgb(0x101726);
        QTest::newRow("paperEditorial light primary")
            << "paperEditorial"
            << "blue"
            << "light" << false << "colors.primary" << rgb(0x161310);
        QTest::newRow("paperEditorial dark primary")
            << "paperEditorial"
            << "blue"
            << "dark" << false << "colors.primary" << rgb(0xF3EFE7);
        QTest::newRow("paperEditorial dark onPrimary")
            << "paperEditorial"
            << "blue"
            << "dark" << false << "colors.onPrimary" << rgb(0x161310);
        QTest::newRow("warmClub light outlineVariant at 55%")
            << "warmClub"
            << "blue"
            << "light" << false << "colors.outlineVariant" << at(0xD8C69A, 140);
        QTest::newRow("iceMinimal dark surfaceContainerHighest")
            << "iceMinimal"
            << "blue"
            << "dark" << false << "colors.surfaceContainerHighest" << rgb(0x1B2129);
        // The result is opaque, so the blend leaves no transparency.
        QTest::newRow("brevane light primaryContainer blended over surfaceHigh")
            << "brevane"
            << "blue"
            << "light" << false << "colors.primaryContainer" << rgb(0xF5D4C8);
        QTest::newRow("brevane light surfaceContainerLowest is surface")
            << "brevane"
            << "blue"
            << "light" << false << "colors.surfaceContainerLowest" << rgb(0xF4F1EA);
        // The check colour stays the same here in dark mode with night on.
        QTest::newRow("brevane check is fixed") << "brevane"
                                                << "blue"
                                                << "dark" << true << "checkSquare" << rgb(0xDC2626);
        QTest::newRow("classic checkmate is fixed")
            << "classic"
            << "classic"
            << "light" << false << "checkmateSquare" << rgb(0xFF9800);
    }

    // All four setters run before the colour is read, so the result reflects the full combination.
    void themeColors() {
        QFETCH(QString, style);
        QFETCH(QString, board);
        QFETCH(QString, mode);
        QFETCH(bool, night);
        QFETCH(QString, role);
        QFETCH(QColor, expected);

        AppThemeObject theme(nullptr);
        theme.setAppThemeStyle(style);
        theme.setBoardStyle(board);
        theme.setThemeMode(mode);
        theme.setNightBoard(night);
        // Roles starting with "colors." are read from the colors() object after mid(7) strips that
        // seven-character prefix. Others are read from the theme object itself. An unknown name
        // yields an invalid QColor.
        const QColor actual = role.startsWith(QLatin1String("colors."))
                                  ? theme.colors()->property(role.mid(7).toLatin1()).value<QColor>()
                                  : theme.property(role.toLatin1()).value<QColor>();
        QVERIFY2(actual.isValid(), qPrintable(role));
        // Compared as #AARRGGBB text so alpha counts and a failure shows both values readably.
        QCOMPARE(actual.name(QColor::HexArgb), expected.name(QColor::HexArgb));
    }

    // A switch of any choice reaches views as one change carrying the new values.
    void switchesAtOnce() {
        // Set before the counter is connected so this switch is not counted.
        AppThemeObject theme(nullptr);
        theme.setThemeMode(QStringLiteral("light"));
        int changes = 0;
        connect(&theme, &AppThemeObject::changed, &theme, [&] { ++changes; });
        theme.setAppThemeStyle(QStringLiteral("warmClub"));
        // A style switch changes colours, fonts and the piece prefix, yet views see a single
        // changed signal.
        QCOMPARE(changes, 1);
        QCOMPARE(theme.bodyFontFamily(), QStringLiteral("Manrope"));
        QCOMPARE(theme.displayLarge()->font().family(), QStringLiteral("Fraunces"));
        QVERIFY(theme.displayLarge()->font().italic());
        // The prefix carries piece style, app style and night flag (0 here) in that order,
        // matching the provider's ids.
        QCOMPARE(theme.piecePrefix(), QStringLiteral("image://pieces/brevane/warmClub/0/"));
        // Only storage names are accepted; a display label changes nothing and emits nothing.
        theme.setAppThemeStyle(QStringLiteral("Warm Club")); // not a storage name
        QCOMPARE(changes, 1);
        theme.setAppThemeStyle(QStringLiteral("classic"));
        // Classic uses Georgia with Roboto as fallback, and it is not italic.
        QCOMPARE(theme.displayLarge()->font().families(),
                 (QStringList{QStringLiteral("Georgia"), QStringLiteral("Roboto")}));
        QCOMPARE(theme.bodyMedium()->font().family(), QStringLiteral("Roboto"));
        QVERIFY(!theme.displayLarge()->font().italic());
    }

    // Bound to the settings, the theme and the language follow them; other settings do not
    // disturb the views.
    void followsSettings() {
        // An in-memory store, so settings start at their defaults.
        MemorySecureStore store;
        AppSettings settings{SecureSettingsStorage(&store)};
        AppThemeObject theme(nullptr);
        AppLocalizations localizations(nullptr);
        localizations.setSystemLanguages({QStringLiteral("en-US")});
        theme.bindSettings(&settings);
        localizations.bindSettings(&settings);
        // Default settings give the brevane style in dark mode.
        QCOMPARE(theme.appThemeStyle(), QStringLiteral("brevane"));
        QVERIFY(theme.dark());

        QSignalSpy changes(&theme, &AppThemeObject::changed);
        settings.setAppThemeStyle(AppThemeStyle::paperEditorial);
        QCOMPARE(changes.size(), 1);
        // Same value as the paperEditorial dark primary row in themeColors.
        QCOMPARE(theme.colors()->primary(), rgb(0xF3EFE7));
        settings.setThemeMode(ThemeMode::light);
        QCOMPARE(theme.colors()->primary(), rgb(0x161310));
        // An unrelated setting leaves the count at 2: the style change and the mode change.
        settings.setBotLevel(5);
        QCOMPARE(changes.size(), 2);

        settings.setLocale(QStringLiteral("tr"));
        QVERIFY(localizations.turkish());
        // An unsupported language falls back to English.
        settings.setLocale(QStringLiteral("de"));
        QCOMPARE(localizations.localeName(), QStringLiteral("en"));
    }

    void classicHasNoPalette() {
        // The message text is compared in full, including the em dash.
        const QString message = QString::fromUtf8(
            "AppThemeStyle.classic has no palette — callers must check appThemeStyle != "
            "AppThemeStyle.classic before reaching AppThemePalette.");
        try {
            AppThemePalette::surface(AppThemeStyle::classic, Brightness::light);
            QFAIL("classic palette did not throw");
        } catch (const UnsupportedError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
        QVERIFY_THROWS_EXCEPTION(UnsupportedError,
                                 AppThemePalette::bodyFontFamily(AppThemeStyle::classic));
        QVERIFY_THROWS_EXCEPTION(
            UnsupportedError, AppTheme::forStyle(AppThemeStyle::classic, Brightness::dark, false));
        // resolve() chooses the board palette for classic and never reaches AppThemePalette.
        const AppTheme theme =
            AppTheme::resolve({AppThemeStyle::classic, BoardStyle::blue}, Brightness::light);
        QCOMPARE(theme.colors.primary, rgb(0x2E6DB4));
    }

    // Matching is exact: case, display labels, empty text and trailing spaces all give no style
    // (−1).
    void fromStorage_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected"); // -1: none
        QTest::newRow("classic") << "classic" << int(AppThemeStyle::classic);
        QTest::newRow("Classic capital") << "Classic" << -1;
        QTest::newRow("midnightPro") << "midnightPro" << int(AppThemeStyle::midnightPro);
        QTest::newRow("midnightpro lower") << "midnightpro" << -1;
        QTest::newRow("label is not a name") << "Paper Editorial" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("trailing space") << "brevane " << -1;
    }

    void fromStorage() {
        QFETCH(QString, text);
        QFETCH(int, expected);
        const auto style = AppThemeStyles::fromStorage(text);
        // fromStorage returns an optional, which is mapped to −1 when empty.
        QCOMPARE(style ? int(*style) : -1, expected);
    }

    // Colours of the artwork through each style's filter.
    void pieceFilter_data() {
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("night");
        QTest::addColumn<QColor>("artwork");
        QTest::addColumn<QColor>("expected");
        // Brevane passes colours through unchanged by day. Night and the other styles shift them:
        // for example, white becomes 0xB8C2CC with night on.
        QTest::newRow("brevane black unfiltered")
            << "brevane" << false << rgb(0x000000) << rgb(0x000000);
        QTest::newRow("brevane grey unfiltered")
            << "brevane" << false << rgb(0x808080) << rgb(0x808080);
        QTest::newRow("brevane night modulates")
            << "brevane" << true << rgb(0xFFFFFF) << rgb(0xB8C2CC);
        QTest::newRow("classic night modulates grey")
            << "classic" << true << rgb(0x808080) << rgb(0x5C6166);
        // With the floor formula, black (c = 0) becomes the floor itself.
        QTest::newRow("warmClub black becomes floor")
            << "warmClub" << false << rgb(0x000000) << rgb(0x463A2C);
        // White is lifted by the floor too: c × tint × (1 − floor) + floor.
        QTest::newRow("warmClub white near the tint")
            << "warmClub" << false << rgb(0xFFFFFF) << rgb(0xF7ECD1);
        // Night scales the floor down, so black becomes darker than the day floor 0x463A2C.
        QTest::newRow("warmClub night black is floor times night")
            << "warmClub" << true << rgb(0x000000) << rgb(0x332C23);
        // The filter changes colour only; alpha 90 stays 90.
        QTest::newRow("midnightPro keeps alpha")
            << "midnightPro" << false << at(0x000000, 90) << at(0x5C6884, 90);
        QTest::newRow("iceMinimal mid grey")
            << "iceMinimal" << false << rgb(0x808080) << rgb(0x83888F);
    }

    void pieceFilter() {
        QFETCH(QString, style);
        QFETCH(bool, night);
        QFETCH(QColor, artwork);
        QFETCH(QColor, expected);
        // Dereferenced directly; every row uses a valid storage name.
        const auto filter = PieceColorFilter::forStyle(*AppThemeStyles::fromStorage(style), night);
        QCOMPARE(filter.apply(artwork).name(QColor::HexArgb), expected.name(QColor::HexArgb));

        // The same through a premultiplied image, as the board draws it.
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setPixelColor(0, 0, artwork);
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
        filter.apply(image);
        const QColor drawn = image.convertToFormat(QImage::Format_ARGB32).pixelColor(0, 0);
        QCOMPARE(drawn.alpha(), expected.alpha());
        // Premultiplied storage loses a little precision at low alpha.
        const int tolerance = expected.alpha() == 255 ? 1 : 4;
        QVERIFY2(std::abs(drawn.red() - expected.red()) <= tolerance &&
                     std::abs(drawn.green() - expected.green()) <= tolerance &&
                     std::abs(drawn.blue() - expected.blue()) <= tolerance,
                 qPrintable(drawn.name(QColor::HexArgb)));
    }

    void pieceSets_data() {
        QTest::addColumn<int>("pieceStyle");
        // Stored as int because the enum is not registered as a metatype here.
        QTest::newRow("brevane") << int(PieceStyle::brevane);
        QTest::newRow("classic (Mono)") << int(PieceStyle::classic);
    }

    // Every piece of both sets is a valid drawing in the program's resources.
    void pieceSets() {
        QFETCH(int, pieceStyle);
        // The app style and night flag passed here do not affect the file names checked below.
        const auto set =
            ChessPieceSet::forStyle(PieceStyle(pieceStyle), AppThemeStyle::warmClub, false);
        // Twelve files means six kinds in two colours. Lower-case letters are black, so 'n' maps
        // to bn.svg and 'K' to wk.svg.
        QCOMPARE(set.files.size(), 12);
        QCOMPARE(set.files.value(QLatin1Char('n')), set.directory + QStringLiteral("bn.svg"));
        QCOMPARE(set.files.value(QLatin1Char('K')), set.directory + QStringLiteral("wk.svg"));
        for (const QString& file : set.files) {
            QSvgRenderer renderer(ChessPieceSet::resourcePath(file));
            QVERIFY2(renderer.isValid(), qPrintable(file));
        }
        // An unknown letter gives an empty code.
        QCOMPARE(ChessPieceSet::codeFor(QLatin1Char('x')), QString());
    }

    // A full board in one style, then in every other style and night: the SVG files are parsed
    // once and each piece is rasterised once per size.
    void pieceProviderCaches() {
        PieceImageProvider provider;
        // The 32 letters cover all 12 piece codes.
        const QString board = QStringLiteral("rnbqkbnrppppppppPPPPPPPPRNBQKBNR");
        // Every style, both night values and every letter are requested at size 64.
        for (AppThemeStyle style : kAppThemeStyles) {
            for (bool night : {false, true}) {
                for (QChar letter : board) {
                    const QImage image = provider.piece(PieceStyle::brevane, style, night,
                                                        ChessPieceSet::codeFor(letter), 64);
                    QCOMPARE(image.size(), QSize(64, 64));
                }
            }
        }
        // Only 12 parses and 12 rasterisations across all those requests. So both depend only on
        // code and size, and style and night do not cause new ones.
        QCOMPARE(provider.svgParses(), 12);
        QCOMPARE(provider.rasterisations(), 12);
        // A new size forces one more rasterisation.
        provider.piece(PieceStyle::brevane, AppThemeStyle::brevane, false, QStringLiteral("wk"),
                       80);
        QCOMPARE(provider.rasterisations(), 13);

        QSize size;
        // An unknown style, an unknown piece code and a path each give a null image. A valid id is
        // drawn at the requested 48×48.
        QVERIFY(provider.requestImage(QStringLiteral("brevane/nope/0/wk"), &size, {}).isNull());
        QVERIFY(provider.requestImage(QStringLiteral("brevane/brevane/0/wz"), &size, {}).isNull());
        QVERIFY(provider.requestImage(QStringLiteral("../../etc"), &size, {}).isNull());
        QCOMPARE(provider.requestImage(QStringLiteral("classic/iceMinimal/1/bq"), &size, {48, 48})
                     .size(),
                 QSize(48, 48));
    }

    // The brand's pictures at the size asked for (a zero side follows the picture's aspect);
    // unknown names, paths included, give nothing.
    void brandPictures_data() {
        // The mascot asked for with height 264 alone comes back 264×264. With no size it comes
        // back at 640×640.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("mark in the rail") << "mark" << QSize(36, 36) << QSize(36, 36);
        QTest::newRow("mark on the splash, 2x") << "mark" << QSize(224, 224) << QSize(224, 224);
        QTest::newRow("mascot, height only") << "mascot" << QSize(0, 264) << QSize(264, 264);
        QTest::newRow("mascot, no size") << "mascot" << QSize() << QSize(640, 640);
        QTest::newRow("bot avatar") << "bot-avatar" << QSize(104, 104) << QSize(104, 104);
        QTest::newRow("unknown") << "nope" << QSize(36, 36) << QSize();
        QTest::newRow("a path") << "../brand/mascot" << QSize(36, 36) << QSize();
    }
    void brandPictures() {
        QFETCH(QString, id);
        QFETCH(QSize, requested);
        QFETCH(QSize, expected);
        BrandImageProvider provider;
        QSize size;
        const QImage image = provider.requestImage(id, &size, requested);
        // A null image has size 0×0, and the size out-parameter must match what was returned.
        QCOMPARE(image.size(), expected.isValid() ? expected : QSize(0, 0));
        QCOMPARE(size, image.size());
        // An opaque centre pixel shows a picture was drawn, not an empty image of the right size.
        if (expected.isValid()) // drawn, not blank: the centre is opaque
            QCOMPARE(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255);
    }

    // Reading a brand photo loads the JPEG plug-in only, not every image plug-in (ten of them,
    // with their libraries) to ask which one reads it.
    void brandPhotoLoadsOnlyItsPlugin() {
        // /proc/self/maps lists the libraries mapped into this process; the slot is skipped where
        // it does not exist.
        BrandImageProvider provider;
        QVERIFY(!provider.requestImage(QStringLiteral("mascot"), nullptr, QSize(64, 64)).isNull());
        QFile maps(QStringLiteral("/proc/self/maps"));
        if (!maps.open(QIODevice::ReadOnly)) QSKIP("no /proc/self/maps here");
        QStringList loaded;
        // Each line mentioning the imageformats directory yields its file name after the last
        // slash. Duplicates are removed because one library appears on several mapped lines.
        for (const QByteArray& line : maps.readAll().split('\n'))
            if (line.contains("/imageformats/"))
                loaded << QString::fromLatin1(line.mid(line.lastIndexOf('/') + 1));
        loaded.removeDuplicates();
        QCOMPARE(loaded, QStringList{QStringLiteral("libqjpeg.so")});
    }

    // Each bundled face loads and covers the Turkish letters.
    void bundledFonts() {
        // ensureLoaded returns the family names it registered.
        const QStringList families = AppFonts::ensureLoaded();
        for (const char* family : {"Inter", "Manrope", "Roboto", "Space Grotesk", "Fraunces"})
            QVERIFY2(families.contains(QLatin1String(family)), family);
        const QStringList files = AppFonts::bundledFiles();
        // Fourteen bundled files are expected.
        QCOMPARE(files.size(), 14);
        // Turkish letters plus the ellipsis and em dash used in the texts.
        const QString turkish = QString::fromUtf8("çğıİöşüÇĞÖŞÜ…—");
        for (const QString& file : files) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // Each file is loaded on its own at pixel size 16, so no face can borrow glyphs from
            // another.
            const QRawFont font(f.readAll(), 16);
            QVERIFY2(font.isValid(), qPrintable(file));
            for (QChar c : turkish)
                QVERIFY2(font.supportsCharacter(c), qPrintable(file + QStringLiteral(": ") + c));
        }
    }
};

QTEST_MAIN(ThemeTest)
#include "theme_test.moc"
