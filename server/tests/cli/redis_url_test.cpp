#include "broker/redis_url.h"

#include <QTest>

// The forms of --broker: what each names, how it is shown, and what is refused.
class RedisUrlTest : public QObject {
    Q_OBJECT

private slots:
    void forms_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("shown");
        QTest::newRow("name and port") << "redis://cache.example:6380"
                                       << "cache.example" << 6380 << "redis://cache.example:6380";
        QTest::newRow("default port") << "redis://127.0.0.1"
                                      << "127.0.0.1" << 6379 << "redis://127.0.0.1:6379";
        QTest::newRow("trailing slash") << "redis://localhost:7000/"
                                        << "localhost" << 7000 << "redis://localhost:7000";
        QTest::newRow("IPv6") << "redis://[::1]:6390"
                              << "::1" << 6390 << "redis://[::1]:6390";
    }

    void forms() {
        QFETCH(QString, text);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, shown);
        const auto url = RedisUrl::parse(text);
        QVERIFY(url);
        QCOMPARE(url->host, host);
        QCOMPARE(url->port, port);
        QCOMPARE(url->displayed(), shown);
        const auto again = RedisUrl::parse(shown);
        QVERIFY(again);
        QCOMPARE(again->host, host);
        QCOMPARE(again->port, port);
    }

    void refused_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("no scheme") << "localhost:6379";
        QTest::newRow("other scheme") << "rediss://localhost:6379";
        QTest::newRow("no host") << "redis://:6379";
        QTest::newRow("port zero") << "redis://localhost:0";
        QTest::newRow("port too large") << "redis://localhost:70000";
        QTest::newRow("database number") << "redis://localhost:6379/1";
        QTest::newRow("password") << "redis://:secret@localhost:6379";
        QTest::newRow("query") << "redis://localhost:6379?timeout=1";
        QTest::newRow("fragment") << "redis://localhost:6379#a";
    }

    void refused() {
        QFETCH(QString, text);
        QVERIFY(!RedisUrl::parse(text));
    }
};

QTEST_GUILESS_MAIN(RedisUrlTest)
#include "redis_url_test.moc"
