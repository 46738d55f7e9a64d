/*
 * Runs WsClient against a local WsTestServer: the hello/welcome handshake, the ping watchdog,
 * backoff over repeated drops, refused handshakes, resuming tracked games, error codes that stop
 * reconnecting, cancelling a pending reconnect, frame numbering, token providers, frame size
 * limits and an untrusted TLS certificate. Fixture builds each client with a recording backoff and
 * socket factory and collects every state and event the client publishes. Tests steer the server
 * with send and drop and poll with qWaitFor for up to kWait. The server's frame lists span every
 * connection it has accepted, which lets the tests compare message numbers across reconnects.
 */
#include "core/async.h"
#include "services/ws_client.h"
#include "support/wait_for.h"
#include "ws_test_server.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslKey>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// Milliseconds. This is only the upper bound of each poll, since qWaitFor returns as soon as its
// condition holds.
constexpr int kWait = 10000; // generous: the machine may be busy

// A welcome with an empty d object. helloThenWelcome shows that a welcome without d does not
// connect the client.
const QString kWelcome = QStringLiteral(R"({"t":"welcome","d":{}})");

// A client against the test server, with short delays. The attempt number of every scheduled
// reconnect is recorded.
struct Fixture {
    // The ping timeout defaults to 60 s, so the watchdog stays quiet in tests that do not exercise
    // it. Jitter is 0, so every reconnect waits exactly reconnectDelay.
    explicit Fixture(std::chrono::milliseconds reconnectDelay = 20ms,
                     std::chrono::milliseconds pingTimeout = 60s) {
        WsClientOptions options;
        options.endpoint = server.url();
        // Records the attempt number of each scheduled reconnect and returns the fixed delay. The
        // capture of this ties the client's options to this fixture object.
        options.backoff = [this, reconnectDelay](int attempt) {
            attempts.append(attempt);
            return reconnectDelay;
        };
        options.pingTimeout = pingTimeout;
        // Wraps the default factory only to count the sockets made; stoppingDuringPendingReconnect
        // relies on the count.
        options.socketFactory = [this](const QUrl& url) {
            ++socketsMade;
            return defaultWsSocketFactory(url);
        };
        options.reconnectJitterMs = 0;
        client = std::make_unique<WsClient>(options);
        // Connected before any connect call, so the very first connecting state is recorded.
        QObject::connect(client.get(), &WsClient::stateStream,
                         [this](WsConnectionState state) { states.append(state); });
        QObject::connect(client.get(), &WsClient::events,
                         [this](const WsServerEventPtr& event) { events.append(event); });
    }

    // Counts frames of a type over all connections, so a count of 2 for "hello" means a second
    // connection has been opened.
    bool waitForFrames(const QString& type, int count) {
        return QTest::qWaitFor([&] { return server.framesOfType(type).size() >= count; }, kWait);
    }
    bool waitForState(WsConnectionState state) {
        return QTest::qWaitFor([&] { return client->state() == state; }, kWait);
    }
    // Connects and waits for the welcome to be applied.
    bool connectAndWelcome(const QString& token = QStringLiteral("tok-1")) {
        // Waits for connect to finish, then for the hello, and only then sends the welcome so it
        // lands on an open connection.
        waitForTask(client->connect(token));
        if (!waitForFrames(QStringLiteral("hello"), 1)) return false;
        server.send(kWelcome);
        return waitForState(WsConnectionState::connected);
    }

    // Declared before client, so members are destroyed in reverse order and the client goes first
    // while the server still exists.
    WsTestServer server;
    int socketsMade = 0;
    // One entry per scheduled reconnect, holding the attempt number passed to backoff.
    QList<int> attempts;
    QList<WsConnectionState> states;
    QList<WsServerEventPtr> events;
    std::unique_ptr<WsClient> client;
};

} // namespace

