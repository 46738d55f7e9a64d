/*
 * Drives the cookie-keeping HTTP client from createAuthClient against a local FakeGameService,
 * where "/set" answers with the Set-Cookie values the test puts in setCookies and "/echo" returns
 * the "cookie" header it received. Qt Test calls init before each test, so each one gets a fresh
 * temporary folder, fake service and in-memory secure store. The tests cover how cookies are sent
 * back, how malformed values are dropped and how a caller's own header is treated. They also cover
 * keeping cookies on disk across clients, a closed client, an unreadable cookie file, a missing or
 * failing secure store, and transport errors.
 */
#include "fake_game_service.h"
#include "platform/app_directories.h"
#include "services/cookie_client.h"
#include "support/memory_secure_store.h"
#include "support/wait_for.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Waits up to 10 seconds for the response, then awaits its whole body, so a caller gets the echoed
// header or the "/set" body as one QByteArray.
QCoro::Task<QByteArray> fetch(HttpClient& client, QString url, HeaderList headers = {}) {
    auto response = co_await client.get(QUrl(url), std::move(headers), 10s);
    co_return co_await response->readAll();
}

// The cookies of a "cookie" header, sorted, for checks that do not depend on their order.
QByteArrayList sortedCookies(const QByteArray& header) {
    // Splitting on ';' leaves a leading space on every item but the first, so the items are
    // trimmed before sorting: "b=2; a=1" becomes {"a=1", "b=2"}.
    QByteArrayList items = header.split(';');
    for (QByteArray& item : items)
        item = item.trimmed();
    std::sort(items.begin(), items.end());
    return items;
}

} // namespace

// The session's cookie-keeping client against a real HTTP server on loopback.
class CookieClientTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Both directories point at the temporary folder, so the cookie file lands under it and is
    // removed with it.
    std::unique_ptr<FixedAppDirectories> m_dirs;
    std::unique_ptr<FakeGameService> m_service;
    MemorySecureStore m_store;

    // Blocks until the asynchronous factory finishes; the store may be null, and the two
    // cookie-file tests rely on several clients in one test sharing the same folder and store.
    std::shared_ptr<CookieClient> newClient(SecureStore* store) {
        return waitForTask(createAuthClient(*m_dirs, store));
    }
    QString url(const char* path) const { return m_service->base() + QLatin1String(path); }
    // kAuthCookieFolder is appended to the path directly, so it has to begin with a separator.
    QString cookieFolder() const { return m_dir->path() + QLatin1String(kAuthCookieFolder); }

