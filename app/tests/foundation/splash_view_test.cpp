/*
 * Loads the splash screen into a 480×640 window once for each language and walks the visible item
 * tree, collecting the text of each text item. It compares those texts, in tree order, with the
 * expected list, saves a screenshot and fails if QML reported any warning.
 */
#include "l10n/app_localizations.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <functional>

// The splash as the player sees it, in both languages. A picture of each goes to
// <build>/app/tests/foundation/screenshots for review.
class SplashViewTest : public QObject {
    Q_OBJECT
private slots:
    // The expected texts are listed in the order a depth-first walk of the item tree finds them,
    // not in any order on screen.
    void showsItsTextsInTheActiveLanguage_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("en") << "en"
                            << QStringList{"Brevane", "Play chess online", "Loading Brevane…"};
        QTest::newRow("tr") << "tr"
                            << QStringList{"Brevane", "Çevrimiçi satranç oyna",
                                           "Brevane yükleniyor…"};
    }

    void showsItsTextsInTheActiveLanguage() {
        QFETCH(QString, locale);
        QFETCH(QStringList, texts);
        // The locale is set before the engine is created, so the QML loaded below sees the chosen
        // language from its first binding.
        AppLocalizations::instance()->setSettingsLocale(locale);

        QQmlApplicationEngine engine;
        QList<QQmlError> warnings;
        connect(&engine, &QQmlEngine::warnings, this,
                [&warnings](const QList<QQmlError>& list) { warnings += list; });
        // The Brevane module imported in the inline QML is looked up in the resource file system.
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.loadData(R"(
            import QtQuick
            import QtQuick.Controls
            import Brevane
            ApplicationWindow {
                width: 480; height: 640; visible: true
                color: Theme.colors.surface
                SplashScreen { anchors.fill: parent }
            })");
        QCOMPARE(engine.rootObjects().size(), 1);
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        QVERIFY(QTest::qWaitForWindowExposed(window));

        QStringList shown;
        // The walk is a std::function rather than a plain lambda because it calls itself for each
        // child.
        std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
            // A hidden item ends the walk for its whole subtree, so texts under a hidden parent
            // are not collected.
            if (!item->isVisible()) return;
            // inherits() also matches subclasses of the Text type, such as the Controls Label.
            if (item->inherits("QQuickText")) shown.append(item->property("text").toString());
            for (QQuickItem* child : item->childItems())
                collect(child);
        };
        collect(window->contentItem());
        QCOMPARE(shown, texts);

        // The path is relative to the working directory, which is created if needed.
        QDir().mkpath(QStringLiteral("screenshots"));
        window->grabWindow().save(QStringLiteral("screenshots/splash-%1.png").arg(locale));
        // Warnings are checked after the screenshot is saved, so a picture exists even when the
        // test fails; the message shows the first warning, or is empty when there is none.
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.value(0).toString()));
    }
};

QTEST_MAIN(SplashViewTest)
#include "splash_view_test.moc"
