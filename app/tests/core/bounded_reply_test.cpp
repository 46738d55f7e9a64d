#include "core/http_client.h"
#include "services/auth_service.h"
#include "services/settings/app_settings.h"
#include "support/fixed_token_provider.h"
#include "support/memory_secure_store.h"
#include "support/raw_http_server.h"
#include "support/wait_for.h"

#include <QTest>

// What a hostile or broken service can make the client hold: each reply is read through the
// real HTTP client from a server on loopback that sends too much.
namespace {

// Far beyond what the kernel buffers on loopback (its receive buffer may grow to 32 MiB here),
// so that a client that reads on shows in the bytes written.
constexpr qint64 kFarTooLong = qint64(1024) * 1024 * 1024;

// A token of the given length: three base64url parts, unsigned.
QByteArray tokenOfLength(qsizetype length) {
    const QByteArray head = "eyJhbGciOiJub25lIn0.";
    const QByteArray tail = ".sig";
    return head + QByteArray(length - head.size() - tail.size(), 'A') + tail;
}

QByteArray tokenReply(const QByteArray& token) {
    return R"({"tokens":{"access":")" + token + R"("},"user":{"username":"kim"}})";
}

QCoro::Task<std::shared_ptr<HttpClient>> plainClient() {
    co_return std::make_shared<NetworkHttpClient>();
}

// The length of the guest token the service's reply gives, or the failure's text.
QString guestOutcome(const RawHttpServer& server) {
    services::AuthService online(plainClient, server.base());
    try {
        return QString::number(waitForTask(online.fetchGuestToken()).size());
    } catch (const AuthException& error) {
        return error.text();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
}

} // namespace

class BoundedReplyTest : public QObject {
    Q_OBJECT

private slots:
    // A body is held up to 1 MiB; a longer one is cut off while it streams in, whether or not
    // its length was announced.
    void bodyLength_data() {
        QTest::addColumn<qint64>("length");
        QTest::addColumn<bool>("announced");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("at the limit") << kMaxResponseBodyBytes << true << true;
        QTest::newRow("one byte over, announced") << kMaxResponseBodyBytes + 1 << true << false;
        QTest::newRow("one byte over, not announced")
            << kMaxResponseBodyBytes + 1 << false << false;
        QTest::newRow("1 GiB, announced") << kFarTooLong << true << false;
        QTest::newRow("1 GiB, not announced") << kFarTooLong << false << false;
    }

    void bodyLength() {
        QFETCH(qint64, length);
        QFETCH(bool, announced);
        QFETCH(bool, accepted);
        RawHttpServer server;
        const QByteArray token = tokenOfLength(200);
        server.answer.body = tokenReply(token);
        server.answer.filler = length - server.answer.body.size(); // JSON white space
        server.answer.declareLength = announced;

        const QString outcome = guestOutcome(server);
        if (accepted) {
            QCOMPARE(outcome, QString::number(token.size()));
            return;
        }
        QCOMPARE(outcome, QStringLiteral("HTTP response body is longer than 1048576 bytes."));
        if (length == kFarTooLong) {
            // The client hung up long before the end instead of reading it all.
            QTRY_VERIFY(server.clientLeftEarly);
            QVERIFY(server.bodyBytesWritten < kFarTooLong / 8);
        }
    }

    // A token response is read only to a nesting depth, and its token must look like one.
    void tokenResponse_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        const QString missing = QStringLiteral("AuthException: auth response missing access token");
        QTest::newRow("token at the length limit")
            << tokenReply(tokenOfLength(kMaxAccessTokenLength))
            << QString::number(kMaxAccessTokenLength);
        QTest::newRow("token one character too long")
            << tokenReply(tokenOfLength(kMaxAccessTokenLength + 1)) << missing;
        QTest::newRow("token of 900 kB") << tokenReply(tokenOfLength(900000)) << missing;
        QTest::newRow("unsigned token")
            << tokenReply("eyJhbGciOiJub25lIn0.eyJzdWIiOiJrIn0.") << QStringLiteral("36");
        QTest::newRow("two parts") << tokenReply("eyJhbGciOiJub25lIn0.eyJzdWIiOiJrIn0") << missing;
        QTest::newRow("four parts") << tokenReply("a.b.c.d") << missing;
        QTest::newRow("not base64url") << tokenReply("a+b.c/d.e") << missing;
        QTest::newRow("empty header") << tokenReply(".b.c") << missing;
        QTest::newRow("a million [")
            << QByteArray(1000000, '[') << QStringLiteral("auth response is nested too deeply");
        QTest::newRow("33 levels")
            << QByteArray(R"({"tokens":)") + QByteArray(32, '[') + QByteArray(32, ']') + "}"
            << QStringLiteral("auth response is nested too deeply");
        QTest::newRow("32 levels")
            << QByteArray(R"({"tokens":)") + QByteArray(31, '[') + QByteArray(31, ']') + "}"
            << missing;
    }

    void tokenResponse() {
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        RawHttpServer server;
        server.answer.body = body;
        QCOMPARE(guestOutcome(server), outcome);
    }

    // The preferences the service sends are bounded alike; a reply too long changes nothing, one
    // nested too deeply is no preference document.
    void preferences_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("padding");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("botLevel");
        QTest::newRow("within the limits")
            << QByteArray(R"({"bot_level":6})") << qint64(0) << QString() << 6;
        QTest::newRow("too long") << QByteArray(R"({"bot_level":6})") << kMaxResponseBodyBytes
                                  << QString() << 3;
        QTest::newRow("nested too deeply")
            << QByteArray(R"({"bot_level":6,"x":)") + QByteArray(40, '[') + QByteArray(40, ']') +
                   "}"
            << qint64(0) << QStringLiteral("preferences: the reply is nested too deeply") << 3;
    }

    void preferences() {
        QFETCH(QByteArray, body);
        QFETCH(qint64, padding);
        QFETCH(QString, failure);
        QFETCH(int, botLevel);
        RawHttpServer server;
        server.answer.body = body;
        server.answer.filler = padding;
        MemorySecureStore store;
        store.values = {{"appearance_version", "2"}};
        AppSettings settings{SecureSettingsStorage(&store), server.base()};
        settings.setTokenProvider(fixedToken(QString::fromLatin1(tokenOfLength(100))));
        QString failed;
        try {
            waitForTask(settings.hydrateFromServer());
        } catch (const PreferencesFormatError& error) {
            failed = QString::fromUtf8(error.what());
        }
        QCOMPARE(failed, failure);
        QCOMPARE(settings.botLevel(), botLevel);
    }
};

QTEST_GUILESS_MAIN(BoundedReplyTest)
#include "bounded_reply_test.moc"
