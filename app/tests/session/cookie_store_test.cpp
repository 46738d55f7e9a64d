/*
 * Checks CookieStore's rules for expiry, path, domain, Secure, ordering and rejecting values.
 * Every store is built with a lambda that returns a local millisecond counter, which the test
 * moves forward by hand. In matching, rows pass pairs of URL and Set-Cookie value, which are fed
 * to setCookie in order. Time is then advanced, and the "cookie" header built by cookieHeaderValue
 * from cookiesForUrl is compared with the expected bytes. Two further tests check that a deletion
 * only ends the value its request carried, and that the per-domain limit evicts the least recently
 * used cookies.
 */
#include "services/cookie_store.h"

#include <QTest>

// The matching rules of the session's cookie store, on a store with a hand-driven clock.
class CookieStoreTest : public QObject {
    Q_OBJECT
private slots:
    // Each row: cookies received ("url" then the Set-Cookie value, in pairs), seconds that pass,
    // the URL of the next request and the "cookie" header it must carry.
    void matching_data() {
        // In each row, the even entries are the request URLs and the odd entries are the
        // Set-Cookie values received from them.
        QTest::addColumn<QStringList>("received");
        QTest::addColumn<int>("secondsLater");
        QTest::addColumn<QString>("requestUrl");
        QTest::addColumn<QByteArray>("expected");

        const QString site = QStringLiteral("http://example.com/");
        // Max-Age takes precedence over Expires whichever comes first in the value, so a past
        // Expires alongside Max-Age=100 still leaves a live cookie.
        QTest::newRow("max-age wins over a past expires")
            << QStringList{site, "a=1; Expires=Thu, 01 Jan 2004 00:00:00 GMT; Max-Age=100"} << 0
            << site << QByteArray("a=1");
        QTest::newRow("max-age 0 wins over a future expires")
            << QStringList{site, "a=1; Max-Age=0; Expires=Fri, 01 Jan 2100 00:00:00 GMT"} << 0
            << site << QByteArray();
        // Eleven seconds pass a ten-second Max-Age, so the cookie is gone.
        QTest::newRow("max-age runs out")
            << QStringList{site, "a=1; Max-Age=10"} << 11 << site << QByteArray();
        QTest::newRow("negative max-age removes a cookie")
            << QStringList{site, "a=1", site, "a=2; Max-Age=-1"} << 0 << site << QByteArray();
        QTest::newRow("epoch expires removes a cookie")
            << QStringList{site, "a=1", site, "a=1; Expires=Thu, 01 Jan 1970 00:00:00 GMT"} << 0
            << site << QByteArray();
        // Two-digit years 69 to 99 map to the 1900s and lower ones to the 2000s. Against the fixed
        // clock, 1999 has passed and 2069 has not.
        QTest::newRow("two-digit year 99 is 1999")
            << QStringList{site, "a=1; Expires=Fri, 01-Jan-99 00:00:00 GMT"} << 0 << site
            << QByteArray();
        QTest::newRow("two-digit year 69 is 2069")
            << QStringList{site, "a=1; Expires=Tue, 01-Jan-69 00:00:00 GMT"} << 0 << site
            << QByteArray("a=1");
        // An Expires value that cannot be parsed is ignored rather than rejected, so the cookie
        // has no expiry and outlives any amount of clock time.
        QTest::newRow("a date that is no date leaves a session cookie")
            << QStringList{site, "a=1; Expires=banana"} << 100000 << site << QByteArray("a=1");
        QTest::newRow("day 32 is no date") << QStringList{site, "a=1; Expires=32 Jan 2001 00:00:00"}
                                           << 0 << site << QByteArray("a=1");
        // A far-future date is clamped: after 401 days the cookie has expired, so the cap lies at
        // or below that.
        QTest::newRow("year 9999 is capped, not kept forever")
            << QStringList{site, "a=1; Expires=Fri, 31 Dec 9999 23:59:59 GMT"} << 401 * 24 * 3600
            << site << QByteArray();

        // With no Path attribute, the path is the request path up to its last '/', here "/docs".
        QTest::newRow("default path is the folder of the request")
            << QStringList{"http://example.com/docs/page", "a=1"} << 0
            << "http://example.com/docs/other" << QByteArray("a=1");
        QTest::newRow("default path is not sent elsewhere")
            << QStringList{"http://example.com/docs/page", "a=1"} << 0 << "http://example.com/other"
            << QByteArray();
        // Path matching works on whole segments, so "/docs" covers "/docs/other" but not "/docsx".
        QTest::newRow("path /docs does not match /docsx")
            << QStringList{"http://example.com/docs/page", "a=1"} << 0 << "http://example.com/docsx"
            << QByteArray();
        // A Path attribute that does not start with '/' is replaced by the default path, "/a".
        QTest::newRow("path without a slash falls back to the default")
            << QStringList{"http://example.com/a/b", "a=1; Path=x"} << 0 << "http://example.com/a/c"
            << QByteArray("a=1");

        QTest::newRow("host-only cookie stays off subdomains")
            << QStringList{site, "a=1"} << 0 << "http://www.example.com/" << QByteArray();
        QTest::newRow("domain cookie reaches subdomains")
            << QStringList{site, "a=1; Domain=.Example.COM"} << 0 << "http://www.example.com/"
            << QByteArray("a=1");
        // A Domain must cover the host that sent the cookie, otherwise the whole cookie is
        // dropped.
        QTest::newRow("domain of another site is refused")
            << QStringList{site, "a=1; Domain=other.com"} << 0 << "http://other.com/"
            << QByteArray();
        // Public suffixes are refused as domains. The exception is when the suffix equals the
        // host, which gives a host-only cookie that subdomains do not receive.
        QTest::newRow("public suffix is refused as a domain")
            << QStringList{"http://shop.co.uk/", "a=1; Domain=co.uk"} << 0 << "http://other.co.uk/"
            << QByteArray();
        QTest::newRow("top-level domain is refused as a domain")
            << QStringList{site, "a=1; Domain=com"} << 0 << site << QByteArray();
        QTest::newRow("a public suffix that is the host itself gives a host-only cookie")
            << QStringList{"http://github.io/", "a=1; Domain=github.io"} << 0
            << "http://x.github.io/" << QByteArray();
        // For a numeric host, a Domain equal to the address is accepted, and ports are not part of
        // matching.
        QTest::newRow("an address host takes its own address as domain")
            << QStringList{"http://127.0.0.1:9/", "a=1; Domain=127.0.0.1"} << 0
            << "http://127.0.0.1:10/" << QByteArray("a=1");

        QTest::newRow("secure cookie is not sent over http")
            << QStringList{"https://example.com/", "a=1; Secure"} << 0 << site << QByteArray();
        QTest::newRow("secure cookie is sent over https")
            << QStringList{"https://example.com/", "a=1; Secure"} << 0 << "https://example.com/"
            << QByteArray("a=1");

        // "/x" is longer than "/", so b comes first. The cookies a and c tie on path length and
        // then follow creation order.
        QTest::newRow("longest path first, then earliest created")
            << QStringList{site, "a=1; Path=/", site, "b=2; Path=/x", site, "c=3; Path=/"} << 0
            << "http://example.com/x/y" << QByteArray("b=2; a=1; c=3");
        // Replacing a=1 with a=3 keeps the original creation time, so a still comes before b.
        QTest::newRow("a replaced cookie keeps its place")
            << QStringList{site, "a=1", site, "b=2", site, "a=3"} << 0 << site
            << QByteArray("a=3; b=2");
        QTest::newRow("same name on another path is another cookie")
            << QStringList{site, "a=1; Path=/", site, "a=2; Path=/x"} << 0 << "http://example.com/x"
            << QByteArray("a=2; a=1");

        QTest::newRow("no equals sign is ignored")
            << QStringList{site, "novalue", site, "b=2"} << 0 << site << QByteArray("b=2");
        QTest::newRow("empty name is ignored")
            << QStringList{site, "=v"} << 0 << site << QByteArray();
        QTest::newRow("control character is ignored")
            << QStringList{site, QString::fromLatin1("a=b\x01c")} << 0 << site << QByteArray();
        QTest::newRow("oversized cookie is ignored")
            << QStringList{site, "a=" + QString(5000, 'x')} << 0 << site << QByteArray();
        QTest::newRow("empty value is kept")
            << QStringList{site, "a=; Path=/"} << 0 << site << QByteArray("a=");
    }

