#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Finished {
    int exitCode = -1;
    QString out;
    QString err;
};

Finished runServer(const QStringList& arguments) {
    QProcess server;
    server.start(QStringLiteral(BREVANE_SERVER_PATH), arguments);
    Finished result;
    if (!server.waitForFinished(10000)) {
        server.kill();
        server.waitForFinished();
        return result;
    }
    result.exitCode = server.exitStatus() == QProcess::NormalExit ? server.exitCode() : -1;
    result.out = QString::fromUtf8(server.readAllStandardOutput());
    result.err = QString::fromUtf8(server.readAllStandardError());
    return result;
}

} // namespace

class ServerCommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void helpDescribesEveryOption() {
        const Finished run = runServer({QStringLiteral("--help")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.err.isEmpty());
        for (const char* option : {"--port <N>",
                                   "--host, --address <A>",
                                   "--data-dir <D>",
                                   "--database <URL>",
                                   "--signing-key-file <PATH>",
                                   "--release-file <PATH>",
                                   "--announcements-file <PATH>",
                                   "--trusted-proxy <LIST>",
                                   "--broker <URL>",
                                   "--engine <PATH>",
                                   "--bot-threads <N>",
                                   "--clock-scale <S>",
                                   "--throttle-scale <S>",
                                   "--ping-ms <N>",
                                   "--broker-lease-ms <N>",
                                   "--access-ttl <SECONDS>",
                                   "--store-threads <N>",
                                   "--store-delay-ms <N>",
                                   "--refresh-grace-ms <N>",
                                   "--prune-interval-ms <N>",
                                   "--signup-limit <N/SECONDS>",
                                   "--usage-limit <N/SECONDS>",
                                   "--offline-quota <PER_DAY/IN_ALL>",
                                   "--hash-limit <N>",
                                   "--ws-output-limit <BYTES>",
                                   "--head-timeout-ms <N>",
                                   "--version",
                                   "--help"})
            QVERIFY2(run.out.contains(QLatin1String(option)), option);
    }

    void versionNamesTheProgram() {
        const Finished run = runServer({QStringLiteral("--version")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.startsWith(QLatin1String("brevane-server ")), qPrintable(run.out));
        QVERIFY(run.out.trimmed().section(QLatin1Char(' '), 1).contains(QLatin1Char('.')));
    }

    void usageErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("port too large") << QStringList{"--port", "70000"} << "bad port: 70000";
        QTest::newRow("port not a number") << QStringList{"--port=eighty"} << "bad port: eighty";
        QTest::newRow("address") << QStringList{"--host", "localhost:1"}
                                 << "bad address: localhost:1";
        QTest::newRow("clock scale above one")
            << QStringList{"--clock-scale", "2"} << "bad clock scale: 2";
        QTest::newRow("clock scale zero")
            << QStringList{"--clock-scale", "0"} << "bad clock scale: 0";
        QTest::newRow("throttle scale above one")
            << QStringList{"--throttle-scale", "1.5"} << "bad throttle scale: 1.5";
        QTest::newRow("throttle scale not a number")
            << QStringList{"--throttle-scale", "fast"} << "bad throttle scale: fast";
        QTest::newRow("ping interval") << QStringList{"--ping-ms", "5"} << "bad ping interval: 5";
        QTest::newRow("bot threads")
            << QStringList{"--bot-threads", "0"} << "bad bot thread count: 0";
        QTest::newRow("store threads")
            << QStringList{"--store-threads", "0"} << "bad store thread count: 0";
        QTest::newRow("refresh grace")
            << QStringList{"--refresh-grace-ms", "-1"} << "bad refresh grace: -1";
        QTest::newRow("signup window")
            << QStringList{"--signup-limit", "10"} << "bad signup limit (N/SECONDS): 10";
        QTest::newRow("database of another kind")
            << QStringList{"--database", "mysql://brevane@localhost/brevane"}
            << "bad database URL: mysql://brevane@localhost/brevane";
        QTest::newRow("database without a name")
            << QStringList{"--database", "postgresql://brevane@localhost"}
            << "bad database URL: postgresql://brevane@localhost";
        QTest::newRow("signing key file")
            << QStringList{"--signing-key-file="} << "bad signing key file: ";
        QTest::newRow("trusted proxy") << QStringList{"--trusted-proxy", "10.0.0.5,proxy"}
                                       << "bad trusted proxy list: 10.0.0.5,proxy";
        QTest::newRow("broker of another kind") << QStringList{"--broker", "http://localhost:6379"}
                                                << "bad broker URL: http://localhost:6379";
        QTest::newRow("broker without a host")
            << QStringList{"--broker", "redis://:6379"} << "bad broker URL: redis://:6379";
        QTest::newRow("broker port") << QStringList{"--broker", "redis://localhost:0"}
                                     << "bad broker URL: redis://localhost:0";
        QTest::newRow("broker with a path") << QStringList{"--broker", "redis://localhost/0"}
                                            << "bad broker URL: redis://localhost/0";
        QTest::newRow("broker lease too short")
            << QStringList{"--broker-lease-ms", "29"} << "bad broker lease: 29";
        QTest::newRow("missing value") << QStringList{"--port"} << "--port";
        QTest::newRow("unknown option") << QStringList{"--colour", "blue"} << "colour";
        QTest::newRow("stray argument") << QStringList{"8765"} << "unexpected argument: 8765";
    }

    void usageErrors() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Finished run = runServer(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.startsWith(QLatin1String("brevane-server: ")), qPrintable(run.err));
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY2(run.err.contains(QLatin1String("--help")), qPrintable(run.err));
    }

    // A broker that does not answer stops the service at its start.
    void unreachableBroker() {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const QString url = QStringLiteral("redis://127.0.0.1:%1").arg(closed.serverPort());
        closed.close();
        QTemporaryDir data;
        const Finished run =
            runServer({QStringLiteral("--data-dir"), data.path(), QStringLiteral("--port"),
                       QStringLiteral("0"), QStringLiteral("--broker"), url});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith(QStringLiteral("brevane-server: cannot use the broker: "
                                                   "connection to %1: ")
                                        .arg(url)),
                 qPrintable(run.err));
    }

    // The password of a database URL shows neither in the refusal of the URL nor when the
    // database cannot be reached.
    void databasePasswordNeverShows_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << "postgresql://brevane:s3cret-pw@localhost/" << 2
                                 << "bad database URL: postgresql://brevane@localhost/";
        QTest::newRow("unreachable")
            << "postgresql://brevane:s3cret-pw@/brevane?host=/nonexistent/socket" << 1
            << "cannot open the database postgresql://brevane@/brevane?host=/nonexistent/socket";
    }

    void databasePasswordNeverShows() {
        QFETCH(QString, url);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir data;
        const Finished run =
            runServer({QStringLiteral("--data-dir"), data.path(), QStringLiteral("--port"),
                       QStringLiteral("0"), QStringLiteral("--database"), url});
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(!run.err.contains(QLatin1String("s3cret")));
        QVERIFY(!run.out.contains(QLatin1String("s3cret")));
    }
};

QTEST_GUILESS_MAIN(ServerCommandLineTest)
#include "server_command_line_test.moc"
