// The service's bounded tables on their own, with a clock the test moves: the sign-in throttle,
// the sliding windows of sign-ups and usage events, the usage counts' bound, and the client
// address they count under.

#include "auth/login_throttle.h"
#include "limits/client_address.h"
#include "limits/sliding_window_limit.h"
#include "store/database.h"
#include "store/report_store.h"

#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

class ServiceLimitsTest : public QObject {
    Q_OBJECT

    qint64 m_now = 1000000;
    LoginThrottle::Clock clock() {
        return [this] { return m_now; };
    }

    // Fails `n` attempts under `account` from `address`, each at the moment it is allowed.
    void failAttempts(LoginThrottle& throttle, const QString& account, const QString& address,
                      int n) {
        for (int i = 0; i < n; ++i) {
            while (const auto wait = throttle.admit(account, address))
                m_now += wait->count();
        }
    }

private slots:
    void clientAddressBehindProxies_data() {
        QTest::addColumn<QString>("peer");
        QTest::addColumn<QList<QByteArray>>("forwardedFor");
        QTest::addColumn<QString>("client");
        const QList<QByteArray> none;
        QTest::newRow("no proxy in between") << "203.0.113.7" << none << "203.0.113.7";
        QTest::newRow("a stranger's header is not believed")
            << "203.0.113.7" << QList<QByteArray>{"198.51.100.1"} << "203.0.113.7";
        QTest::newRow("the proxy names the client")
            << "10.0.0.5" << QList<QByteArray>{"198.51.100.1"} << "198.51.100.1";
        QTest::newRow("what the client wrote before the proxy's entry is passed over")
            << "10.0.0.5" << QList<QByteArray>{"192.0.2.9, 198.51.100.1"} << "198.51.100.1";
        QTest::newRow("the proxy's own header comes last")
            << "10.0.0.5" << QList<QByteArray>{"192.0.2.9", "198.51.100.1"} << "198.51.100.1";
        QTest::newRow("a proxy in a trusted network, mapped into IPv6")
            << "::ffff:10.1.2.3" << QList<QByteArray>{"2001:db8::1"} << "2001:db8::1";
        QTest::newRow("the proxy's header unreadable")
            << "10.0.0.5" << QList<QByteArray>{"unknown"} << "10.0.0.5";
        QTest::newRow("the proxy without the header") << "10.0.0.5" << none << "10.0.0.5";
    }

    // Behind a proxy every request comes from the proxy: the limits must count the client it
    // names, and only a trusted proxy may name one.
    void clientAddressBehindProxies() {
        QFETCH(QString, peer);
        QFETCH(QList<QByteArray>, forwardedFor);
        QFETCH(QString, client);
        const auto trusted = parseProxyNetworks("10.0.0.5, 10.1.0.0/16");
        QVERIFY(trusted.has_value());
        QList<QPair<QByteArray, QByteArray>> headers{{"Host", "example.org"}};
        for (const QByteArray& value : forwardedFor)
            headers.append({"X-Forwarded-For", value});
        QCOMPARE(clientAddress(QHostAddress(peer), headers, *trusted), QHostAddress(client));
    }