class WsClientTest : public QObject {
    Q_OBJECT
private slots:
    void helloThenWelcome() {
        // A 200 ms ping timeout is enough here, because the test ends soon after the welcome.
        Fixture f(20ms, 200ms);
        QVERIFY(f.server.isListening());
        waitForTask(f.client->connect(QStringLiteral("tok-1")));
        QVERIFY(f.waitForFrames(QStringLiteral("hello"), 1));
        // The first frame is hello with message number 1, protocol version 1 and the token.
        QCOMPARE(f.server.frames().first().text,
                 QStringLiteral(R"({"t":"hello","i":1,"d":{"v":1,"tok":"tok-1"}})"));

        // A welcome without payload does not make the client connected: only a welcome does.
        // The frame after it has arrived, so it has been handled.
        f.server.send(QStringLiteral(R"({"t":"welcome"})"));
        f.server.send(QStringLiteral(R"({"t":"stats","d":{"onl":3}})"));
        // Only the stats event is published; the welcome without payload produced none.
        QTRY_COMPARE_WITH_TIMEOUT(f.events.size(), 1, kWait);
        QVERIFY(f.events.first()->as<WsStatsEvent>());
        QCOMPARE(f.client->state(), WsConnectionState::connecting);
        // The bare welcome neither connects the client nor makes it drop the connection.
        QCOMPARE(f.server.connectionCount(), 1);

        f.server.send(kWelcome);
        QVERIFY(f.waitForState(WsConnectionState::connected));
        // Exactly two states were published, with no reconnecting in between.
        QCOMPARE(f.states, (QList{WsConnectionState::connecting, WsConnectionState::connected}));
        QVERIFY(f.events.last()->as<WsWelcomeEvent>());
    }

