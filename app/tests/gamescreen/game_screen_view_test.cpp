// The game screen as the player sees it: rendered at the three layout sizes in two styles and
// both languages (PNGs in <build>/app/tests/gamescreen/screenshots), and an offline game against
// level 1 reached and played through the controls.
#include "l10n/app_localizations.h"
#include "screen_fixture.h"
#include "theme/app_theme_object.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <functional>

namespace {

QList<QQuickItem*> visibleItems(QQuickItem* root, const std::function<bool(QQuickItem*)>& match) {
    QList<QQuickItem*> found;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (!item->isVisible()) return;
        if (match(item)) found << item;
        for (QQuickItem* child : item->childItems())
            walk(child);
    };
    walk(root);
    return found;
}

// A control found by its visible text (the name screen readers and UI checks use).
QQuickItem* control(QQuickWindow* window, const QString& text) {
    const auto found = visibleItems(window->contentItem(), [&](QQuickItem* item) {
        return item->inherits("QQuickAbstractButton") && item->property("text").toString() == text;
    });
    return found.value(0);
}
QQuickItem* overlayControl(QQuickWindow* window, const QString& text) {
    QQuickItem* overlay = window->property("overlay").value<QQuickItem*>();
    const auto found = visibleItems(overlay ? overlay : window->contentItem(), [&](QQuickItem* i) {
        return i->inherits("QQuickAbstractButton") && i->property("text").toString() == text;
    });
    return found.value(0);
}
QQuickItem* named(QQuickWindow* window, const QString& objectName) {
    const auto found = visibleItems(
        window->contentItem(), [&](QQuickItem* item) { return item->objectName() == objectName; });
    return found.value(0);
}
void click(QQuickWindow* window, QQuickItem* item) {
    const QPointF centre = item->mapToScene({item->width() / 2, item->height() / 2});
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
}

// The page in a window, over a fixture's state.
class ScreenWindow {
public:
    ScreenWindow(GameScreenState* state, int width, int height) {
        QObject::connect(&engine, &QQmlEngine::warnings,
                         [this](const QList<QQmlError>& list) { warnings += list; });
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.setInitialProperties({{"injected", QVariant::fromValue(state)}});
        engine.loadData(QStringLiteral(R"(
            import QtQuick
            import QtQuick.Controls
            import Brevane
            ApplicationWindow {
                id: window
                property GameScreenState injected
                width: %1; height: %2; visible: true
                color: Theme.colors.surface
                GameScreen { anchors.fill: parent; injectedState: window.injected }
            })")
                            .arg(width)
                            .arg(height)
                            .toUtf8());
        window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    }
    QString warningText() const {
        return warnings.isEmpty() ? QString() : warnings.first().toString();
    }

    QQmlApplicationEngine engine;
    QList<QQmlError> warnings;
    QQuickWindow* window = nullptr;
};

} // namespace

class GameScreenViewTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        AppThemeObject::instance()->setAppThemeStyle(QStringLiteral("brevane"));
        AppLocalizations::instance()->setSettingsLocale(QStringLiteral("en"));
    }

    void rendersEveryLayout_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("layout");
        const QList<std::tuple<int, int, QString>> sizes{
            {1280, 800, "wide"}, {900, 700, "landscape"}, {420, 860, "portrait"}};
        for (const auto& [w, h, layout] : sizes)
            for (const QString style : {"brevane", "paperEditorial"})
                for (const QString locale : {"en", "tr"})
                    QTest::addRow("%dx%d-%s-%s", w, h, qPrintable(style), qPrintable(locale))
                        << w << h << style << locale << layout;
    }
    void rendersEveryLayout() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, style);
        QFETCH(QString, locale);
        QFETCH(QString, layout);
        AppThemeObject::instance()->setAppThemeStyle(style);
        AppLocalizations::instance()->setSettingsLocale(locale);

        ScreenFixture f;
        f.settings->setLobbyOpponent(QStringLiteral("bot"));
        QVERIFY(f.openConnected());
        QVERIFY(f.deliver(wsFrame("stats", {{"onl", 12}, {"q", 1}, {"ag", 3}, {"tg", 480}})));
        ScreenWindow screen(&f.state, width, height);
        QVERIFY(screen.window);
        QVERIFY(QTest::qWaitForWindowExposed(screen.window));
        QDir().mkpath(QStringLiteral("screenshots"));
        const QString name = QStringLiteral("screenshots/game-%1x%2-%3-%4")
                                 .arg(width)
                                 .arg(height)
                                 .arg(style, locale);
        QTRY_VERIFY(control(screen.window, locale == "tr" ? "Rakip bul" : "Find a match"));
        // The picture is taken once the body has faded in.
        QQuickItem* body = named(screen.window, "game-body");
        QVERIFY(body);
        QTRY_COMPARE(body->opacity(), 1.0);
        screen.window->grabWindow().save(name + "-lobby.png");

        waitForTask(f.state.startOfflineBotTask(1));
        QCOMPARE(f.state.move(52, 36), QStringLiteral("accepted"));
        QTRY_COMPARE(f.controller()->localUciMoves().size(), 2);
        QTRY_VERIFY(named(screen.window, "board-surface"));
        // The offline banner shows over the board until dismissed.
        QQuickItem* dismiss = named(screen.window, "offline-banner-dismiss");
        QVERIFY(dismiss);
        QTRY_COMPARE(body->opacity(), 1.0);
        screen.window->grabWindow().save(name + "-board.png");
        if (layout == QLatin1String("portrait")) {
            QVERIFY(named(screen.window, "game-portrait-side-strip"));
            QVERIFY(named(screen.window, "game-portrait-strip-resign"));
            QVERIFY(!named(screen.window, "game-portrait-strip-draw"));
        }
        click(screen.window, dismiss);
        QTRY_VERIFY(named(screen.window, "offline-connection-indicator"));
        QVERIFY2(screen.warnings.isEmpty(), qPrintable(screen.warningText()));
    }

    void anOfflineGameAgainstLevelOneThroughTheControls() {
        ScreenFixture f;
        QVERIFY(f.openConnected());
        ScreenWindow screen(&f.state, 1280, 800);
        QVERIFY(QTest::qWaitForWindowExposed(screen.window));

        QTRY_VERIFY(control(screen.window, "Play offline instead"));
        click(screen.window, control(screen.window, "Play offline instead"));
        QTRY_VERIFY(control(screen.window, "Beginner · ~400"));
        click(screen.window, control(screen.window, "Beginner · ~400"));
        QCOMPARE(f.settings->botLevel(), 1);
        click(screen.window, control(screen.window, "Start game"));
        QTRY_VERIFY(named(screen.window, "board-surface"));
        QCOMPARE(f.controller()->botLevel(), std::optional<int>(1));

        // e2-e4 by tapping the two squares of a board seen from White.
        QQuickItem* board = named(screen.window, "board-surface");
        const qreal cell = board->width() / 8;
        auto tapSquare = [&](int square) {
            const QPointF at =
                board->mapToScene({(square % 8 + 0.5) * cell, (square / 8 + 0.5) * cell});
            QTest::mouseClick(screen.window, Qt::LeftButton, {}, at.toPoint());
        };
        tapSquare(52);
        tapSquare(36);
        QTRY_COMPARE(f.controller()->localUciMoves().value(0), QStringLiteral("e2e4"));
        QTRY_COMPARE(f.controller()->localUciMoves().size(), 2);

        // Resign asks for confirmation first.
        click(screen.window, control(screen.window, "Resign"));
        QTRY_VERIFY(overlayControl(screen.window, "Cancel"));
        QVERIFY(!f.controller()->result().has_value());
        QVERIFY2(screen.warnings.isEmpty(), qPrintable(screen.warningText()));
    }
};

QTEST_MAIN(GameScreenViewTest)
#include "game_screen_view_test.moc"
