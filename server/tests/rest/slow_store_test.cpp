#include "server_fixture.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>

// A request that waits for the database holds up nobody else: the service's event loop goes on
// answering requests and WebSockets while storage is slow.
class SlowStoreTest : public QObject {
    Q_OBJECT

private:
    // Every statement waits this long first: a guest sign-up (four statements) takes over a
    // second, a leaderboard read (on another storage thread) a third of one.
    ServerProcess m_server{{"--store-delay-ms", "300"}};

private slots:
    void initTestCase() { QVERIFY(m_server.start()); }

    void othersAreAnsweredMeanwhile_data() {
        QTest::addColumn<QString>("other");
        QTest::newRow("a request without storage") << "/api/v1/health";
        QTest::newRow("a request reading storage") << "/api/v1/leaderboard";
        QTest::newRow("a WebSocket opening") << "/ws";
    }

    void othersAreAnsweredMeanwhile() {
        QFETCH(QString, other);
        QTcpSocket slow;
        slow.connectToHost(QHostAddress::LocalHost, m_server.port());
        QVERIFY(slow.waitForConnected(5000));
        slow.write("POST /api/v1/guest HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                   "Content-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
        QVERIFY(slow.waitForBytesWritten(5000));
        // The sign-up is under way before the other request comes.
        QTest::qWait(100);

        if (other == QLatin1String("/ws")) {
            QWebSocket socket;
            QSignalSpy connected(&socket, &QWebSocket::connected);
            socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(m_server.port())));
            QVERIFY(connected.wait(10000));
        } else {
            QCOMPARE(m_server.request("GET", other).status, 200);
        }
        // Answered while the sign-up still waits for its statements.
        QCOMPARE(slow.bytesAvailable(), 0);
        QVERIFY(slow.waitForReadyRead(10000));
        QVERIFY(slow.readAll().startsWith("HTTP/1.1 200"));
    }
};

QTEST_GUILESS_MAIN(SlowStoreTest)
#include "slow_store_test.moc"
