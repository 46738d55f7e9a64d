// The game screen as the player sees it: rendered at the three layout sizes in two styles and
// both languages (PNGs in <build>/app/tests/gamescreen/screenshots), and an offline game against
// level 1 played to its end through the accessible controls.
#include "l10n/app_localizations.h"
#include "screen_fixture.h"
#include "screen_window.h"
#include "theme/app_theme_object.h"

#include <QDir>

using namespace screen;

class GameScreenViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Controls publish their roles and names once accessibility is on, as with a reader.
        QAccessible::setActive(true);
        QDir().mkpath(QStringLiteral("screenshots"));
    }
    void cleanup() {
        AppThemeObject::instance()->setAppThemeStyle(QStringLiteral("brevane"));
        AppThemeObject::instance()->setThemeMode(QStringLiteral("system"));
        AppLocalizations::instance()->setSettingsLocale(QStringLiteral("en"));
    }

    void rendersEveryLayout_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("layout");
        const QList<std::tuple<int, int, QString>> sizes{
            {1280, 800, "wide"}, {900, 700, "landscape"}, {420, 860, "portrait"}};
        for (const auto& [w, h, layout] : sizes)
            for (const auto& [style, mode] :
                 {std::pair{"brevane", "dark"}, std::pair{"paperEditorial", "light"}})
                for (const QString locale : {"en", "tr"})
                    QTest::addRow("%dx%d-%s-%s", w, h, style, qPrintable(locale))
                        << w << h << QString::fromLatin1(style) << QString::fromLatin1(mode)
                        << locale << layout;
    }
    void rendersEveryLayout() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, style);
        QFETCH(QString, mode);
        QFETCH(QString, locale);
        QFETCH(QString, layout);
        AppThemeObject::instance()->setAppThemeStyle(style);
        AppThemeObject::instance()->setThemeMode(mode);
        AppLocalizations::instance()->setSettingsLocale(locale);
        const bool tr = locale == QLatin1String("tr");

        ScreenFixture f;
        f.settings->setLobbyOpponent(QStringLiteral("bot"));
        // The window is up before the service answers, so the lobby comes in through the
        // connecting view and the cross-fade, as it does for a player.
        ScreenWindow screen(&f.state, width, height);
        QVERIFY(screen.window);
        QVERIFY(QTest::qWaitForWindowExposed(screen.window));
        QVERIFY(f.openConnected());
        QVERIFY(f.deliver(wsFrame("stats", {{"onl", 12}, {"q", 1}, {"ag", 3}, {"tg", 480}})));
        const QString name = QStringLiteral("screenshots/game-%1x%2-%3-%4")
                                 .arg(width)
                                 .arg(height)
                                 .arg(style, locale);

        QTRY_VERIFY(accessible(screen.window, tr ? "Rakip bul" : "Find a match"));
        QVERIFY(screen.shoot(name + "-lobby.png"));
        // The lobby's controls lie inside the window, the first of them below the title.
        QQuickItem* body = named(screen.window, "game-body");
        const QRectF window(0, 0, width, height);
        for (const QString& text :
             {tr ? QStringLiteral("Rakip bul") : QStringLiteral("Find a match"),
              tr ? QStringLiteral("Farketmez") : QStringLiteral("Anyone")}) {
            const auto hits = visibleItems(body, [&](QQuickItem* item) {
                return isControl(item, [&](const QString& name) { return name == text; });
            });
            QVERIFY2(hits.size() == 1, qPrintable(text));
            const QRectF rect = sceneRect(hits.first());
            QVERIFY2(!rect.isEmpty() && window.contains(rect), qPrintable(text));
        }

        // The search, and back to the form when it is cancelled.
        QVERIFY(press(screen.window, tr ? "Rakip bul" : "Find a match"));
        QTRY_VERIFY(accessible(screen.window, tr ? "Aramayı iptal et" : "Cancel search"));
        QVERIFY(screen.shoot(name + "-searching.png"));
        QVERIFY(press(screen.window, tr ? "Aramayı iptal et" : "Cancel search"));
        QTRY_VERIFY(accessible(screen.window, tr ? "Rakip bul" : "Find a match"));

        waitForTask(f.state.startOfflineBotTask(1));
        QCOMPARE(f.state.move(52, 36), QStringLiteral("accepted"));
        QTRY_COMPARE(f.controller()->localUciMoves().size(), 2);
        QTRY_VERIFY(named(screen.window, "board-surface"));
        // The offline banner shows above the board until dismissed, and hides neither card.
        QTRY_VERIFY(named(screen.window, "offline-banner"));
        const QRectF banner = sceneRect(named(screen.window, "offline-banner"));
        for (const char* part : {"opponent-card", "board-surface", "user-card"}) {
            QQuickItem* item = named(screen.window, part);
            QVERIFY2(item, part);
            QVERIFY2(!banner.intersects(sceneRect(item)), part);
        }
        QVERIFY(screen.shoot(name + "-board.png"));
        if (layout == QLatin1String("portrait")) {
            QVERIFY(named(screen.window, "game-portrait-side-strip"));
            QVERIFY(accessible(screen.window, tr ? "Terk et" : "Resign"));
            QVERIFY(accessible(screen.window, tr ? "Hamleyi geri al" : "Take back"));
            QVERIFY(!named(screen.window, "game-portrait-strip-offerDraw"));
        }
        QVERIFY(press(screen.window, tr ? "Kapat" : "Dismiss"));
        QTRY_VERIFY(named(screen.window, "offline-connection-indicator"));
        QVERIFY(!named(screen.window, "offline-banner"));
        if (layout == QLatin1String("portrait")) {
            QVERIFY(press(screen.window, tr ? "Hamleler" : "Moves"));
            QTRY_VERIFY(named(screen.window, "game-portrait-side-close"));
            QVERIFY(screen.shoot(name + "-side.png"));
        }
        // After the result: the dialog, and behind it what the finished game offers.
        QVERIFY(press(screen.window, tr ? "Terk et" : "Resign"));
        QTRY_VERIFY(named(screen.window, "resign-confirm"));
        click(screen.window, named(screen.window, "resign-confirm"));
        QTRY_VERIFY(named(screen.window, "game-over-result"));
        QVERIFY(screen.shoot(name + "-result.png"));
        QTest::keyClick(screen.window, Qt::Key_Escape);
        QTRY_VERIFY(!named(screen.window, "game-over-result"));
        QVERIFY(accessible(screen.window, tr ? "Ana sayfa" : "Home"));
        QVERIFY(screen.shoot(name + "-after.png"));
        QVERIFY2(screen.warnings.isEmpty(), qPrintable(screen.warningText()));
    }

    // Lobby → offline setup → board → result dialog → "New game", by the names a screen reader
    // announces; the resignation is confirmed with a pointer click on the dialog's button.
    void anOfflineGameAgainstLevelOneToItsEnd() {
        ScreenFixture f;
        QVERIFY(f.openConnected());
        ScreenWindow screen(&f.state, 1280, 800);
        QVERIFY(QTest::qWaitForWindowExposed(screen.window));

        QTRY_VERIFY(accessible(screen.window, "Play offline instead"));
        QVERIFY(press(screen.window, "Play offline instead"));
        QTRY_VERIFY(accessible(screen.window, "Beginner · ~400"));
        QVERIFY(screen.shoot("screenshots/game-1280x800-brevane-en-setup.png"));
        QVERIFY(press(screen.window, "Beginner · ~400"));
        QCOMPARE(f.settings->botLevel(), 1);
        QVERIFY(press(screen.window, "Start game"));
        QTRY_VERIFY(named(screen.window, "board-surface"));
        QCOMPARE(f.controller()->botLevel(), std::optional<int>(1));

        QVERIFY(pressSquare(screen.window, "e2"));
        QVERIFY(pressSquare(screen.window, "e4"));
        QTRY_COMPARE(f.controller()->localUciMoves().value(0), QStringLiteral("e2e4"));
        QTRY_COMPARE(f.controller()->localUciMoves().size(), 2);
        QVERIFY(pressSquare(screen.window, "g1"));
        QVERIFY(pressSquare(screen.window, "f3"));
        QTRY_COMPARE(f.controller()->localUciMoves().size(), 4);
        // "Take back" returns to the position before the knight move, which is played again.
        QTRY_VERIFY(accessible(screen.window, "Take back"));
        QVERIFY(press(screen.window, "Take back"));
        QTRY_COMPARE(f.controller()->localUciMoves().size(), 2);
        QTRY_VERIFY(accessible(screen.window, "g1, white knight"));
        QVERIFY(pressSquare(screen.window, "g1"));
        QVERIFY(pressSquare(screen.window, "f3"));
        QTRY_COMPARE(f.controller()->localUciMoves().size(), 4);

        // Looking back: the move list's entries are found by their spoken names; the board shows
        // the position after the move pressed until "Back to the game".
        QTRY_VERIFY(accessible(screen.window, "1. pawn e4"));
        QVERIFY(press(screen.window, "1. pawn e4"));
        QTRY_COMPARE(f.controller()->viewedPly(), std::optional<int>(1));
        QTRY_VERIFY(accessible(screen.window, "Back to the game"));
        QVERIFY(screen.shoot("screenshots/game-1280x800-brevane-en-looking-back.png"));
        QVERIFY(press(screen.window, "Back to the game"));
        QTRY_VERIFY(!f.controller()->viewingHistory());
        QCOMPARE(f.controller()->localUciMoves().size(), 4);

        // Cancelling the confirmation sends nothing.
        QVERIFY(press(screen.window, "Resign"));
        QTRY_VERIFY(named(screen.window, "resign-cancel"));
        QVERIFY(press(screen.window, "Cancel"));
        QTRY_VERIFY(!named(screen.window, "resign-cancel"));
        QVERIFY(!f.controller()->result().has_value());

        // Confirming ends the game: Black wins, the game is queued, the dialog says so.
        QVERIFY(press(screen.window, "Resign"));
        QTRY_VERIFY(named(screen.window, "resign-confirm"));
        click(screen.window, named(screen.window, "resign-confirm"));
        QTRY_COMPARE(f.controller()->result(), std::optional<QString>("0-1"));
        QTRY_VERIFY(named(screen.window, "game-over-result"));
        QCOMPARE(named(screen.window, "game-over-result")->property("text").toString(),
                 QStringLiteral("Black wins"));
        QCOMPARE(f.results.size(), 1);
        QCOMPARE(f.queuedWhenShown, 1);
        QVERIFY(!accessible(screen.window, "Report player"));
        QVERIFY(screen.shoot("screenshots/game-1280x800-brevane-en-result.png"));
        // The finished game offers what comes after it, no longer resigning or a draw.
        for (const char* gone : {"Resign", "Offer draw", "Take back"})
            QVERIFY2(!accessible(screen.window, gone), gone);
        for (const char* offered : {"Analyse", "Home"})
            QVERIFY2(accessible(screen.window, offered), offered);
        // The dialog stands on the board, not across its edge onto the side panel.
        QQuickItem* card = named(screen.window, "game-over-result");
        while (card && !card->inherits("QQuickPopupItem"))
            card = card->parentItem();
        QVERIFY(card);
        const QRectF cardRect = sceneRect(card);
        const QRectF boardRect = sceneRect(named(screen.window, "board-surface"));
        QVERIFY2(cardRect.left() >= boardRect.left() && cardRect.right() <= boardRect.right(),
                 qPrintable(QStringLiteral("dialog %1..%2, board %3..%4")
                                .arg(cardRect.left())
                                .arg(cardRect.right())
                                .arg(boardRect.left())
                                .arg(boardRect.right())));

        // "New game" starts another game against the same level on a fresh board.
        QVERIFY(press(screen.window, "New game"));
        QTRY_VERIFY(!named(screen.window, "game-over-result"));
        QTRY_VERIFY(!f.controller()->result().has_value());
        QCOMPARE(f.controller()->mode(), GameMode::localBot);
        QCOMPARE(f.controller()->botLevel(), std::optional<int>(1));
        QVERIFY(f.controller()->localUciMoves().isEmpty());
        // The fresh board offers White's twenty moves once the change has reached it.
        QQuickItem* board = named(screen.window, "board-surface")->childItems().value(0);
        QVERIFY(board);
        QTRY_COMPARE(board->property("moves").toList().size(), 20);
        QVERIFY(pressSquare(screen.window, "d2"));
        QVERIFY(pressSquare(screen.window, "d4"));
        QTRY_COMPARE(f.controller()->localUciMoves().size(), 2);
        QCOMPARE(f.results.size(), 1);
        QVERIFY2(screen.warnings.isEmpty(), qPrintable(screen.warningText()));
    }
};

QTEST_MAIN(GameScreenViewTest)
#include "game_screen_view_test.moc"
