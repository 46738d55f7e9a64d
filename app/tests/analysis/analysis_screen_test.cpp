// The analysis screen in a window: rendered at the three layout sizes in two styles and both
// languages (PNGs in <build>/app/tests/analysis/screenshots), and reached the way a player
// without a mouse reaches it: by the keyboard and by the names a screen reader announces.
#include "features/analysis/analysis_board.h"
#include "gamescreen/screen_window.h"
#include "l10n/app_localizations.h"
#include "theme/app_theme_object.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QTest>

namespace {

const QString kHangingQueen =
    QStringLiteral("[White \"Ada\"]\n[Black \"Bo\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. c3 Qg5 "
                   "5. Nxg5 1-0\n");

} // namespace

class AnalysisScreenTest : public QObject {
    Q_OBJECT

    QQmlApplicationEngine* engine = nullptr;
    QQuickWindow* window = nullptr;
    AnalysisBoard* board = nullptr;
    QList<QQmlError> warnings;

    void open(int width, int height, const QString& text) {
        engine = new QQmlApplicationEngine(this);
        connect(engine, &QQmlEngine::warnings,
                [this](const QList<QQmlError>& list) { warnings += list; });
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->setInitialProperties({{"text", text}});
        engine->loadData(QStringLiteral(R"(
            import QtQuick
            import QtQuick.Controls
            import Brevane
            ApplicationWindow {
                property string text
                width: %1; height: %2; visible: true
                color: Theme.colors.surface
                AnalysisScreen { anchors.fill: parent; initialText: text }
            })")
                             .arg(width)
                             .arg(height)
                             .toUtf8());
        window = qobject_cast<QQuickWindow*>(engine->rootObjects().value(0));
        board =
            window ? window->findChild<AnalysisBoard*>(QStringLiteral("analysisBoard")) : nullptr;
    }

private slots:
    void initTestCase() {
        QAccessible::setActive(true);
        QDir().mkpath(QStringLiteral("screenshots"));
    }

    void cleanup() {
        AppThemeObject::instance()->setAppThemeStyle(QStringLiteral("brevane"));
        AppLocalizations::instance()->setSettingsLocale(QStringLiteral("en"));
        delete engine; // the screen, its board and the engine's search go with it
        engine = nullptr;
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.value(0).toString()));
        warnings.clear();
    }

    void rendersEveryLayout_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("locale");
        for (const auto& [w, h] : {std::pair{1280, 800}, {900, 700}, {420, 860}})
            for (const QString style : {"brevane", "paperEditorial"})
                for (const QString locale : {"en", "tr"})
                    QTest::addRow("%dx%d-%s-%s", w, h, qPrintable(style), qPrintable(locale))
                        << w << h << style << locale;
    }
    // The game analysed, shown after the blunder: the arrow on the refutation, the mark in the
    // list, the bar and the graph.
    void rendersEveryLayout() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, style);
        QFETCH(QString, locale);
        AppThemeObject::instance()->setAppThemeStyle(style);
        AppLocalizations::instance()->setSettingsLocale(locale);
        open(width, height, kHangingQueen);
        QVERIFY(window && board);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY_WITH_TIMEOUT(!board->analysing(), 120'000);
        board->goTo(8);
        QTest::qWait(300); // the bar's slide
        QVERIFY(window->grabWindow().save(QStringLiteral("screenshots/analysis-%1x%2-%3-%4.png")
                                              .arg(width)
                                              .arg(height)
                                              .arg(style, locale)));
    }

    // The moves by keyboard alone: ←/→ one ply, Home/End; the marked blunder by its name.
    void stepsThroughTheGameByKeyboardAndByName() {
        open(1280, 800, kHangingQueen);
        QVERIFY(window && board);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(board->length(), 9);
        QTest::keyClick(window, Qt::Key_End);
        QCOMPARE(board->ply(), 9);
        QTest::keyClick(window, Qt::Key_Left);
        QTest::keyClick(window, Qt::Key_Left);
        QCOMPARE(board->ply(), 7);
        QTest::keyClick(window, Qt::Key_Home);
        QCOMPARE(board->ply(), 0);
        QTest::keyClick(window, Qt::Key_Right);
        QCOMPARE(board->ply(), 1);
        QVERIFY(screen::press(window, QStringLiteral("Next move")));
        QCOMPARE(board->ply(), 2);

        QTRY_VERIFY_WITH_TIMEOUT(!board->analysing(), 120'000);
        QVERIFY(screen::press(window, QStringLiteral("4... Queen g5, blunder, best was "), true));
        QCOMPARE(board->ply(), 8);
        QVERIFY(screen::press(window, QStringLiteral("Flip board")));
        QVERIFY(board->flipped());
    }

    // A broken text pasted into the field: the reason and its line appear under it, by name too.
    void showsWhyATextCannotBeRead() {
        open(420, 860, {});
        QVERIFY(window && board);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QQuickItem* field = screen::named(window, QStringLiteral("analysisText"));
        QVERIFY(field);
        field->setProperty("text", QStringLiteral("1. e4 e5\n2. Ke2 Ke7 3. Kxe7 *"));
        QVERIFY(screen::press(window, QStringLiteral("Analyse")));
        QQuickItem* error = screen::named(window, QStringLiteral("analysisError"));
        QVERIFY(error);
        QCOMPARE(error->property("text").toString(), QStringLiteral("Line 2: illegal move Kxe7"));
        QCOMPARE(board->length(), 0);
    }
};

QTEST_MAIN(AnalysisScreenTest)
#include "analysis_screen_test.moc"