private slots:
    // Replacing the temporary folder also deletes the previous test's cookie file, and resetting
    // m_store drops any failing reads a row configured.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_dirs = std::make_unique<FixedAppDirectories>(m_dir->path(), m_dir->path());
        m_service = std::make_unique<FakeGameService>();
        m_store = MemorySecureStore();
    }

    void twoSetCookieHeadersAreSentBackInOneHeader() {
        auto client = newClient(&m_store);
        // Two values make the fake service send two separate Set-Cookie headers in one response.
        m_service->setCookies = {"a=1; Path=/", "b=2; Path=/; HttpOnly"};
        auto response = waitForTask(client->get(QUrl(url("/set")), {}, 10s));
        QCOMPARE(response->setCookieValues().size(), 2);
        // Sent back in the order received, in one "cookie" header: the echo has one line.
        const QByteArray expected = response->setCookieValues().first().startsWith("a=")
                                        ? QByteArray("a=1; b=2")
                                        : QByteArray("b=2; a=1");
        // Both cookies have path "/", so the client orders them by creation, which follows the
        // order the headers were read. That is why the expected string comes from setCookieValues
        // rather than being fixed.
        QCOMPARE(waitForTask(fetch(*client, url("/echo"))), expected);
    }

    void malformedValuesAreSkipped() {
        auto client = newClient(&m_store);
        // The value with no '=', the one with an empty name and the 5000-byte one are all dropped.
        // The value with an impossible Expires date is still kept, as a session cookie.
        m_service->setCookies = {"novalue", "=nameless", "c=3; Path=/",
                                 "big=" + QByteArray(5000, 'x'),
                                 "d=4; Expires=Mon, 99 Foo 20 99:99:99; Path=/"};
        auto response = waitForTask(client->get(QUrl(url("/set")), {}, 10s));
        // Dropped values must not fail the response: its status and body still arrive as usual.
        QCOMPARE(response->statusCode(), 200);
        QCOMPARE(waitForTask(response->readAll()), QByteArray("ok"));
        QCOMPARE(sortedCookies(waitForTask(fetch(*client, url("/echo")))),
                 QByteArrayList({"c=3", "d=4"}));
    }

    void callersCookieHeader_data() {
        QTest::addColumn<bool>("storeHasCookies");
        QTest::addColumn<QByteArray>("expected");
        // With stored cookies, the client puts its own "cookie" header in place of the caller's
        // instead of merging the two.
        QTest::newRow("replaced when the store has cookies") << true << QByteArray("a=1");
        QTest::newRow("kept when the store has none") << false << QByteArray("mine=1");
    }

    void callersCookieHeader() {
        QFETCH(bool, storeHasCookies);
        QFETCH(QByteArray, expected);
        auto client = newClient(&m_store);
        if (storeHasCookies) {
            m_service->setCookies = {"a=1; Path=/"};
            waitForTask(fetch(*client, url("/set")));
        }
        const HeaderList own{{"Cookie", "mine=1"}};
        // When the store has nothing for this URL, the caller's "Cookie" header goes through as it
        // was given.
        QCOMPARE(waitForTask(fetch(*client, url("/echo"), own)), expected);
    }

    void cookiesSurviveARestart() {
        {
            auto client = newClient(&m_store);
            // One cookie has a Max-Age and the other has no expiry at all; both must reach the
            // next client.
            m_service->setCookies = {"kept=1; Max-Age=3600; Path=/", "session=2; Path=/"};
            waitForTask(fetch(*client, url("/set")));
            // Closing the client before it goes out of scope should write its cookies to the
            // folder, where the next client finds them.
            client->close();
        }
        // A new client over the same folder and secure store, as after a restart.
        auto client = newClient(&m_store);
        // The second client reads them back from the file, which is decrypted through the same
        // m_store.
        QCOMPARE(sortedCookies(waitForTask(fetch(*client, url("/echo")))),
                 QByteArrayList({"kept=1", "session=2"}));

        const QString file = cookieFolder() + QLatin1Char('/') + PersistentCookieStore::kFileName;
        // The 0x7777 mask keeps only the permission bits, so the check fails if group or others
        // get any access. The file must be read/write for the owner only, and the folder
        // read/write/search for the owner only.
        QCOMPARE(QFile::permissions(file) & 0x7777,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                     QFileDevice::WriteUser);
        QCOMPARE(QFile::permissions(cookieFolder()) & 0x7777,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                     QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
        QFile stored(file);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        const QByteArray bytes = stored.readAll();
        // Neither cookie name may appear in the stored bytes, so the file does not hold them in
        // plain form.
        QVERIFY(!bytes.contains("session") && !bytes.contains("kept"));
    }

    void closedClientKeepsNoCookiesOfItsOwn() {
        auto client = newClient(&m_store);
        // After close, the client must fail any request at once and must never reach the server.
        client->close();
        try {
            waitForTask(fetch(*client, url("/echo")));
            QFAIL("a closed client sent a request");
        } catch (const HttpException& error) {
            QCOMPARE(QString::fromUtf8(error.what()),
                     QStringLiteral("HTTP request failed. Client is already closed."));
        }
        // seen records the requests the fake service received, and it must stay empty.
        QCOMPARE(m_service->seen.size(), 0);
    }

    void damagedFileStartsEmpty() {
        QDir().mkpath(cookieFolder());
        QFile file(cookieFolder() + QLatin1Char('/') + PersistentCookieStore::kFileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // These bytes cannot be read back as a cookie file, so the client has to start with no
        // cookies instead of failing.
        file.write("BVC1 not really encrypted");
        file.close();
        auto client = newClient(&m_store);
        QCOMPARE(waitForTask(fetch(*client, url("/echo"))), QByteArray());
        m_service->setCookies = {"a=1; Path=/"};
        waitForTask(fetch(*client, url("/set")));
        // Dropping the client has to save its cookies over the damaged file, because the next
        // client reads "a=1" from it.
        client.reset();
        QCOMPARE(waitForTask(fetch(*newClient(&m_store), url("/echo"))), QByteArray("a=1"));
    }

    void withoutSecureStoreCookiesStayInMemory_data() {
        QTest::addColumn<bool>("storeFails");
        QTest::newRow("no secure store") << false;
        QTest::newRow("secure store failing") << true;
    }

    void withoutSecureStoreCookiesStayInMemory() {
        QFETCH(bool, storeFails);
        // The "*" entry only matters in the row that actually passes m_store. In the other row the
        // client gets a null store.
        m_store.failingReads.insert(QStringLiteral("*"));
        SecureStore* store = storeFails ? &m_store : nullptr;
        auto client = newClient(store);
        m_service->setCookies = {"a=1; Path=/"};
        waitForTask(fetch(*client, url("/set")));
        // Whether there is no store or a failing one, the client must write no cookie file, yet a
        // later client in the same process still sees "a=1".
        client.reset();
        QVERIFY(
            !QFile::exists(cookieFolder() + QLatin1Char('/') + PersistentCookieStore::kFileName));
        // Still there for the rest of the session.
        QCOMPARE(waitForTask(fetch(*newClient(store), url("/echo"))), QByteArray("a=1"));
    }

    void transportFaults_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("messageStart");
        QTest::newRow("connection refused") << 0 << "HTTP request failed.";
        QTest::newRow("connection closed at once") << 1 << "HTTP request failed.";
        QTest::newRow("no answer within the limit") << 2 << "HTTP request timed out";
    }

    void transportFaults() {
        QFETCH(int, fault);
        QFETCH(QString, messageStart);
        std::unique_ptr<FaultyPeer> peer;
        // Row 0 uses an address where nothing is listening. Rows 1 and 2 use a peer that hangs up
        // or never answers, and it is declared first so it outlives the client's request.
        QString base = refusingBase();
        if (fault > 0) {
            peer =
                std::make_unique<FaultyPeer>(fault == 1 ? FaultyPeer::Hangup : FaultyPeer::Silent);
            base = peer->base();
        }
        auto client = newClient(&m_store);
        try {
            // The short 300 ms limit makes the silent peer end in the timeout message without
            // slowing the run.
            waitForTask(client->get(QUrl(base + "/echo"), {}, 300ms));
            QFAIL("the request did not fail");
        } catch (const HttpException& error) {
            QVERIFY2(QString::fromUtf8(error.what()).startsWith(messageStart), error.what());
        }
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(CookieClientTest)
#include "cookie_client_test.moc"
