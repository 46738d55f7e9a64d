/*
 * Checks how WindowPlacement restores the main window between runs by starting this same test
 * binary as a child process for every run. main sends "--open-window" runs to openWindow, which
 * builds a hidden QML Window with the placement and lets placement.show show it. It then prints
 * the geometry and maximised flag, applies the move, maximize and normal actions one by one,
 * waiting for each change signal, and prints the final line. The parent gives each child a
 * temporary offscreen screen config of the wanted size and a placement file, then parses the two
 * printed lines into a Run. Tests share one file between two runs to see what the second brings
 * back.
 */
#include "shell/window_placement.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <cstring>
#include <functional>

namespace {

// A window placed as the program's main window is, in a process of its own on one offscreen
// screen: `--open-window FILE [move:X,Y,W,H | maximize | normal]...`. It prints where it opened,
// applies the player's moves in turn, prints where it was left and closes.
QString describe(const QWindow& window) {
    // Five fields separated by spaces: x, y, width, height, then 1 if maximised, else 0. For
    // example, "100 80 1000 700 0"; parse reads exactly this form.
    const QRect g = window.geometry();
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(g.x())
        .arg(g.y())
        .arg(g.width())
        .arg(g.height())
        .arg(window.windowStates() & Qt::WindowMaximized ? 1 : 0);
}

// Polls every 10 ms for up to 5 seconds and returns the condition's last value, so a timeout
// yields false without ending the process.
bool waitUntil(const std::function<bool()>& done) {
    QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(10);
    return done();
}

int openWindow(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    // Drops the program name and the flag. The first remaining argument is the placement file, and
    // the rest are actions.
    const QStringList args = app.arguments().mid(2);
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    // The window starts hidden, so only the placement decides where and how it first shows.
    engine.loadData(QStringLiteral(R"(
        import QtQuick
        import Brevane
        Window {
            id: window
            minimumWidth: 360
            minimumHeight: 560
            visible: false
            WindowPlacement { id: placement; file: "%1" }
            Component.onCompleted: placement.show(window)
        })")
                        .arg(args.value(0))
                        .toUtf8());
    auto* window = qobject_cast<QWindow*>(engine.rootObjects().value(0));
    // Exit code 2 stands for a missing window, a missing placement, or no exposure within the
    // wait; the parent then logs stderr and records an empty Run.
    if (!window || !window->findChild<WindowPlacement*>() ||
        !waitUntil([window] { return window->isExposed(); }))
        return 2;
    // Each action waits for the window system's answer, which the placement hears as well.
    int geometryChanges = 0;
    int stateChanges = 0;
    // The counters are compared with their values from before each action, so every wait ends on
    // that action's own change.
    for (auto changed :
         {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged})
        QObject::connect(window, changed, [&geometryChanges] { ++geometryChanges; });
    QObject::connect(window, &QWindow::windowStateChanged, [&stateChanges] { ++stateChanges; });

    QTextStream out(stdout);
    out << describe(*window) << Qt::endl;
    for (const QString& action : args.mid(1)) {
        const int states = stateChanges;
        const int moves = geometryChanges;
        if (action == QLatin1String("maximize")) {
            window->showMaximized();
            // A wait that times out is not an error; the loop goes on and the final line is still
            // printed.
            waitUntil([&] { return stateChanges > states; });
        } else if (action == QLatin1String("normal")) {
            window->showNormal();
            waitUntil([&] { return stateChanges > states; });
        } else if (action.startsWith(QLatin1String("move:"))) {
            const QStringList n = action.mid(5).split(',');
            // For example, "move:100,80,1000,700" gives setGeometry(100, 80, 1000, 700).
            window->setGeometry(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt());
            waitUntil([&] { return geometryChanges > moves; });
        }
    }
    out << describe(*window) << Qt::endl;
    return 0;
}

} // namespace

// The main window's size, position and maximised state as a player meets them from one run to
// the next, each run a process of its own on an offscreen screen of a given size.
class WindowPlacementTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // All fields stay empty and false when the child failed or printed less than two lines; tests
    // catch this through isValid or the comparison.
    struct Run {
        QRect opened;
        bool openedMaximized = false;
        QRect left;
    };

    // Writes an offscreen platform config with one screen at 0,0 of the given size, 96 dpi, a
    // device pixel ratio of 1 and no frame margins, so geometries compare as whole pixels. There
    // is one file per size in the temporary directory.
    QString screenConfig(const QSize& screen) {
        const QJsonObject config{{"windowFrameMargins", false},
                                 {"screens", QJsonArray{QJsonObject{{"name", "screen"},
                                                                    {"x", 0},
                                                                    {"y", 0},
                                                                    {"width", screen.width()},
                                                                    {"height", screen.height()},
                                                                    {"logicalDpi", 96},
                                                                    {"logicalBaseDpi", 96},
                                                                    {"dpr", 1}}}}};
        const QString path = m_dir.filePath(
            QStringLiteral("screen-%1x%2.json").arg(screen.width()).arg(screen.height()));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(QJsonDocument(config).toJson());
        return path;
    }

    // Any line without exactly five fields yields an empty rectangle and false.
    static std::pair<QRect, bool> parse(const QByteArray& line) {
        const QList<QByteArray> n = line.trimmed().split(' ');
        if (n.size() != 5) return {};
        return {QRect(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt()), n[4] == "1"};
    }

    // One run of the program on `screen` with the place kept in `file`.
    Run run(const QSize& screen, const QString& file, const QStringList& actions = {}) {
        // The child gets the screen config through QT_QPA_PLATFORM. A child that runs past 30
        // seconds or exits with a nonzero code yields an empty Run after its stderr is logged.
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"),
                   QStringLiteral("offscreen:configfile=") + screenConfig(screen));
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationFilePath(),
                      QStringList{QStringLiteral("--open-window"), file} + actions);
        if (!process.waitForFinished(30000) || process.exitCode() != 0) {
            qWarning() << process.readAllStandardError();
            return {};
        }
        const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
        Run result;
        std::tie(result.opened, result.openedMaximized) = parse(lines.value(0));
        result.left = parse(lines.value(1)).first;
        return result;
    }

    // A new file name on every call, so each test starts with no kept place; the counter is static
    // for the whole test run.
    QString freshFile() {
        static int count = 0;
        return m_dir.filePath(QStringLiteral("window-%1.conf").arg(++count));
    }

