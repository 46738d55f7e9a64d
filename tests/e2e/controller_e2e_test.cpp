// Game controllers against brevane-server on loopback: real sessions, real sockets, real games.
#include "features/game/game_controller.h"
#include "platform/app_directories.h"
#include "server_fixture.h"
#include "services/auth_service.h"
#include "services/cookie_client.h"
#include "services/ws_socket.h"
#include "support/memory_secure_store.h"
#include "support/wait_for.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A real socket that the test can cut off, as a network drop does: the client hears it closed.
class DroppableSocket final : public WsSocket {
public:
    // Forwards the inner socket's received texts and its close to this wrapper's own signals, so
    // the controller hears the real socket through it until drop() cuts the link.
    explicit DroppableSocket(const QUrl& url) : m_inner(defaultWsSocketFactory(url)) {
        QObject::connect(m_inner.get(), &WsSocket::textReceived, this, &WsSocket::textReceived);
        QObject::connect(m_inner.get(), &WsSocket::closed, this, &WsSocket::closed);
    }
    // After drop() the inner socket is gone, so text sent then is lost, as on a dead network.
    void send(const QString& text) override {
        if (m_inner) m_inner->send(text);
    }
    // After drop() there is nothing to close, and the task ends at once.
    QCoro::Task<void> close() override {
        if (m_inner) co_await m_inner->close();
    }
    // Disconnects before resetting, so nothing the inner socket emits while being destroyed
    // reaches the controller; then emits closed() exactly once, as a network drop would. A second
    // call does nothing.
    void drop() {
        if (!m_inner) return;
        QObject::disconnect(m_inner.get(), nullptr, this, nullptr);
        m_inner.reset();
        emit closed();
    }

private:
    // Owned here; null once dropped.
    std::unique_ptr<WsSocket> m_inner;
};

// One player: a session of its own and a controller.
class Player {
public:
    // Both folders of m_dirs are the player's own temporary directory, so two players in one test
    // keep separate sessions. The controller is declared last, so it is built after m_auth and
    // after m_offline and m_lastSocket, which its socket factory uses.
    Player(const QString& base, const QUrl& ws)
        : m_dirs(m_dir.path(), m_dir.path()), m_auth([this] { return makeClient(); }, base),
          controller(&m_auth, options(ws)) {}

    // Waits for initOnline, then polls up to 10 s for a connected WebSocket; false on timeout.
    bool connect() {
        waitForTask(controller.initOnline());
        return QTest::qWaitFor(
            [this] { return controller.wsState() == WsConnectionState::connected; }, 10000);
    }
    void dropConnection() {
        // Only the latest socket can be dropped; the QPointer is null once that socket has been
        // deleted, and nothing happens then.
        if (m_lastSocket) m_lastSocket->drop();
    }
    // Off the network: the connection drops and no new one opens until back online.
    void goOffline() {
        // Set before the drop, so the reconnect that follows the closed signal already gets no
        // socket from the factory.
        m_offline = true;
        dropConnection();
    }
    // Only clears the flag; the controller's next reconnect attempt, about 100 ms later with the
    // backoff below, opens a real socket again.
    void goOnline() { m_offline = false; }

private:
    // A fixed 100 ms backoff for every attempt and a 1 ms jitter keep reconnects within the tests'
    // timeouts.
    GameControllerOptions options(const QUrl& ws) {
        GameControllerOptions o;
        o.ws.endpoint = ws;
        o.ws.backoff = [](int) { return std::chrono::milliseconds(100); };
        o.ws.reconnectJitterMs = 1;
        // Each socket the controller asks for is a DroppableSocket, remembered in m_lastSocket
        // while ownership passes to the controller; while offline it returns nullptr instead.
        o.ws.socketFactory = [this](const QUrl& url) -> std::unique_ptr<WsSocket> {
            if (m_offline) return nullptr;
            auto socket = std::make_unique<DroppableSocket>(url);
            m_lastSocket = socket.get();
            return std::unique_ptr<WsSocket>(std::move(socket));
        };
        return o;
    }
    // The client factory AuthService calls, built over this player's own folders and in-memory
    // secure store.
    QCoro::Task<std::shared_ptr<HttpClient>> makeClient() {
        co_return co_await createAuthClient(m_dirs, &m_store);
    }

    QTemporaryDir m_dir;
    FixedAppDirectories m_dirs;
    MemorySecureStore m_store;
    services::AuthService m_auth;
    QPointer<DroppableSocket> m_lastSocket;
    bool m_offline = false;

public:
    GameController controller;
};

