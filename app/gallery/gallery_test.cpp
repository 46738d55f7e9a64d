// Renders the style sheet offscreen: one PNG per style (light, dark and night board stacked),
// and the building blocks, into <build>/gallery/. Fails on any QML warning.
#include "platform/reduced_motion.h"
#include "theme/app_theme_object.h"
#include "widgets/game_motion.h"

#include <QDir>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {

// Warnings and critical messages collected since the last init(); cleanup() fails the current test
// function when any are present.
QStringList g_warnings;
// The handler that was installed before initTestCase(). collectWarnings passes messages on to it,
// and cleanupTestCase() puts it back.
QtMessageHandler g_previous = nullptr;

// Records only warnings and critical messages, but passes every message on to the previous handler
// so the usual output still appears.
void collectWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg || type == QtCriticalMsg) g_warnings << message;
    if (g_previous) g_previous(type, context, message);
}

// A motion source that always asks for reduced motion, so items are grabbed in their final places
// rather than partway through an entrance.
class NoMotion : public ReducedMotion {
public:
    bool reduceMotion() const override { return true; }
};

} // namespace

class GalleryTest : public QObject {
    Q_OBJECT

    QQmlEngine m_engine;
    // Handed to GameMotion in initTestCase(). As a member it lives as long as the test object.
    NoMotion m_noMotion;

    // Creates the gallery QML file, puts it into a window sized to the item, waits for the window
    // to be exposed and grabs it. A null image means either creation failed (the component's error
    // text is added to the warnings) or the window was never exposed.
    QImage render(const QString& file) {
        QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/gallery/") + file));
        std::unique_ptr<QObject> object(component.create());
        if (!object) {
            g_warnings << component.errorString();
            return {};
        }
        auto* item = qobject_cast<QQuickItem*>(object.get());
        QQuickWindow window;
        window.resize(int(item->width()), int(item->height()));
        item->setParentItem(window.contentItem());
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) return {};
        QImage image = window.grabWindow();
        // The window was declared after the object, so it is destroyed first at the end of the
        // scope. Unparenting here detaches the item before that happens, and the unique_ptr
        // deletes the object afterwards.
        item->setParentItem(nullptr);
        return image;
    }

private slots:
    void initTestCase() {
        // Keeps the previous handler so collectWarnings can chain to it and cleanupTestCase() can
        // restore it.
        g_previous = qInstallMessageHandler(collectWarnings);
        m_engine.addImportPath(QStringLiteral("qrc:/"));
        GameMotion::instance()->setSource(&m_noMotion); // entrances in place for the picture
        // BREVANE_GALLERY_OUT is a preprocessor string; every sheet below is saved under it.
        QVERIFY(QDir().mkpath(QStringLiteral(BREVANE_GALLERY_OUT)));
    }

    void cleanupTestCase() { qInstallMessageHandler(g_previous); }

    // Each test function starts with an empty list, so a warning fails only the function that
    // raised it.
    void init() { g_warnings.clear(); }

    void cleanup() {
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(QLatin1Char('\n'))));
    }

    // Six styles on the blue board, plus the classic style on the classic board. That last row and
    // its file name carry "-greenboard".
    void styles_data() {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("board");
        for (const char* style :
             {"classic", "brevane", "midnightPro", "warmClub", "iceMinimal", "paperEditorial"})
            QTest::newRow(style) << style << "blue";
        QTest::newRow("classic-greenboard") << "classic"
                                            << "classic";
    }

    // The theme is one shared instance. Each row sets style, board, mode and night board before
    // rendering, so earlier rows leave nothing behind.
    void styles() {
        QFETCH(QString, style);
        QFETCH(QString, board);
        AppThemeObject* theme = AppThemeObject::instance();
        theme->setAppThemeStyle(style);
        theme->setBoardStyle(board);
        QList<QImage> rows;
        for (const auto& [mode, night] :
             {std::pair{"light", false}, std::pair{"dark", false}, std::pair{"dark", true}}) {
            theme->setThemeMode(QLatin1String(mode));
            theme->setNightBoard(night);
            const QImage image = render(QStringLiteral("StylePanel.qml"));
            QVERIFY(!image.isNull());
            // The panel is drawn in the theme's surface colour.
            QCOMPARE(image.pixelColor(2, 2).rgb(), theme->colors()->surface().rgb());
            rows << image;
        }
        // The rows are stacked with 4-pixel black gaps, and every row is taken to be as large as
        // the first. For 300-pixel rows they start at y = 0, 304 and 608, on a 908-pixel sheet.
        QImage sheet(rows[0].width(), rows[0].height() * 3 + 8, QImage::Format_ARGB32);
        sheet.fill(Qt::black);
        QPainter p(&sheet);
        for (int i = 0; i < rows.size(); ++i)
            p.drawImage(0, i * (rows[0].height() + 4), rows[i]);
        p.end();
        // For example, "classic" on the classic board gives style-classic-greenboard.png, while on
        // the blue board it gives style-classic.png.
        const QString name =
            style + (board == QLatin1String("classic") ? QStringLiteral("-greenboard") : QString());
        QVERIFY(sheet.save(QStringLiteral(BREVANE_GALLERY_OUT "/style-%1.png").arg(name)));
    }

    // The board view with a selection, targets, castling hints, a check, a premove, a mate and
    // the promotion chooser, in every style (light and dark stacked).
    void boardView_data() { styles_data(); }
    // Works like styles(), but with two rows (light and dark) and the night board off. The sheet
    // is therefore two row heights plus one 4-pixel gap.
    void boardView() {
        QFETCH(QString, style);
        QFETCH(QString, board);
        AppThemeObject* theme = AppThemeObject::instance();
        theme->setAppThemeStyle(style);
        theme->setBoardStyle(board);
        theme->setNightBoard(false);
        QList<QImage> rows;
        for (const char* mode : {"light", "dark"}) {
            theme->setThemeMode(QLatin1String(mode));
            const QImage image = render(QStringLiteral("BoardPanel.qml"));
            QVERIFY(!image.isNull());
            rows << image;
        }
        QImage sheet(rows[0].width(), rows[0].height() * 2 + 4, QImage::Format_ARGB32);
        sheet.fill(Qt::black);
        QPainter p(&sheet);
        for (int i = 0; i < rows.size(); ++i)
            p.drawImage(0, i * (rows[0].height() + 4), rows[i]);
        p.end();
        const QString name =
            style + (board == QLatin1String("classic") ? QStringLiteral("-greenboard") : QString());
        QVERIFY(sheet.save(QStringLiteral(BREVANE_GALLERY_OUT "/board-%1.png").arg(name)));
    }

    void blocks_data() {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("mode");
        QTest::newRow("brevane-dark") << "brevane"
                                      << "dark";
        QTest::newRow("warmClub-light") << "warmClub"
                                        << "light";
    }

    // The board style is not set here, so it keeps whatever value the previous test function left
    // on the shared theme.
    void blocks() {
        QFETCH(QString, style);
        QFETCH(QString, mode);
        AppThemeObject* theme = AppThemeObject::instance();
        theme->setAppThemeStyle(style);
        theme->setThemeMode(mode);
        theme->setNightBoard(false);
        const QImage image = render(QStringLiteral("BlocksPanel.qml"));
        QVERIFY(!image.isNull());
        QVERIFY(
            image.save(QStringLiteral(BREVANE_GALLERY_OUT "/blocks-%1-%2.png").arg(style, mode)));
    }
};

// QTEST_MAIN creates the application object the windows need and runs each private slot as a test
// function.
QTEST_MAIN(GalleryTest)
#include "gallery_test.moc"