    void proxyNetworks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("addresses and networks") << "10.0.0.5,10.1.0.0/16,::1" << true;
        QTest::newRow("a host name") << "10.0.0.5,proxy" << false;
        QTest::newRow("a prefix too long") << "10.0.0.0/33" << false;
        QTest::newRow("nothing") << "," << false;
    }

    void proxyNetworks() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(parseProxyNetworks(text).has_value(), valid);
    }

    // A victim's failures hold however many other names are tried, also past the table's size.
    void floodingNamesKeepsTheVictimsCount() {
        LoginThrottle throttle(LoginThrottle::defaultCapacity, clock());
        failAttempts(throttle, "account:1", "10.0.0.1", 6);
        QVERIFY(throttle.admit("account:1", "10.0.0.1").has_value());
        for (int i = 0; i < LoginThrottle::defaultCapacity + 10000; ++i) {
            // From many addresses, so that no address is held back.
            const auto refused = throttle.admit(QString("login:flood%1").arg(i),
                                                QString("10.1.%1.%2").arg(i / 250).arg(i % 250));
            QVERIFY(!refused.has_value());
        }
        const auto wait = throttle.admit("account:1", "10.0.0.2");
        QVERIFY(wait.has_value());
        QVERIFY(*wait > 0ms);
    }

    // A table full of names being slowed down takes no new one in (it refuses the attempt)
    // rather than drop one of them.
    void fullTableRefusesRatherThanForgets() {
        LoginThrottle throttle(50, clock());
        for (int i = 0; i < 50; ++i)
            failAttempts(throttle, QString("account:%1").arg(i), QString("10.0.0.%1").arg(i), 4);
        m_now += 10000; // every wait is over, none is forgotten
        QVERIFY(throttle.admit("account:new", "10.0.1.1").has_value());
        // The first of them still has its four failures: a fifth, then a wait of 2 s.
        QVERIFY(!throttle.admit("account:0", "10.0.1.2").has_value());
        QCOMPARE(*throttle.admit("account:0", "10.0.1.2"), 2000ms);
        // Once the policy forgets them, their places are free again.
        m_now += LoginThrottle::accountPolicy.forgetAfterMs;
        QVERIFY(!throttle.admit("account:new", "10.0.1.1").has_value());
    }

    // The address has its own, larger allowance: many accounts tried from one machine are
    // held back too; a right password takes its attempt back from the address.
    void oneAddressTryingManyAccounts() {
        LoginThrottle throttle(LoginThrottle::defaultCapacity, clock());
        for (int i = 0; i < 10; ++i) {
            QVERIFY(!throttle.admit("account:mine", "10.0.0.9").has_value());
            throttle.succeeded("account:mine", "10.0.0.9");
        }
        const int free = LoginThrottle::addressPolicy.freeAttempts;
        for (int i = 0; i < free; ++i)
            QVERIFY(!throttle.admit(QString("account:%1").arg(i), "10.0.0.9").has_value());
        QVERIFY(throttle.admit("account:other", "10.0.0.9").has_value());
        QVERIFY(!throttle.admit("account:other", "10.0.0.10").has_value());
    }

    void waitsGrowAndStartAfresh() {
        LoginThrottle throttle(100, clock());
        failAttempts(throttle, "account:1", "10.0.0.1", 3);
        QCOMPARE(*throttle.admit("account:1", "10.0.0.1"), 500ms);
        m_now += 500;
        QVERIFY(!throttle.admit("account:1", "10.0.0.1").has_value());
        QCOMPARE(*throttle.admit("account:1", "10.0.0.1"), 1000ms);
        m_now += LoginThrottle::accountPolicy.forgetAfterMs;
        QVERIFY(!throttle.admit("account:1", "10.0.0.1").has_value());
        QVERIFY(!throttle.admit("account:1", "10.0.0.1").has_value());
    }

    void slidingWindow() {
        SlidingWindowLimit limit({3, 1000ms}, 2, clock());
        QVERIFY(!limit.take("a").has_value());
        m_now += 400;
        QVERIFY(!limit.take("a").has_value());
        QVERIFY(!limit.take("a").has_value());
        QCOMPARE(*limit.take("a"), 600ms);
        m_now += 600;
        QVERIFY(!limit.take("a").has_value());
        QCOMPARE(*limit.take("a"), 400ms);
        // Two keys at most: a third takes the place of the least recent.
        QVERIFY(!limit.take("b").has_value());
        QVERIFY(!limit.take("c").has_value());
        QVERIFY(!limit.take("a").has_value());
    }

    // The usage counts keep a bounded number of (event, page) pairs; the least recently counted
    // make way.
    void usageCountsAreBounded() {
        QTemporaryDir dir;
        Database db(dir.filePath("usage.sqlite"));
        ReportStore store(db, 3);
        for (const char* page : {"/a", "/b", "/c", "/a", "/d"}) {
            store.countEvent("pageview", page);
            QTest::qWait(2); // one millisecond apart at least, so that their order is clear
        }
        QCOMPARE(store.usageRowCount(), 3);
        QCOMPARE(store.eventCount("pageview", "/a"), 2);
        QCOMPARE(store.eventCount("pageview", "/b"), 0);
        QCOMPARE(store.eventCount("pageview", "/d"), 1);
        for (int i = 0; i < 50; ++i)
            store.countEvent("pageview", QString("/flood/%1").arg(i));
        QCOMPARE(store.usageRowCount(), 3);
        QCOMPARE(store.eventCount("pageview", "/flood/49"), 1);
    }
};

QTEST_GUILESS_MAIN(ServiceLimitsTest)
#include "service_limits_test.moc"