// Plays `uci` for the side to move and waits until both players' boards show it.
bool play(Player& mover, Player& other, const QString& uci) {
    // A move that does not parse as UCI fails before anything is sent.
    const auto move = chess::boardMoveFromUci(uci.toStdString());
    if (!move || mover.controller.onMove(*move) != MoveResult::accepted) return false;
    // Captured right after the local move, before the service has answered.
    const QString fen = QString::fromStdString(mover.controller.game().fen());
    // Succeeds only when the other board shows the same position, both controllers hold the same
    // number of confirmed moves, and the mover's last confirmed move is this one, so the move has
    // gone through the service both ways; false after 10 s.
    return QTest::qWaitFor(
        [&] {
            return QString::fromStdString(other.controller.game().fen()) == fen &&
                   mover.controller.serverMoves().size() == other.controller.serverMoves().size() &&
                   mover.controller.serverMoves().last() == uci;
        },
        10000);
}

} // namespace

class ControllerE2eTest : public QObject {
    Q_OBJECT

    ServerProcess m_server;

    // Both URLs use the port the server got at start, so they are valid only after initTestCase.
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.port()); }
    QUrl ws() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(m_server.port())); }

    // Two players paired by matchmaking; `white` and `black` point at them by side.
    bool pair(Player& a, Player& b, Player*& white, Player*& black) {
        // Both must be connected before searching, or the search messages have nowhere to go.
        if (!a.connect() || !b.connect()) return false;
        a.controller.findMatch(0, QStringLiteral("human"), QVariant(), QVariant(),
                               QStringLiteral("10+0"));
        b.controller.findMatch(0, QStringLiteral("human"), QVariant(), QVariant(),
                               QStringLiteral("10+0"));
        // The first test rejects two empty game ids, which would otherwise compare equal.
        if (!QTest::qWaitFor(
                [&] {
                    return a.controller.gameId() && a.controller.gameId() == b.controller.gameId();
                },
                10000))
            return false;
        // Matched players must be on opposite sides; side 0 is taken as White.
        if (a.controller.playerSide() == b.controller.playerSide()) return false;
        white = a.controller.playerSide() == 0 ? &a : &b;
        black = white == &a ? &b : &a;
        return true;
    }

