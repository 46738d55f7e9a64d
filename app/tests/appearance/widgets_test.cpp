/*
 * Tests the animated QML widgets and the motion setting they follow. It covers the staggered
 * Entrance timing under a hand-stepped animation clock, and reduced motion applied before creation
 * or while entrances wait. It also covers the desktop enable-animations key read through
 * gsettings, and Pressable's hover and press scaling. One FixedReducedMotion member is installed
 * as the source of the GameMotion singleton for the whole run. It is switched back to full motion
 * before each test, so a test that wants reduced motion sets it itself.
 */
#include "platform/reduced_motion.h"
#include "support/fixed_reduced_motion.h"
#include "widgets/game_motion.h"

#include <QAnimationDriver>
#include <QElapsedTimer>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlListReference>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Animation time that moves only when the test says so.
class ManualAnimationDriver : public QAnimationDriver {
public:
    // Qt asks the installed driver for the current animation time, so animations see only the time
    // added by step and never the wall clock.
    qint64 elapsed() const override { return m_now; }
    void step(int ms) {
        m_now += ms;
        // advance() makes every animation registered with the driver update to the new elapsed()
        // value, so each step is one frame.
        advance();
    }

private:
    // Starts at zero for each driver, so times measured in a test count from the moment that
    // test's driver was created.
    qint64 m_now = 0;
};

// Four Entrance items with indices 0 to 3, each wrapping a small rectangle. The entrances list
// property lets C++ read them back in index order.
const char* kEntrances = R"(
import QtQuick
import Brevane
Item {
    width: 200; height: 400
    property list<Item> entrances: [e0, e1, e2, e3]
    Entrance { id: e0; index: 0; Rectangle { width: 10; height: 10 } }
    Entrance { id: e1; index: 1; Rectangle { width: 10; height: 10 } }
    Entrance { id: e2; index: 2; Rectangle { width: 10; height: 10 } }
    Entrance { id: e3; index: 3; Rectangle { width: 10; height: 10 } }
}
)";

} // namespace

class WidgetsTest : public QObject {
    Q_OBJECT

    FixedReducedMotion m_motion;

    // The component is given a made-up URL so relative lookups and error messages have a name. On
    // failure it returns null after printing the compile errors, so a following QVERIFY(root)
    // fails with the cause in the log. The caller owns the created object.
    std::unique_ptr<QObject> create(QQmlEngine& engine, const char* qml) {
        QQmlComponent component(&engine);
        component.setData(qml, QUrl(QStringLiteral("test.qml")));
        std::unique_ptr<QObject> object(component.create());
        if (!object) qWarning().noquote() << component.errorString();
        return object;
    }

    // Reads the QML list property by name. An element that is not a QQuickItem becomes a null
    // entry, which the size check and later property reads would expose.
    static QList<QQuickItem*> entrances(QObject* root) {
        QList<QQuickItem*> items;
        const QQmlListReference list(root, "entrances");
        for (qsizetype i = 0; i < list.count(); ++i)
            items << qobject_cast<QQuickItem*>(list.at(i));
        return items;
    }

private slots:
    // Set once for the run; m_motion is a member, so it outlives every test that reads it through
    // the singleton.
    void initTestCase() { GameMotion::instance()->setSource(&m_motion); }

    // Every test starts with full motion, so a test that switched reduced motion on cannot leak it
    // into the next.
    void init() { m_motion.set(false); }