    void matching() {
        QFETCH(QStringList, received);
        QFETCH(int, secondsLater);
        QFETCH(QString, requestUrl);
        QFETCH(QByteArray, expected);

        // A fixed UTC start time gives the Expires rows a stable "now".
        qint64 now = QDateTime(QDate(2026, 12, 16), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch();
        CookieStore store([&now] { return now; });
        for (qsizetype i = 0; i + 1 < received.size(); i += 2) {
            // Each pair is fed to setCookie as value then URL; the clock moves on by 5 ms after
            // each, so creation times differ and order ties are decided.
            store.setCookie(received.at(i + 1).toLatin1(), QUrl(received.at(i)));
            now += 5; // distinct creation times
        }
        // The row's seconds are added in milliseconds, because the clock counts milliseconds.
        now += qint64(secondsLater) * 1000;
        QCOMPARE(cookieHeaderValue(store.cookiesForUrl(QUrl(requestUrl))), expected);
    }

    // A late answer that ends a session (a refused renewal of an account deleted meanwhile)
    // ends only the cookie its request carried, not one stored since.
    void lateDeletionEndsOnlyTheCookieItsRequestCarried_data() {
        QTest::addColumn<QByteArray>("sent"); // the request's value; empty: it carried none
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("the cookie it carried is ended") << QByteArray("old") << QByteArray();
        QTest::newRow("a newer session's cookie stays")
            << QByteArray("older") << QByteArray("s=old");
        QTest::newRow("a request that carried none ends none")
            << QByteArray() << QByteArray("s=old");
    }

    void lateDeletionEndsOnlyTheCookieItsRequestCarried() {
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, expected);
        qint64 now = 1'000'000;
        CookieStore store([&now] { return now; });
        const QUrl url(QStringLiteral("http://example.com/"));
        // The stored cookie's value is "old".
        store.setCookie("s=old; Path=/", url);
        QList<StoredCookie> carried;
        if (!sent.isEmpty()) {
            StoredCookie cookie;
            cookie.name = "s";
            cookie.value = sent;
            carried.append(cookie);
        }
        // Moving the clock on means the deletion arrives after the stored cookie was created.
        ++now;
        // The deletion only applies if the carried list holds a cookie with the same name and
        // value as the stored one. "old" matches and ends it, "older" does not, and an empty list
        // ends nothing.
        store.setCookie("s=; Path=/; Max-Age=0", url, &carried);
        QCOMPARE(cookieHeaderValue(store.cookiesForUrl(url)), expected);
    }

    void manyCookiesForOneDomainEvictTheLeastUsed() {
        qint64 now = 1'000'000;
        CookieStore store([&now] { return now; });
        const QUrl url(QStringLiteral("http://example.com/"));
        // Adds ten cookies more than the per-domain limit, each one millisecond later than the one
        // before.
        for (int i = 0; i < kMaxCookiesPerDomain + 10; ++i) {
            store.setCookie("c" + QByteArray::number(i) + "=1", url);
            ++now;
        }
        QCOMPARE(store.cookies().size(), kMaxCookiesPerDomain);
        // All cookies share path "/", so the last one returned is the newest,
        // c(kMaxCookiesPerDomain + 9). The expected "c59" therefore holds only when the limit is
        // 50.
        QCOMPARE(store.cookiesForUrl(url).last().name, QByteArray("c59"));
    }
};

QTEST_GUILESS_MAIN(CookieStoreTest)
#include "cookie_store_test.moc"