private slots:
    // One server for all tests of the class; each test signs in fresh players.
    void initTestCase() { QVERIFY(m_server.start()); }

    // Fool's mate between two guests: the mover of each step is read from White's board, and the
    // mating move is sent directly, then both sides must agree on result, reason and SAN.
    void twoPlayersPlayToMate() {
        Player a(base(), ws()), b(base(), ws());
        Player *white = nullptr, *black = nullptr;
        QVERIFY(pair(a, b, white, black));
        QCOMPARE(a.controller.opponentIsBot(), false);
        for (const QString& move : QStringList{"f2f3", "e7e5", "g2g4"}) {
            Player& mover = white->controller.game().sideToMove() == chess::White ? *white : *black;
            Player& other = &mover == white ? *black : *white;
            QVERIFY2(play(mover, other, move), qPrintable(move));
        }
        QCOMPARE(black->controller.onMove(*chess::boardMoveFromUci("d8h4")), MoveResult::accepted);
        // Waits for both results, since each reaches its player separately.
        QTRY_VERIFY_WITH_TIMEOUT(white->controller.result() && black->controller.result(), 10000);
        QCOMPARE(white->controller.result(), QStringLiteral("0-1"));
        QCOMPARE(black->controller.result(), white->controller.result());
        QCOMPARE(black->controller.reason(), white->controller.reason());
        QCOMPARE(white->controller.reason(), QStringLiteral("checkmate"));
        QCOMPARE(white->controller.sanMoves(), (QStringList{"f3", "e5", "g4", "Qh4#"}));
    }

    // A game against the service's bot: three moves of ours, each answered, then resignation.
    void playsTheServiceBot() {
        Player player(base(), ws());
        QVERIFY(player.connect());
        player.controller.findMatch(1, QStringLiteral("bot"), QVariant(), QVariant(),
                                    QStringLiteral("10+0"));
        QTRY_VERIFY_WITH_TIMEOUT(player.controller.gameId().has_value(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(player.controller.opponentIsBot(), 10000);
        GameController& c = player.controller;
        // Three moves of ours, each answered by the bot.
        for (int i = 0; i < 3; ++i) {
            QTRY_VERIFY_WITH_TIMEOUT(c.game().sideToMove() == c.playerSide(), 10000);
            const auto moves = c.game().legalMoves();
            QVERIFY(!moves.empty());
            QCOMPARE(c.onMove(chess::toBoardMove(moves.front())), MoveResult::accepted);
            // For White, the first move needs 2 confirmed moves (ours and the reply); for Black it
            // needs 1, already met by the bot's opening move, so the turn check at the top of the
            // next round waits for the reply.
            QTRY_VERIFY_WITH_TIMEOUT(c.serverMoves().size() >= 2 * (i + 1) - c.playerSide(), 10000);
        }
        c.resign();
        QTRY_VERIFY_WITH_TIMEOUT(c.result().has_value(), 10000);
        // Resigning loses for the player's own side: side 0 gives 0-1, side 1 gives 1-0.
        QCOMPARE(c.result(), c.playerSide() == 0 ? QStringLiteral("0-1") : QStringLiteral("1-0"));
    }

    // A service that could not load its engine refuses the bot: the search ends and says why.
    void botRefusedWithoutTheEngine() {
        // A separate service, given an engine path inside a folder that does not exist, so its bot
        // cannot load.
        ServerProcess server;
        QVERIFY(
            server.start({"--engine", server.dataDir() + QStringLiteral("/missing/libzahak.so")}));
        {
            Player player(QStringLiteral("http://127.0.0.1:%1").arg(server.port()),
                          QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(server.port())));
            QVERIFY(player.connect());
            GameController& c = player.controller;
            c.findMatch(4, QStringLiteral("bot"), QVariant(), QVariant(), QStringLiteral("10+0"));
            // The refusal arrives as the controller's lastCode, and the search returns to idle
            // with no game.
            QTRY_COMPARE_WITH_TIMEOUT(c.property("lastCode").toString(),
                                      QStringLiteral("bot_unavailable"), 10000);
            QCOMPARE(c.property("matchmakingStatus").toString(), QStringLiteral("idle"));
            QVERIFY(!c.gameId());
        }
    }

    // A connection dropped in the middle of a game comes back and resumes the game with "res".
    void droppedConnectionResumes() {
        // A drop mid-game: Black moves while White is disconnected, and White gets that move once
        // its new connection resumes the game.
        Player a(base(), ws()), b(base(), ws());
        Player *white = nullptr, *black = nullptr;
        QVERIFY(pair(a, b, white, black));
        QVERIFY(play(*white, *black, "e2e4"));
        const auto game = white->controller.gameId();

        white->dropConnection();
        QTRY_VERIFY_WITH_TIMEOUT(white->controller.wsState() != WsConnectionState::connected, 5000);
        // play() waits for White's board, so it only succeeds once the resume has brought the
        // move.
        QVERIFY(play(*black, *white, "e7e5")); // reaches White after the resume
        QTRY_COMPARE_WITH_TIMEOUT(white->controller.wsState(), WsConnectionState::connected, 10000);
        // The same game and side after the reconnect, and White can move on in it.
        QCOMPARE(white->controller.gameId(), game);
        QCOMPARE(white->controller.playerSide(), 0);
        QVERIFY(play(*white, *black, "g1f3"));
        QCOMPARE(black->controller.sanMoves(), (QStringList{"e4", "e5", "Nf3"}));
    }

    // No clock runs until both sides have made their first move, as on the service.
    void clocksStartWithTheSecondMove() {
        // Clocks wait for the second move: none runs after pairing or after White's first move,
        // then White's runs.
        Player a(base(), ws()), b(base(), ws());
        Player *white = nullptr, *black = nullptr;
        QVERIFY(pair(a, b, white, black));
        QTRY_VERIFY_WITH_TIMEOUT(white->controller.serverState().has_value(), 10000);
        const auto running = [](Player& player) {
            return player.controller.property("clockTurn").toString();
        };
        QCOMPARE(running(*white), QString());
        // 600000 ms is the ten minutes of "10+0", untouched while no clock runs.
        QCOMPARE(white->controller.clockWhiteMs(), 600000);
        QVERIFY(play(*white, *black, "e2e4"));
        QCOMPARE(running(*white), QString());
        QCOMPARE(running(*black), QString());
        QCOMPARE(black->controller.clockBlackMs(), 600000);
        QVERIFY(play(*black, *white, "e7e5"));
        // After both first moves White is to move, and both players see White's clock running.
        QTRY_COMPARE_WITH_TIMEOUT(running(*white), QStringLiteral("w"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(running(*black), QStringLiteral("w"), 10000);
    }

    // A finished game, once left for the lobby, does not come back when the connection does;
    // the next game starts clean.
    void finishedGameStaysFinishedAfterAReconnect() {
        Player player(base(), ws());
        GameController& c = player.controller;
        QVERIFY(player.connect());
        c.findMatch(1, QStringLiteral("bot"), QVariant(), QVariant(), QStringLiteral("10+0"));
        // Waits for the service's state as well as the id, so the resignation below goes into a
        // known game.
        QTRY_VERIFY_WITH_TIMEOUT(c.gameId().has_value() && c.serverState(), 10000);
        const QString finished = *c.gameId();
        c.resign();
        QTRY_VERIFY_WITH_TIMEOUT(c.result().has_value(), 10000);
        c.reset(); // back to the lobby, as after the result dialog

        // Counts every event about the finished game heard after leaving it; the test needs none.
        int heardOfFinished = 0;
        QObject listening; // ends the connection below before the counter goes
        QObject::connect(c.wsClient(), &WsClient::events, &listening,
                         [&](const WsServerEventPtr& event) {
                             if (event->gameId() == finished) ++heardOfFinished;
                         });
        // The drop forces a reconnect, during which the client could resume the game it last
        // tracked.
        player.dropConnection();
        QTRY_VERIFY_WITH_TIMEOUT(c.wsState() != WsConnectionState::connected, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(c.wsState(), WsConnectionState::connected, 10000);
        // Whatever the service says about a resumption comes before its answer to this.
        c.findMatch(1, QStringLiteral("bot"), QVariant(), QVariant(), QStringLiteral("10+0"));
        // A new bot game, different from the finished one.
        QTRY_VERIFY_WITH_TIMEOUT(c.gameId().has_value() && c.gameId() != finished, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(c.serverState().has_value(), 10000);
        QCOMPARE(heardOfFinished, 0);
        QCOMPARE(c.result(), std::nullopt);
        // The client follows only the new game.
        QCOMPARE(c.wsClient()->trackedGame(), c.gameId());
        c.resign();
    }

    // A move made while the connection is down is shown at once and reaches the service once the
    // game is resumed.
    void moveWhileReconnectingIsSentOnResume() {
        // A move made offline shows at once, is sent after the resume, and is not undone when
        // confirmed.
        Player a(base(), ws()), b(base(), ws());
        Player *white = nullptr, *black = nullptr;
        QVERIFY(pair(a, b, white, black));
        QTRY_VERIFY_WITH_TIMEOUT(white->controller.serverState().has_value(), 10000);

        white->goOffline();
        QTRY_VERIFY_WITH_TIMEOUT(white->controller.wsState() != WsConnectionState::connected, 5000);
        const QString start = QString::fromStdString(white->controller.game().fen());
        // Accepted locally while no connection exists.
        QCOMPARE(white->controller.onMove(*chess::boardMoveFromUci("e2e4")), MoveResult::accepted);
        const QString shown = QString::fromStdString(white->controller.game().fen());
        QVERIFY(shown != start);
        white->goOnline();
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(black->controller.game().fen()), shown,
                                  10000);
        // Once back online, the service has confirmed exactly this one move to White.
        QTRY_COMPARE_WITH_TIMEOUT(white->controller.serverMoves(), QStringList{"e2e4"}, 10000);
        QCOMPARE(QString::fromStdString(white->controller.game().fen()), shown);
        QVERIFY(play(*black, *white, "e7e5"));
        QCOMPARE(white->controller.sanMoves(), (QStringList{"e4", "e5"}));
    }

    // When the game has ended meanwhile, the service's position wins over the move made while
    // the connection was down.
    void serviceStateWinsOverAMoveMadeWhileReconnecting() {
        // Black resigns while White is offline with a local e2e4; after the reconnect White gets
        // 1-0, its board returns to the start and no moves are confirmed, so the offline move is
        // discarded.
        Player a(base(), ws()), b(base(), ws());
        Player *white = nullptr, *black = nullptr;
        QVERIFY(pair(a, b, white, black));
        QTRY_VERIFY_WITH_TIMEOUT(white->controller.serverState().has_value(), 10000);
        const QString start = QString::fromStdString(white->controller.game().fen());

        white->goOffline();
        QTRY_VERIFY_WITH_TIMEOUT(white->controller.wsState() != WsConnectionState::connected, 5000);
        QCOMPARE(white->controller.onMove(*chess::boardMoveFromUci("e2e4")), MoveResult::accepted);
        black->controller.resign();
        QTRY_VERIFY_WITH_TIMEOUT(black->controller.result().has_value(), 10000);
        white->goOnline();
        QTRY_COMPARE_WITH_TIMEOUT(white->controller.result(), QStringLiteral("1-0"), 10000);
        QCOMPARE(QString::fromStdString(white->controller.game().fen()), start);
        QCOMPARE(white->controller.serverMoves(), QStringList());
    }
};

// Runs without a GUI application object.
QTEST_GUILESS_MAIN(ControllerE2eTest)
#include "controller_e2e_test.moc"