    void pingsKeepTheConnectionAndSilenceEndsIt() {
        // The 1500 ms ping timeout is far longer than the 250 ms between pings, but far shorter
        // than the whole chain of pings.
        Fixture f(20ms, 1500ms);
        // Answers each pong with the next ping after 250 ms. Pings stop after seq 12 because the
        // condition below fails at 12.
        f.server.onFrame = [&f](const WsTestServer::Frame& frame) {
            if (frame.type() == QStringLiteral("pong"))
                QTimer::singleShot(
                    250, &f.server, [&f, seq = frame.data().value("seq").toInteger()] {
                        if (seq < 12)
                            f.server.send(
                                QStringLiteral(R"({"t":"ping","d":{"seq":%1}})").arg(seq + 1));
                    });
        };
        QVERIFY(f.connectAndWelcome());
        // Starts the chain; each pong triggers the next ping.
        f.server.send(QStringLiteral(R"({"t":"ping","d":{"seq":1}})"));

        // Twelve pings a quarter of a second apart outlast the 1.5 s watchdog several times.
        QVERIFY(f.waitForFrames(QStringLiteral("pong"), 12));
        QList<qint64> answered;
        for (const auto& pong : f.server.framesOfType(QStringLiteral("pong")))
            answered.append(pong.data().value("seq").toInteger());
        // Each pong echoes the seq of the ping it answers, in order.
        QCOMPARE(answered, (QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
        QCOMPARE(f.server.connectionCount(), 1);
        QVERIFY(f.events.size() == 1 && f.events.first()->as<WsWelcomeEvent>()); // no ping event

        // Then the service falls silent: the client gives the connection up and opens another.
        QVERIFY(f.waitForFrames(QStringLiteral("hello"), 2));
        // The silence after ping 12 exceeded the watchdog, and the client opened a second
        // connection.
        QCOMPARE(f.server.connectionCount(), 2);
        QVERIFY(f.states.contains(WsConnectionState::reconnecting));
        // A single reconnect was scheduled with attempt 0, because the earlier welcome had reset
        // the count.
        QCOMPARE(f.attempts, QList<int>{0});
    }

    void backoffOverSuccessiveDrops() {
        Fixture f;
        // The first three connections drop right after "hello"; the fourth is welcomed and then
        // drops; the fifth stays.
        f.server.onFrame = [&f](const WsTestServer::Frame& frame) {
            if (frame.type() != QStringLiteral("hello")) return;
            // Only connections 4 and 5 get a welcome.
            if (frame.connection == 4 || frame.connection == 5) f.server.send(kWelcome);
            // Connections 1 to 3 are dropped at once. Connection 4 is dropped after 100 ms, so its
            // welcome is applied first and resets the attempt count.
            if (frame.connection <= 4)
                QTimer::singleShot(frame.connection == 4 ? 100 : 0, &f.server,
                                   [&f] { f.server.drop(); });
        };
        waitForTask(f.client->connect(QStringLiteral("tok-1")));
        // Five hellos mean four drops, each followed by a reconnect.
        QVERIFY(f.waitForFrames(QStringLiteral("hello"), 5));
        QVERIFY(f.waitForState(WsConnectionState::connected));

        // One attempt per drop (an error and the end of the same socket count once), counted up
        // until the welcome resets it.
        QCOMPARE(f.attempts, (QList<int>{0, 1, 2, 0}));
        QList<qint64> numbers;
        for (const auto& hello : f.server.framesOfType(QStringLiteral("hello")))
            numbers.append(hello.number());
        // Message numbers keep rising across connections: every hello gets the next number, never
        // 1 again.
        QCOMPARE(numbers, (QList<qint64>{1, 2, 3, 4, 5}));
        QCOMPARE(f.server.connectionCount(), 5);
    }

    void refusedHandshakesAreRetried() {
        Fixture f;
        // The server refuses the first two handshakes. Each refusal schedules one reconnect
        // (attempts 0 and 1), and the third handshake succeeds.
        f.server.refuseHandshakes = 2;
        waitForTask(f.client->connect(QStringLiteral("tok-1")));
        QVERIFY(f.waitForFrames(QStringLiteral("hello"), 1));
        QCOMPARE(f.server.refusedHandshakes, 2);
        QCOMPARE(f.attempts, (QList<int>{0, 1}));
        f.server.send(kWelcome);
        QVERIFY(f.waitForState(WsConnectionState::connected));
    }

    void resumeAfterReconnect_data() {
        QTest::addColumn<QString>("trackedGame");
        QTest::addColumn<qint64>("trackedSeq"); // -1: none
        QTest::addColumn<QString>("welcomeGame");
        QTest::addColumn<QString>("stateFrame");
        QTest::addColumn<QString>("expectedResume");
        // A tracked game with a known seq is resumed with both the game id and the seq.
        QTest::newRow("tracked with sequence") << "g1" << qint64(17) << ""
                                               << ""
                                               << R"({"g":"g1","seq":17})";
        QTest::newRow("tracked without sequence") << "g1" << qint64(-1) << ""
                                                  << ""
                                                  << R"({"g":"g1"})";
        // A state message for the tracked game moves its seq from 3 to 23 before the drop, and the
        // resume carries 23.
        QTest::newRow("sequence from a state message")
            << "g1" << qint64(3) << ""
            << R"({"t":"state","g":"g1","d":{"seq":23,"st":{"fen":"F"}}})"
            << R"({"g":"g1","seq":23})";
        // With nothing tracked, the game named in the welcome is the one resumed.
        QTest::newRow("game named by the welcome") << "" << qint64(-1) << "g9"
                                                   << ""
                                                   << R"({"g":"g9"})";
    }

    void resumeAfterReconnect() {
        QFETCH(QString, trackedGame);
        QFETCH(qint64, trackedSeq);
        QFETCH(QString, welcomeGame);
        QFETCH(QString, stateFrame);
        QFETCH(QString, expectedResume);
        Fixture f;
        // The game is tracked before connect, so the first connection already resumes it.
        if (!trackedGame.isEmpty())
            f.client->trackGame(trackedGame,
                                trackedSeq < 0 ? std::nullopt : std::optional<qint64>(trackedSeq));
        const QString welcome =
            welcomeGame.isEmpty()
                ? kWelcome
                : QStringLiteral(R"({"t":"welcome","d":{"g":"%1"}})").arg(welcomeGame);
        // Every hello is answered with the welcome for this row, so both connections are welcomed.
        f.server.onFrame = [&](const WsTestServer::Frame& frame) {
            if (frame.type() == QStringLiteral("hello")) f.server.send(welcome);
        };
        waitForTask(f.client->connect(QStringLiteral("tok-1")));
        // The first res is awaited before the state frame and the drop, so both happen on a fully
        // welcomed first connection.
        QVERIFY(f.waitForFrames(QStringLiteral("res"), 1));
        if (!stateFrame.isEmpty()) {
            f.server.send(stateFrame);
            // Waits until the state event is published, so the new seq is known before the drop.
            QTRY_VERIFY_WITH_TIMEOUT(f.events.last()->as<WsStateEvent>(), kWait);
        }
        f.server.drop();
        QVERIFY(f.waitForFrames(QStringLiteral("res"), 2));

        const auto resumes = f.server.framesOfType(QStringLiteral("res"));
        const auto second = resumes.at(1);
        // The second res must come from the second connection.
        QCOMPARE(second.connection, 2);
        // Compares parsed JSON objects, so key order in the expected text does not matter.
        QCOMPARE(second.data(), QJsonDocument::fromJson(expectedResume.toUtf8()).object());
        // "res" follows the welcome, which follows "hello", on the same connection.
        const auto hellos = f.server.framesOfType(QStringLiteral("hello"));
        QCOMPARE(second.number(), hellos.at(1).number() + 1);
    }

    void authFailureStopsReconnecting_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("refused");
        // auth_invalid, auth_expired and bad_version end the session; any other code, such as
        // illegal_move, is an ordinary error.
        QTest::newRow("auth_invalid") << "auth_invalid" << true;
        QTest::newRow("auth_expired") << "auth_expired" << true;
        QTest::newRow("bad_version") << "bad_version" << true;
        QTest::newRow("other error") << "illegal_move" << false;
    }

    void authFailureStopsReconnecting() {
        QFETCH(QString, code);
        QFETCH(bool, refused);
        Fixture f;
        QVERIFY(f.connectAndWelcome());
        // Drops the welcome event, so only events from the error frame remain.
        f.events.clear();
        // The error frame names game g1 and carries the code for this row.
        f.server.send(QStringLiteral(R"({"t":"err","g":"g1","d":{"c":"%1"}})").arg(code));
        // Everything the frame brings is published before what follows it on the socket; a
        // refused socket is closed, so nothing follows.
        if (refused) {
            QTRY_COMPARE_WITH_TIMEOUT(f.server.openConnections(), 0, kWait);
        } else {
            // Sends a marker error for game "after". Once its event arrives, everything from the
            // first frame has been published.
            f.server.send(QStringLiteral(R"({"t":"err","g":"after","d":{"c":"illegal_move"}})"));
            QTRY_VERIFY_WITH_TIMEOUT(
                !f.events.isEmpty() && f.events.last()->gameId() == QStringLiteral("after"), kWait);
            // Removes the marker, leaving only the first frame's events.
            f.events.removeLast();
        }

        QList<std::pair<QString, QString>> errors; // game id, code
        for (const auto& event : f.events) {
            const auto* error = event->as<WsErrorEvent>();
            QVERIFY(error);
            // Events without a game id are recorded as "-".
            errors.append({error->gameId().value_or("-"), error->payload().c});
        }
        if (!refused) {
            // An ordinary error gives one event for g1 and leaves the client connected.
            QCOMPARE(errors, (QList<std::pair<QString, QString>>{{"g1", code}}));
            QCOMPARE(f.client->state(), WsConnectionState::connected);
            return;
        }
        // A refusal publishes two events: first one without a game id, then the one for g1.
        QCOMPARE(errors, (QList<std::pair<QString, QString>>{{"-", code}, {"g1", code}}));
        QCOMPARE(f.client->state(), WsConnectionState::failed);

        // The client closes the refused socket itself and schedules nothing: nothing reconnects
        // until connect() is called again.
        QTRY_COMPARE_WITH_TIMEOUT(f.server.openConnections(), 0, kWait);
        // Only the one connection was ever opened.
        QCOMPARE(f.server.connectionCount(), 1);
        // Backoff was never called, so no reconnect was scheduled.
        QVERIFY(f.attempts.isEmpty());
        QCOMPARE(f.client->state(), WsConnectionState::failed);

        // A new connect call starts again, and its hello carries the new token.
        waitForTask(f.client->connect(QStringLiteral("tok-2")));
        QVERIFY(f.waitForFrames(QStringLiteral("hello"), 2));
        QCOMPARE(f.server.framesOfType(QStringLiteral("hello")).last().data().value("tok"),
                 QStringLiteral("tok-2"));
    }

    void stoppingDuringPendingReconnect_data() {
        QTest::addColumn<bool>("dispose");
        QTest::newRow("disconnect") << false;
        QTest::newRow("dispose") << true;
    }

    void stoppingDuringPendingReconnect() {
        QFETCH(bool, dispose);
        // The 400 ms reconnect delay leaves time to stop the client before the reconnect runs.
        Fixture f(400ms);
        QVERIFY(f.connectAndWelcome());
        f.server.drop();
        QVERIFY(f.waitForState(WsConnectionState::reconnecting));
        const auto statesBefore = f.states.size();
        if (dispose) {
            f.client->dispose();
            QCOMPARE(f.states.size(), statesBefore); // nothing is published after dispose
        } else {
            // disconnect finishes with the state set to disconnected.
            waitForTask(f.client->disconnect());
            QCOMPARE(f.client->state(), WsConnectionState::disconnected);
        }
        // Timers fire in the order they fall due: once a later one has fired, the cancelled
        // reconnect would have run before it.
        bool later = false;
        // The 500 ms timer is set after the 400 ms reconnect was scheduled, so it falls due later
        // than the reconnect would.
        QTimer::singleShot(500ms, [&later] { later = true; });
        QTRY_VERIFY_WITH_TIMEOUT(later, kWait);
        // Only the first socket was made, so the cancelled reconnect never ran.
        QCOMPARE(f.socketsMade, 1);
    }

    void messagesWhileDisconnectedUseUpNumbers() {
        Fixture f(300ms);
        QVERIFY(f.connectAndWelcome());
        // The move gets message number 2, right after hello's 1.
        f.client->sendMove(QStringLiteral("g1"), QStringLiteral("e2"), QStringLiteral("e4"));
        QVERIFY(f.waitForFrames(QStringLiteral("mv"), 1));
        QCOMPARE(f.server.framesOfType(QStringLiteral("mv")).first().text,
                 QStringLiteral(R"({"t":"mv","i":2,"g":"g1","d":{"from":"e2","to":"e4"}})"));

        f.server.drop();
        QVERIFY(f.waitForState(WsConnectionState::reconnecting));
        // Sent while reconnecting, this move is not delivered but still takes number 3, so the
        // next hello is 4.
        f.client->sendMove(QStringLiteral("g1"), QStringLiteral("d2"), QStringLiteral("d4"));
        QVERIFY(f.waitForFrames(QStringLiteral("hello"), 2));
        QCOMPARE(f.server.framesOfType(QStringLiteral("hello")).last().number(), 4);
        // Only the move sent while connected reached the server.
        QCOMPARE(f.server.framesOfType(QStringLiteral("mv")).size(), 1);
    }

    void tokenProvider_data() {
        QTest::addColumn<QString>("provided"); // "!" makes the provider fail
        QTest::addColumn<QString>("expectedToken");
        // The provider's token is used for every hello, including the first, instead of the one
        // passed to connect.
        QTest::newRow("fresh token") << "tok-fresh"
                                     << "tok-fresh";
        QTest::newRow("provider fails") << "!"
                                        << "tok-1";
        // When the provider fails or returns an empty token, the token passed to connect, tok-1,
        // is used.
        QTest::newRow("empty token") << ""
                                     << "tok-1";
    }

    void tokenProvider() {
        QFETCH(QString, provided);
        QFETCH(QString, expectedToken);
        Fixture f;
        // Waits 10 ms before answering, so the client has to wait for the provider before it sends
        // hello.
        f.client->setTokenProvider([provided]() -> QCoro::Task<std::optional<QString>> {
            co_await async::sleep(10ms);
            if (provided == QStringLiteral("!")) throw std::runtime_error("no session");
            co_return provided;
        });
        QVERIFY(f.connectAndWelcome());
        f.server.drop();
        QVERIFY(f.waitForFrames(QStringLiteral("hello"), 2));
        // Both hellos, before and after the drop, carry the same expected token.
        for (const auto& hello : f.server.framesOfType(QStringLiteral("hello")))
            QCOMPARE(hello.data().value("tok").toString(), expectedToken);
    }

    void oversizedFrames() {
        Fixture f;
        QVERIFY(f.connectAndWelcome());
        f.events.clear();
        // Builds a stats frame exactly `units` UTF-16 units long: the head, x padding, and the
        // 2-character closing `"}`. The length is also put in onl, so the event shows which frame
        // came through.
        const auto frameOf = [](qsizetype units) {
            const QString head =
                QStringLiteral("{\"t\":\"stats\",\"d\":{\"onl\":%1},\"pad\":\"").arg(units);
            return head + QString(units - head.size() - 2, QLatin1Char('x')) +
                   QStringLiteral("\"}");
        };
        // The 16385-unit frame is ignored and the 16384-unit frame is published, so 16384 is the
        // largest accepted length. Neither one closes the connection.
        f.server.send(frameOf(16385));
        f.server.send(frameOf(16384));
        QTRY_COMPARE_WITH_TIMEOUT(f.events.size(), 1, kWait);
        QCOMPARE(f.events.first()->as<WsStatsEvent>()->payload().onl, 16384);
        QCOMPARE(f.server.connectionCount(), 1);

        // A message far above what a frame may hold is refused by the socket itself: the client
        // does not keep it and opens a new connection.
        f.server.send(frameOf(400000));
        // A second hello shows that the connection was replaced after the 400000-unit frame.
        QVERIFY(f.waitForFrames(QStringLiteral("hello"), 2));
        QCOMPARE(f.events.size(), 1);
    }

    void untrustedCertificateIsRefused() {
        // A wss service with a self-signed certificate: the client must not send it the token.
        QTemporaryDir dir;
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                       "/CN=127.0.0.1", "-keyout", dir.filePath("key.pem"), "-out",
                       dir.filePath("cert.pem")});
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
            QSKIP("openssl could not make a test certificate");
        QFile certFile(dir.filePath("cert.pem"));
        QFile keyFile(dir.filePath("key.pem"));
        QVERIFY(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
        QSslConfiguration tls;
        tls.setLocalCertificate(QSslCertificate(&certFile, QSsl::Pem));
        tls.setPrivateKey(QSslKey(&keyFile, QSsl::Rsa, QSsl::Pem));
        // The server does not ask the client for a certificate.
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        QWebSocketServer server(QStringLiteral("untrusted"), QWebSocketServer::SecureMode);
        server.setSslConfiguration(tls);
        // Port 0 lets the system pick a free port, which is then put into the URL.
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        QList<QString> received;
        // Parents each accepted socket to the server and records every text message it receives.
        QObject::connect(&server, &QWebSocketServer::newConnection, &server, [&] {
            while (QWebSocket* socket = server.nextPendingConnection()) {
                socket->setParent(&server);
                QObject::connect(socket, &QWebSocket::textMessageReceived, &server,
                                 [&](const QString& text) { received.append(text); });
            }
        });

        QList<int> attempts;
        WsClientOptions options;
        options.endpoint = QUrl(QStringLiteral("wss://127.0.0.1:%1/ws").arg(server.serverPort()));
        options.backoff = [&attempts](int attempt) {
            attempts.append(attempt);
            return 20ms;
        };
        options.reconnectJitterMs = 0;
        WsClient client(options);
        waitForTask(client.connect(QStringLiteral("secret-token")));
        // Two or more scheduled attempts show that the TLS handshake failed and was retried.
        QTRY_VERIFY_WITH_TIMEOUT(attempts.size() >= 2, kWait);
        // No text frame reached the server, so the token, which would go in hello, was never sent.
        QVERIFY(received.isEmpty());
        // Unlike an auth refusal, this failure leaves the client retrying rather than failed.
        QCOMPARE(client.state(), WsConnectionState::reconnecting);
        // Stops the retry loop before the client goes out of scope.
        waitForTask(client.disconnect());
    }
};

// Builds main with a QCoreApplication, whose event loop the sockets, timers and waits need.
QTEST_GUILESS_MAIN(WsClientTest)
#include "ws_client_test.moc"
