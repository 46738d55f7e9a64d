#include "store/database_url.h"

#include <QTest>

// The forms of --database: what each names, and how it is shown.
class DatabaseUrlTest : public QObject {
    Q_OBJECT

private slots:
    void forms_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("postgres");
        QTest::addColumn<QString>("pathOrName");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("shown");
        QTest::newRow("file") << "/var/lib/brevane/brevane.sqlite" << false
                              << "/var/lib/brevane/brevane.sqlite"
                              << ""
                              << "" << -1 << "sqlite:/var/lib/brevane/brevane.sqlite";
        QTest::newRow("relative file") << "data/b.sqlite" << false << "data/b.sqlite"
                                       << ""
                                       << "" << -1 << "sqlite:data/b.sqlite";
        QTest::newRow("sqlite scheme") << "sqlite:/tmp/b.sqlite" << false << "/tmp/b.sqlite"
                                       << ""
                                       << "" << -1 << "sqlite:/tmp/b.sqlite";
        QTest::newRow("server") << "postgresql://brevane@db.example:5433/games" << true << "games"
                                << "brevane"
                                << "db.example" << 5433
                                << "postgresql://brevane@db.example:5433/games";
        QTest::newRow("password kept, never shown")
            << "postgres://brevane:pw@10.0.0.2/games?sslmode=require" << true << "games"
            << "brevane"
            << "10.0.0.2" << -1 << "postgresql://brevane@10.0.0.2/games?sslmode=require";
        QTest::newRow("socket folder")
            << "postgresql://brevane@/games?host=/run/postgresql" << true << "games"
            << "brevane"
            << "/run/postgresql" << -1 << "postgresql://brevane@/games?host=/run/postgresql";
    }

    void forms() {
        QFETCH(QString, text);
        QFETCH(bool, postgres);
        QFETCH(QString, pathOrName);
        QFETCH(QString, user);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, shown);
        const auto url = DatabaseUrl::parse(text);
        QVERIFY(url);
        QCOMPARE(url->engine == DatabaseUrl::Engine::PostgreSQL, postgres);
        QCOMPARE(postgres ? url->name : url->path, pathOrName);
        QCOMPARE(url->user, user);
        QCOMPARE(url->host, host);
        QCOMPARE(url->port, port);
        QCOMPARE(url->displayed(), shown);
        // What is shown names the same database again (but for the password).
        const auto again = DatabaseUrl::parse(shown);
        QVERIFY(again);
        QCOMPARE(again->displayed(), shown);
    }

    void refusals_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("empty sqlite path") << "sqlite:";
        QTest::newRow("other scheme") << "mysql://brevane@localhost/games";
        QTest::newRow("no database name") << "postgresql://brevane@localhost";
        QTest::newRow("nested name") << "postgresql://brevane@localhost/a/b";
        QTest::newRow("two hosts") << "postgresql://brevane@localhost/games?host=/run/postgresql";
    }

    void refusals() {
        QFETCH(QString, text);
        QVERIFY(!DatabaseUrl::parse(text));
    }
};

QTEST_GUILESS_MAIN(DatabaseUrlTest)
#include "database_url_test.moc"
