// The game screen against brevane-server on loopback: a guest session, the lobby's search for
// the service's bot, moves on the board answered by the bot, resignation, the result dialog and
// back to the lobby with "New game"; and a game called off before both sides have moved; all
// through the names a screen reader announces.
#include "features/game/game_controller.h"
#include "features/game/game_screen_services.h"
#include "gamescreen/screen_window.h"
#include "platform/app_directories.h"
#include "server_fixture.h"
#include "services/auth_service.h"
#include "services/cookie_client.h"
#include "services/settings/app_settings.h"
#include "support/memory_secure_store.h"

#include <QDir>
#include <QTemporaryDir>

using namespace screen;

namespace {

// A guest's game screen in a window, over the service at `base`.
struct GuestScreen {
    GuestScreen(const QString& base, quint16 port)
        : dirs(dir.path(), dir.path()), auth(std::make_shared<services::AuthService>(
                                            [this]() -> QCoro::Task<std::shared_ptr<HttpClient>> {
                                                co_return co_await createAuthClient(dirs, &store);
                                            },
                                            base)),
          settings(std::make_shared<AppSettings>(SecureSettingsStorage(&store), base)) {
        settings->setLobbyOpponent(QStringLiteral("bot"));
        settings->setBotLevel(1);
        auto options = std::make_unique<GameControllerOptions>();
        options->ws.endpoint = QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port));
        state.configure(settings, auth, GameScreenServices::standard(*settings),
                        std::move(options));
        screen = std::make_unique<ScreenWindow>(&state, 1280, 800);
    }
    QQuickWindow* window() const { return screen->window; }

    QTemporaryDir dir;
    FixedAppDirectories dirs;
    MemorySecureStore store;
    std::shared_ptr<services::AuthService> auth;
    std::shared_ptr<AppSettings> settings;
    GameScreenState state;
    std::unique_ptr<ScreenWindow> screen;
};

} // namespace

class GameScreenOnlineTest : public QObject {
    Q_OBJECT

    ServerProcess m_server;

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.port()); }

private slots:
    void initTestCase() {
        QAccessible::setActive(true);
        QVERIFY(m_server.start());
    }

    void aGameAgainstTheServiceBotThroughTheScreen() {
        GuestScreen guest(base(), m_server.port());
        ScreenWindow& screen = *guest.screen;
        GameScreenState& state = guest.state;
        QVERIFY(QTest::qWaitForWindowExposed(screen.window));
        state.open();

        // The lobby, once the service has welcomed the guest; the search finds its bot.
        QTRY_VERIFY_WITH_TIMEOUT(accessible(screen.window, "Find a match"), 15000);
        QVERIFY(press(screen.window, "Find a match"));
        QTRY_VERIFY_WITH_TIMEOUT(named(screen.window, "board-surface"), 15000);
        GameController* c = state.controller();
        QTRY_VERIFY_WITH_TIMEOUT(c->opponentIsBot(), 10000);
        // The service chooses the sides: as White e2-e4, as Black e7-e5 once the bot has moved.
        const bool white = c->playerSide() == 0;
        QQuickItem* board = named(screen.window, "board-surface")->childItems().value(0);
        QVERIFY(board);
        QTRY_VERIFY_WITH_TIMEOUT(!board->property("moves").toList().isEmpty(), 15000);
        QVERIFY(pressSquare(screen.window, white ? "e2" : "e7"));
        QVERIFY(pressSquare(screen.window, white ? "e4" : "e5"));
        // Confirmed by the service and answered by its bot.
        QTRY_VERIFY_WITH_TIMEOUT(c->serverMoves().size() >= (white ? 2 : 3), 15000);
        QCOMPARE(c->serverMoves().value(white ? 0 : 1), white ? "e2e4" : "e7e5");
        QVERIFY(!accessible(screen.window, "Abort")); // both sides have moved

        // Resigning through the confirmation ends the game on the service.
        QVERIFY(press(screen.window, "Resign"));
        QTRY_VERIFY(named(screen.window, "resign-confirm"));
        QVERIFY(press(screen.window, "Resign"));
        QTRY_VERIFY_WITH_TIMEOUT(c->result().has_value(), 10000);
        QCOMPARE(*c->result(), white ? "0-1" : "1-0");
        QTRY_VERIFY_WITH_TIMEOUT(named(screen.window, "game-over-result"), 10000);
        QCOMPARE(named(screen.window, "game-over-result")->property("text").toString(),
                 white ? "Black wins" : "White wins");
        // Against the service's bot there is nobody to report.
        QVERIFY(!accessible(screen.window, "Report player"));

        // "New game" returns to the lobby, still connected.
        QVERIFY(press(screen.window, "New game"));
        QTRY_VERIFY_WITH_TIMEOUT(accessible(screen.window, "Find a match"), 10000);
        QVERIFY(!c->gameId().has_value());
        QVERIFY2(screen.warnings.isEmpty(), qPrintable(screen.warningText()));
        state.close();
    }

    // Before both sides have moved the game can be called off: it ends as aborted, unrated,
    // and "Abort" goes away.
    void abortBeforeBothHaveMoved() {
        GuestScreen guest(base(), m_server.port());
        QVERIFY(QTest::qWaitForWindowExposed(guest.window()));
        guest.state.open();
        QTRY_VERIFY_WITH_TIMEOUT(accessible(guest.window(), "Find a match"), 15000);
        QVERIFY(press(guest.window(), "Find a match"));
        QTRY_VERIFY_WITH_TIMEOUT(named(guest.window(), "board-surface"), 15000);
        GameController* c = guest.state.controller();
        QTRY_VERIFY_WITH_TIMEOUT(c->opponentIsBot(), 10000);

        QTRY_VERIFY_WITH_TIMEOUT(accessible(guest.window(), "Abort"), 10000);
        QVERIFY(c->serverMoves().size() < 2);
        QDir().mkpath(QStringLiteral("screenshots"));
        QVERIFY(
            guest.screen->shoot(QStringLiteral("screenshots/game-1280x800-brevane-en-abort.png")));
        QVERIFY(press(guest.window(), "Abort"));
        QTRY_VERIFY_WITH_TIMEOUT(c->result().has_value(), 10000);
        QCOMPARE(*c->result(), "*");
        QCOMPARE(*c->reason(), "aborted");
        QVERIFY(!c->canAbort());
        QTRY_VERIFY_WITH_TIMEOUT(named(guest.window(), "game-over-result"), 10000);
        QVERIFY(!accessible(guest.window(), "Abort"));
        QVERIFY2(guest.screen->warnings.isEmpty(), qPrintable(guest.screen->warningText()));
        guest.state.close();
    }
};

QTEST_MAIN(GameScreenOnlineTest)
#include "game_screen_online_test.moc"
