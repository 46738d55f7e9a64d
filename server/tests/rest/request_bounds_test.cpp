// Requests over raw TCP against brevane-server: a head too large, a body declared too large, a
// body in chunks, or a head that never ends are refused before the HTTP server reads them, on
// the first request of a connection and on later ones alike.

#include "server_fixture.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTest>

namespace {

struct RawResponse {
    int status = 0;
    QByteArray body;
};

// Reads one response (head and Content-Length body) from `socket`; status 0 when none came.
RawResponse readResponse(QTcpSocket& socket, QByteArray& buffer, int timeoutMs = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end >= 0) {
            const QByteArray head = buffer.left(end);
            qsizetype length = 0;
            for (const QByteArray& line : head.split('\n'))
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            if (buffer.size() >= end + 4 + length) {
                RawResponse response;
                response.status = head.split(' ').value(1).toInt();
                response.body = buffer.mid(end + 4, length);
                buffer.remove(0, end + 4 + length);
                return response;
            }
        }
        if (socket.state() != QAbstractSocket::ConnectedState && socket.bytesAvailable() == 0)
            break;
        socket.waitForReadyRead(50);
        buffer += socket.readAll();
    }
    return {};
}

bool waitClosed(QTcpSocket& socket, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (socket.state() != QAbstractSocket::UnconnectedState && timer.elapsed() < timeoutMs) {
        socket.waitForReadyRead(50);
        socket.readAll();
    }
    return socket.state() == QAbstractSocket::UnconnectedState;
}

} // namespace

class RequestBoundsTest : public QObject {
    Q_OBJECT

    static constexpr int headTimeoutMs = 300;
    ServerProcess m_server{{"--head-timeout-ms", QString::number(headTimeoutMs)}};

    bool connectTo(QTcpSocket& socket) {
        socket.connectToHost(QStringLiteral("127.0.0.1"), m_server.port());
        return socket.waitForConnected(5000);
    }

private slots:
    void initTestCase() { QVERIFY(m_server.start()); }

    void refusedBeforeReading_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        QTest::newRow("head over 16 KiB")
            << "GET /api/v1/health HTTP/1.1\r\nHost: a\r\nX-Padding: " + QByteArray(17000, 'p') +
                   "\r\n\r\n"
            << 431;
        QTest::newRow("endless head, no blank line")
            << "GET /api/v1/health HTTP/1.1\r\n" + QByteArray(40000, 'h') << 431;
        // Only the head is sent: the answer may not wait for a body of 100 MiB.
        QTest::newRow("declared body of 100 MiB")
            << QByteArray("POST /api/send HTTP/1.1\r\nHost: a\r\nContent-Type: application/json\r\n"
                          "Content-Length: 104857600\r\n\r\n")
            << 413;
        QTest::newRow("body just over 64 KiB")
            << QByteArray("POST /api/send HTTP/1.1\r\nHost: a\r\nContent-Length: 65537\r\n\r\n")
            << 413;
        QTest::newRow("body in chunks")
            << QByteArray("POST /api/send HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n"
                          "5\r\nhello\r\n")
            << 411;
        QTest::newRow("two different lengths")
            << QByteArray("POST /api/send HTTP/1.1\r\nHost: a\r\nContent-Length: 2\r\n"
                          "Content-Length: 3\r\n\r\n{}")
            << 400;
        QTest::newRow("head within bounds")
            << "GET /api/v1/health HTTP/1.1\r\nHost: a\r\nX-Padding: " + QByteArray(15000, 'p') +
                   "\r\n\r\n"
            << 200;
    }
    void refusedBeforeReading() {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        QTcpSocket socket;
        QVERIFY(connectTo(socket));
        socket.write(request);
        QByteArray buffer;
        QCOMPARE(readResponse(socket, buffer).status, status);
        if (status != 200) QVERIFY(waitClosed(socket, 5000));
    }

    // Later requests on a kept-alive connection pass the same bounds.
    void keptAliveConnectionIsBoundedToo() {
        QTcpSocket socket;
        QVERIFY(connectTo(socket));
        QByteArray buffer;
        for (int i = 0; i < 2; ++i) {
            socket.write("POST /api/send HTTP/1.1\r\nHost: a\r\nContent-Type: application/json\r\n"
                         "Content-Length: 57\r\n\r\n"
                         R"({"type":"event","payload":{"url":"/home","name":"bound"}})");
            QCOMPARE(readResponse(socket, buffer).status, 200);
        }
        socket.write("POST /api/send HTTP/1.1\r\nHost: a\r\nContent-Length: 104857600\r\n\r\n");
        QCOMPARE(readResponse(socket, buffer).status, 413);
        QVERIFY(waitClosed(socket, 5000));
    }

    // A head that stops coming is answered 408 and its connection closed; so is a connection
    // that sends nothing, and a kept-alive one whose next head stops half-way.
    void slowHeadIsCutOff_data() {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("then");
        QTest::newRow("half a head")
            << QByteArray("GET /api/v1/health HTTP/1.1\r\nHost:") << QByteArray();
        QTest::newRow("nothing at all") << QByteArray() << QByteArray();
        QTest::newRow("second head half-way")
            << QByteArray("GET /api/v1/health HTTP/1.1\r\nHost: a\r\n\r\n")
            << QByteArray("GET /api/v1/health HTTP/1.1\r\nHo");
    }
    void slowHeadIsCutOff() {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, then);
        QTcpSocket socket;
        QVERIFY(connectTo(socket));
        QByteArray buffer;
        socket.write(first);
        if (!then.isEmpty()) {
            QCOMPARE(readResponse(socket, buffer).status, 200);
            socket.write(then);
        }
        QCOMPARE(readResponse(socket, buffer, headTimeoutMs * 10).status, 408);
        QVERIFY(waitClosed(socket, 5000));
    }

    // The upgrade to a WebSocket still goes through the same door.
    void upgradeStillWorks() {
        QTcpSocket socket;
        QVERIFY(connectTo(socket));
        socket.write(
            "GET /ws HTTP/1.1\r\nHost: a\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
        QByteArray buffer;
        QTRY_VERIFY_WITH_TIMEOUT((buffer += socket.readAll()).contains("\r\n\r\n"), 5000);
        QVERIFY(buffer.startsWith("HTTP/1.1 101"));
    }
};

QTEST_GUILESS_MAIN(RequestBoundsTest)
#include "request_bounds_test.moc"
