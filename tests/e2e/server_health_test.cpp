/*
 * Starts the server on loopback, checks that its health endpoint answers 200 with a fixed JSON
 * body, and then starts a second server process on the same port and data directory, expecting it
 * to exit at once with code 3 and a reason on standard error.
 */
#include "server_fixture.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTest>

class ServerHealthTest : public QObject {
    Q_OBJECT
private slots:
    void answersHealthOnLoopback() {
        ServerProcess server;
        QVERIFY(server.start());

        QNetworkAccessManager manager;
        std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(
            QUrl(QStringLiteral("http://127.0.0.1:%1/api/v1/health").arg(server.port())))));
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 10000);
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QCOMPARE(reply->readAll(), QByteArray(R"({"status":"ok"})"));

        // A second service on the same port says why it cannot start.
        QProcess second;
        second.start(BREVANE_SERVER_PATH,
                     {"--port", QString::number(server.port()), "--data-dir", server.dataDir()});
        QVERIFY(second.waitForFinished(10000));
        // The second process must end within ten seconds, with exit code 3, rather than keep
        // running beside the first.
        QCOMPARE(second.exitCode(), 3);
        QVERIFY(second.readAllStandardError().contains("taken by another program"));
    }
};

QTEST_GUILESS_MAIN(ServerHealthTest)
#include "server_health_test.moc"