    // Four entrances start 0, 70, 140 and 210 ms after creation and each takes 420 ms.
    void entranceStagger() {
        // Installed before the engine builds the scene, so the entrance animations run on this
        // manual clock from the start.
        ManualAnimationDriver driver;
        driver.install();
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        auto root = create(engine, kEntrances);
        QVERIFY(root);
        const auto items = entrances(root.get());
        QCOMPARE(items.size(), 4);
        // -1 means the event has not been seen yet; each slot is written only once, at the first
        // sample that shows it.
        QList<int> started(4, -1), finished(4, -1);
        // Samples every 5 ms, so the checks below allow up to two steps (10 ms) of lateness for
        // queued registration and sampling.
        const int step = 5;
        // 200 steps reach 1000 ms, well past the last entrance's end at 210 + 420 = 630 ms.
        for (int t = step; t <= 1000; t += step) {
            QCoreApplication::processEvents(); // animations register with the timer queued
            driver.step(step);
            for (int i = 0; i < 4; ++i) {
                const double p = items[i]->property("progress").toDouble();
                if (started[i] < 0 && p > 0) started[i] = t;
                if (finished[i] < 0 && p >= 1) finished[i] = t;
            }
        }
        // Uninstalled before the checks, because a failing QVERIFY returns at once and would
        // otherwise leave the driver installed.
        driver.uninstall();
        for (int i = 0; i < 4; ++i) {
            // For example, entrance 2 starts at 140 ms: it must first show progress in (140, 150]
            // and reach 1 between 560 and 570 ms.
            const int start = i * 70;
            QVERIFY2(
                started[i] > start && started[i] <= start + 2 * step,
                qPrintable(QStringLiteral("entrance %1 started at %2").arg(i).arg(started[i])));
            QVERIFY2(
                finished[i] >= start + 420 && finished[i] <= start + 420 + 2 * step,
                qPrintable(QStringLiteral("entrance %1 finished at %2").arg(i).arg(finished[i])));
        }
        // After its entrance the first entrance's content item is fully opaque.
        QCOMPARE(items[0]->childItems().first()->opacity(), 1.0);
    }

    // With reduced motion the content is in place and opaque at once, before any frame.
    void entranceReducedMotion() {
        // Set before the scene exists, so the entrances are built under reduced motion and never
        // need a frame.
        m_motion.set(true);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        auto root = create(engine, kEntrances);
        QVERIFY(root);
        for (QQuickItem* item : entrances(root.get())) {
            QCOMPARE(item->property("progress").toDouble(), 1.0);
            QQuickItem* holder = item->childItems().first();
            QCOMPARE(holder->opacity(), 1.0);
            // The content mapped to the entrance's origin sits at (0, 0), so no entrance offset
            // remains.
            QCOMPARE(holder->mapToItem(item, QPointF(0, 0)), QPointF(0, 0));
        }
    }

    // Reduced motion turned on while entrances wait finishes them at once.
    void entranceReducedMotionLater() {
        ManualAnimationDriver driver;
        driver.install();
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        auto root = create(engine, kEntrances);
        QVERIFY(root);
        // Two event-loop passes let the queued animation registrations reach the manual driver
        // before time moves.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        driver.step(10);
        const auto items = entrances(root.get());
        // Entrance 3 starts at 210 ms, so after 10 ms it is still waiting at zero progress.
        QCOMPARE(items[3]->property("progress").toDouble(), 0.0);
        // No driver step follows: switching reduced motion must finish every entrance, waiting or
        // running, by itself.
        m_motion.set(true);
        for (QQuickItem* item : items)
            QCOMPARE(item->property("progress").toDouble(), 1.0);
        driver.uninstall();
    }