private slots:
    // The first run opens at 1280×800, in each direction at most nine tenths of the screen's
    // area, centred; on a screen below the window's minimum, it takes the whole screen.
    void firstWindowFitsTheScreen_data() {
        // For 1366x768, nine tenths are 1229.4 by 691.2, kept as 1229 by 691 since both are under
        // 1280 by 800; centring leaves 68 and 38. For 800x600, 540 is raised to the minimum height
        // of 560, so y is 20. A width of 320 is under the minimum of 360, so the whole screen is
        // used.
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("1920x1080") << QSize(1920, 1080) << QRect(320, 140, 1280, 800);
        QTest::newRow("1366x768") << QSize(1366, 768) << QRect(68, 38, 1229, 691);
        QTest::newRow("900x700") << QSize(900, 700) << QRect(45, 35, 810, 630);
        QTest::newRow("800x600") << QSize(800, 600) << QRect(40, 20, 720, 560);
        QTest::newRow("320x480") << QSize(320, 480) << QRect(0, 0, 320, 480);
    }
    void firstWindowFitsTheScreen() {
        QFETCH(QSize, screen);
        QFETCH(QRect, expected);
        const Run first = run(screen, freshFile());
        QCOMPARE(first.opened, expected);
        QVERIFY(!first.openedMaximized);
    }

    // A run brings back the place the one before left, as long as it is on the screen there is.
    void placeIsBroughtBack_data() {
        // On a 900x700 screen, a window left at x 1500 is off the screen, so it opens as a first
        // run would there. A 1600x1000 window does not fit 1366x768 and takes the whole screen
        // without being maximised.
        QTest::addColumn<QSize>("before");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QSize>("after");
        QTest::addColumn<QRect>("expected");
        QTest::addColumn<bool>("maximized");
        QTest::newRow("moved and resized")
            << QSize(1920, 1080) << QStringList{"move:100,80,1000,700"} << QSize(1920, 1080)
            << QRect(100, 80, 1000, 700) << false;
        QTest::newRow("maximised")
            << QSize(1920, 1080) << QStringList{"move:100,80,1000,700", "maximize"}
            << QSize(1920, 1080) << QRect(0, 0, 1920, 1080) << true;
        QTest::newRow("maximised, then normal again")
            << QSize(1920, 1080) << QStringList{"move:100,80,1000,700", "maximize", "normal"}
            << QSize(1920, 1080) << QRect(100, 80, 1000, 700) << false;
        QTest::newRow("left where the screen now ends")
            << QSize(1920, 1080) << QStringList{"move:1500,100,400,600"} << QSize(900, 700)
            << QRect(45, 35, 810, 630) << false;
        QTest::newRow("larger than the screen now")
            << QSize(1920, 1080) << QStringList{"move:200,50,1600,1000"} << QSize(1366, 768)
            << QRect(0, 0, 1366, 768) << false;
    }
    void placeIsBroughtBack() {
        QFETCH(QSize, before);
        QFETCH(QStringList, actions);
        QFETCH(QSize, after);
        QFETCH(QRect, expected);
        QFETCH(bool, maximized);
        const QString file = freshFile();
        const Run first = run(before, file, actions);
        // The first run must have opened; otherwise the second run proves nothing.
        QVERIFY(first.opened.isValid());
        const Run second = run(after, file);
        QCOMPARE(second.opened, expected);
        QCOMPARE(second.openedMaximized, maximized);
    }

    // A maximised window put back to normal size returns to the place it had before.
    void maximisedWindowKeepsItsNormalPlace() {
        const QString file = freshFile();
        // The first run leaves the window maximised. The second opens it maximised and puts it
        // back to normal, and its final geometry must be the place from before maximising.
        run(QSize(1920, 1080), file, {"move:100,80,1000,700", "maximize"});
        const Run second = run(QSize(1920, 1080), file, {"normal"});
        QCOMPARE(second.left, QRect(100, 80, 1000, 700));
    }
};

// With the flag and a file argument, the binary acts as the helper window process; otherwise it
// runs the tests.
int main(int argc, char* argv[]) {
    if (argc > 2 && std::strcmp(argv[1], "--open-window") == 0) return openWindow(argc, argv);
    QGuiApplication app(argc, argv);
    WindowPlacementTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_placement_test.moc"
