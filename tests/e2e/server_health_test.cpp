#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}
} // namespace

class ServerHealthTest : public QObject {
    Q_OBJECT
private slots:
    void answersHealthOnLoopback() {
        QTemporaryDir data;
        const quint16 port = freePort();
        QProcess server;
        server.start(BREVANE_SERVER_PATH,
                     {"--port", QString::number(port), "--data-dir", data.path()});
        QVERIFY(server.waitForReadyRead(10000));

        QNetworkAccessManager manager;
        std::unique_ptr<QNetworkReply> reply(manager.get(
            QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/api/v1/health").arg(port)))));
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 10000);
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QCOMPARE(reply->readAll(), QByteArray(R"({"status":"ok"})"));

        QProcess second;
        second.start(BREVANE_SERVER_PATH,
                     {"--port", QString::number(port), "--data-dir", data.path()});
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitCode(), 3);
        QVERIFY(second.readAllStandardError().contains("taken by another program"));

        server.kill();
        server.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(ServerHealthTest)
#include "server_health_test.moc"