    // The desktop's enable-animations setting, read through the real gsettings tool over a
    // private key-file settings store, and followed when it changes.
    void desktopReducedMotion() {
        // Skips rather than fails where the tool is absent, since the test drives the real
        // settings store.
        if (QStandardPaths::findExecutable(QStringLiteral("gsettings")).isEmpty())
            QSKIP("gsettings is not installed");
        QTemporaryDir config;
        QVERIFY(config.isValid());
        // The keyfile backend with a temporary XDG_CONFIG_HOME keeps every write inside the
        // temporary directory. The variables reach the gsettings child processes and this process
        // alike.
        qputenv("GSETTINGS_BACKEND", "keyfile");
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        // Returns the exit code of one gsettings set call, 0 on success.
        auto animations = [](const char* value) {
            return QProcess::execute(QStringLiteral("gsettings"),
                                     {QStringLiteral("set"),
                                      QStringLiteral("org.gnome.desktop.interface"),
                                      QStringLiteral("enable-animations"), QLatin1String(value)});
        };
        // The first write doubles as a probe: a non-zero exit means the schema is unavailable, so
        // the test is skipped.
        if (animations("false") != 0) QSKIP("the desktop interface schema is not installed");

        auto desktop = makeDesktopReducedMotion();
        // A GameMotion built directly on the desktop source, independent of the singleton and its
        // fixed source.
        GameMotion motion(desktop.get(), nullptr);
        // Waits up to 10 s for the false value to be picked up. Under reduced motion a requested
        // 420 ms duration becomes 0.
        QTRY_VERIFY_WITH_TIMEOUT(motion.reduceMotion(), 10000);
        QCOMPARE(motion.duration(420), 0);

        // The change monitor starts on its own time: set the value until it is seen.
        QElapsedTimer waited;
        waited.start();
        // Writes true again every 200 ms for up to 10 s, because a single write made before the
        // monitor starts could go unseen.
        while (motion.reduceMotion() && waited.elapsed() < 10000) {
            QCOMPARE(animations("true"), 0);
            QTest::qWait(200);
        }
        QVERIFY(!motion.reduceMotion());
        // With animations enabled the requested duration passes through unchanged.
        QCOMPARE(motion.duration(420), 420);
    }

    // Releasing at (50, 50) inside the 100×100 pressable gives one tap and leaves the hover scale
    // 1.015. Releasing at (180, 180) is outside it: no tap, no hover, scale 1.0.
    void pressable_data() {
        QTest::addColumn<QPoint>("releaseAt");
        QTest::addColumn<int>("taps");
        QTest::addColumn<double>("restingScale");
        QTest::newRow("release inside taps") << QPoint(50, 50) << 1 << 1.015;
        QTest::newRow("slide off and release cancels") << QPoint(180, 180) << 0 << 1.0;
    }

    // A press shrinks the content; sliding off clears it without a tap.
    void pressable() {
        QFETCH(QPoint, releaseAt);
        QFETCH(int, taps);
        QFETCH(double, restingScale);
        m_motion.set(true); // no scale animation: the values are final at once

        // The window is the same 200×200 as the QML root, so window coordinates equal root
        // coordinates.
        QQuickWindow window;
        window.resize(200, 200);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        auto root = create(engine, R"(
import QtQuick
import Brevane
Item {
    width: 200; height: 200
    Pressable {
        objectName: "pressable"
        width: 100; height: 100
        Rectangle { anchors.fill: parent; color: "tomato" }
    }
}
)");
        QVERIFY(root);
        auto* rootItem = qobject_cast<QQuickItem*>(root.get());
        // The created root is not a window itself; it is shown by parenting it to the window's
        // content item.
        rootItem->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* pressable = rootItem->findChild<QQuickItem*>(QStringLiteral("pressable"));
        QVERIFY(pressable);
        // The first child is the holder whose scale the pressable changes; the test reads scale
        // there, not on the pressable.
        QQuickItem* holder = pressable->childItems().first();
        QSignalSpy tapped(pressable, SIGNAL(tapped()));

        // Hover comes first, so the scale is checked going from 1.015 (hovered) to 0.97 (pressed).
        QTest::mouseMove(&window, QPoint(50, 50));
        QTRY_VERIFY(pressable->property("hovered").toBool());
        QCOMPARE(holder->scale(), 1.015);
        QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(50, 50));
        QVERIFY(pressable->property("pressed").toBool());
        QCOMPARE(holder->scale(), 0.97);

        // Moving before releasing makes the release land at releaseAt, which for the cancel row is
        // off the item.
        QTest::mouseMove(&window, releaseAt);
        QTest::mouseRelease(&window, Qt::LeftButton, {}, releaseAt);
        QVERIFY(!pressable->property("pressed").toBool());
        QCOMPARE(holder->scale(), restingScale);
        QCOMPARE(tapped.size(), taps);
    }
};

// Creates the application object and runs every private slot in declaration order, with init and
// cleanup around each.
QTEST_MAIN(WidgetsTest)
#include "widgets_test.moc"
