/*
 * Destroys each session, realtime and settings service while one of its coroutines is suspended,
 * then lets the wait end and expects the coroutine to finish all the same. The wait is on a
 * GatedSecureStore, a held RawHttpServer reply, a token provider or a GatedSocket. Every test
 * follows the same order: start the operation through started(), confirm the wait is really
 * pending (store.pending or server.held()), reset the service, open the gate or release the
 * server, and then poll with eventually() for the ended flag. started() wraps each task in a
 * watcher that swallows exceptions, so a failing operation still counts as ended.
 */
#include "core/async.h"
#include "features/auth/account_auth_service.h"
#include "services/auth_service.h"
#include "services/settings/app_settings.h"
#include "services/ws_client.h"
#include "support/fixed_token_provider.h"
#include "support/gate.h"
#include "support/raw_http_server.h"
#include "support/wait_for.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace std::chrono_literals;

// Each service is destroyed while one of its coroutines waits for a store, an HTTP reply or a
// socket; then the wait ends. The coroutine resumes into a service that is gone and must touch
// nothing of it. An ordinary build rarely shows the fault; the sanitizer build stops on it.
namespace {

// Built anew on each call, so the exp claim is always 900 seconds after the moment of the call.
// The header names alg none, the parts are compact JSON in base64url without padding, and the
// signature part is a fixed text.
QString token() {
    const auto part = [](const QJsonObject& object) {
        return QJsonDocument(object)
            .toJson(QJsonDocument::Compact)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    const QJsonObject claims{{"sub", "user-kim"},
                             {"exp", QDateTime::currentSecsSinceEpoch() + 900}};
    return QString::fromLatin1(part({{"alg", "none"}}) + '.' + part(claims) + ".sig");
}

// A reply body shaped as a token response: tokens.access holds a fresh token() and user holds a
// username.
QByteArray tokenResponse() {
    return R"({"tokens":{"access":")" + token().toLatin1() + R"("},"user":{"username":"kim"}})";
}

// A realtime socket whose closing waits for the gate, as a service that never answers the close.
class GatedSocket final : public WsSocket {
public:
    explicit GatedSocket(Gate& gate) : m_gate(gate) {}
    void send(const QString&) override {}
    QCoro::Task<void> close() override {
        // The gate reference is copied into a local before the suspension. After resuming, the
        // coroutine touches nothing reached through this, which may already be destroyed when the
        // gate opens.
        Gate& gate = m_gate;
        co_await gate.wait();
    }

private:
    Gate& m_gate;
};

QCoro::Task<std::shared_ptr<HttpClient>> plainClient() {
    co_return std::make_shared<NetworkHttpClient>();
}

// Waits until the condition holds, for the slow machine's sake generously.
bool eventually(const std::function<bool()>& condition) {
    // qWaitFor processes events while it polls, so queued replies, timers and resumed coroutines
    // run during the wait of up to 10000 ms.
    return QTest::qWaitFor(condition, 10000);
}

// Starts `task` without waiting; the flag turns true once it has ended, whatever its outcome.
template <typename T> std::shared_ptr<bool> started(QCoro::Task<T> task) {
    // A shared flag, because the watcher coroutine may outlive this call and the test reads the
    // same flag later.
    auto ended = std::make_shared<bool>(false);
    // Task and flag are taken as parameters, not captures. A coroutine lambda's captures live in
    // the lambda object, which is a temporary destroyed before the coroutine resumes, while
    // parameters are moved into the coroutine frame.
    auto watch = [](QCoro::Task<T> inner, std::shared_ptr<bool> flag) -> QCoro::Task<void> {
        try {
            co_await std::move(inner);
        } catch (...) {
        }
        *flag = true;
    };
    // The watcher's own Task is discarded. QCoro tasks start eagerly, so the watcher has already
    // run up to the inner task's first suspension when this returns.
    watch(std::move(task), ended);
    return ended;
}

} // namespace

class ServiceLifetimeTest : public QObject {
    Q_OBJECT

private slots:
    // The account session service, gone while the secure store holds one of its operations.
    void accountServiceGoneWhileStoreWaits_data() {
        QTest::addColumn<QString>("operation");
        QTest::newRow("guest token announced") << "announce";
        QTest::newRow("session loaded") << "load";
        QTest::newRow("token applied") << "apply";
        QTest::newRow("registered session adopted") << "adoptRegistered";
    }

    void accountServiceGoneWhileStoreWaits() {
        QFETCH(QString, operation);
        GatedSecureStore store;
        // With writes held, the test expects exactly one store operation pending after the call
        // (checked below) until store.gate opens.
        store.holdWrites = true;
        store.values = {{"auth_mode", "guest"}, {"auth_token", token()}};
        // Nothing in this test listens on this loopback address; only the store is meant to hold
        // the operation.
        services::AuthService online(plainClient, QStringLiteral("http://127.0.0.1:1"));
        auto account =
            std::make_unique<features::auth::AuthService>(online.defaultApiBase(), online, &store);
        // Preset to a flag that never turns true; the announce row emits a signal rather than
        // starting a task, so only pending is awaited for it.
        auto ended = std::make_shared<bool>(false);
        // In the announce row the account service's store work starts from the signal, so there is
        // no task here to watch.
        if (operation == QLatin1String("announce"))
            emit online.guestTokenAnnounced(token());
        else if (operation == QLatin1String("load"))
            ended = started(account->loadSession());
        else if (operation == QLatin1String("apply"))
            ended = started(account->applyAccessToken(token()));
        else
            ended = started(account->adoptRegisteredSession(token()));
        QCOMPARE(store.pending, 1);

        // The service is destroyed before the gate opens; this is the point of the test, since the
        // held store call then completes into a coroutine whose service is gone.
        account.reset();
        store.gate.open();
        QVERIFY(eventually([&] { return store.pending == 0; }));
        // The announce row has no task flag, so pending returning to 0 is its only sign that the
        // resumed write finished.
        if (operation != QLatin1String("announce")) QVERIFY(eventually([&] { return *ended; }));
    }

    // Either session service, gone while the game service holds its reply.
    void sessionServicesGoneWhileReplyWaits_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("dropOnline");
        QTest::addColumn<bool>("dropAccount");
        // The rows pair each operation with the service or services destroyed before the reply is
        // released; sign-in runs with either one gone and with both.
        QTest::newRow("online token renewal") << "ensure" << true << false;
        QTest::newRow("online sign-in") << "onlineLogin" << true << false;
        QTest::newRow("sign-in, account service gone") << "login" << false << true;
        QTest::newRow("sign-in, online service gone") << "login" << true << false;
        QTest::newRow("sign-in, both gone") << "login" << true << true;
        QTest::newRow("guest session, account service gone") << "guest" << false << true;
        QTest::newRow("fresh token, account service gone") << "fresh" << false << true;
    }

    void sessionServicesGoneWhileReplyWaits() {
        QFETCH(QString, operation);
        QFETCH(bool, dropOnline);
        QFETCH(bool, dropAccount);
        RawHttpServer server;
        // hold keeps the reply back until release(); held() counts the requests waiting, which is
        // how the test knows the coroutine is suspended on the network.
        server.answer = {200, "application/json", tokenResponse()};
        server.answer.hold = true;
        GatedSecureStore store;
        // Reads are not held, so nothing stops the operation before its HTTP request; the server
        // is where it must wait.
        store.holdReads = false;
        auto online = std::make_unique<services::AuthService>(plainClient, server.base());
        auto account =
            std::make_unique<features::auth::AuthService>(server.base(), *online, &store);

        std::shared_ptr<bool> ended;
        if (operation == QLatin1String("ensure"))
            ended = started(online->ensureAccessToken());
        else if (operation == QLatin1String("onlineLogin"))
            ended = started(online->login(server.base(), "kim", "pw"));
        else if (operation == QLatin1String("login"))
            ended = started(account->login("kim", "pw"));
        else if (operation == QLatin1String("guest"))
            ended = started(account->continueAsGuest());
        else
            ended = started(account->ensureFreshAccessToken());
        // Exactly one request must be held before any reset; otherwise the service could be
        // destroyed before the coroutine ever suspended, and the row would test nothing.
        QVERIFY(eventually([&] { return server.held() == 1; }));

        // When both go, the account service is destroyed first and the online service after it.
        if (dropAccount) account.reset();
        if (dropOnline) online.reset();
        server.release();
        QVERIFY(eventually([&] { return *ended; }));
        if (account) account->dispose();
    }

    // The realtime client, gone while its token provider or its socket waits.
    void realtimeClientGoneWhileWaiting_data() {
        QTest::addColumn<QString>("waiting");
        QTest::newRow("token provider") << "provider";
        QTest::newRow("socket closing on disconnect") << "disconnect";
        QTest::newRow("socket closing on dispose") << "dispose";
    }

    void realtimeClientGoneWhileWaiting() {
        QFETCH(QString, waiting);
        Gate gate;
        bool provided = false;
        WsClientOptions options;
        options.endpoint = QUrl(QStringLiteral("ws://127.0.0.1:1/ws"));
        options.reconnectJitterMs = 0;
        // Every socket the client creates closes only when the test's gate opens, which holds
        // disconnect and dispose mid-close.
        options.socketFactory = [&gate](const QUrl&) {
            return std::make_unique<GatedSocket>(gate);
        };
        auto client = std::make_unique<WsClient>(options);
        std::shared_ptr<bool> ended;
        if (waiting == QLatin1String("provider")) {
            const QString text = QStringLiteral("tok-1");
            // The provider suspends on the same gate; provided records that it resumed and
            // returned its token after the client was gone.
            client->setTokenProvider(
                [&gate, &provided, text]() -> QCoro::Task<std::optional<QString>> {
                    co_await gate.wait();
                    provided = true;
                    co_return text;
                });
            ended = started(client->connect(QStringLiteral("tok-0")));
        } else {
            // Connected first with waitForTask, so that disconnect or dispose then meets an open
            // socket whose close() waits on the gate.
            waitForTask(client->connect(QStringLiteral("tok-0")));
            if (waiting == QLatin1String("disconnect")) {
                ended = started(client->disconnect());
            } else {
                // dispose is not a task, so the flag is set at once; the row checks only that
                // opening the gate after the client is destroyed causes no fault.
                client->dispose();
                ended = std::make_shared<bool>(true);
            }
            // disconnect must still be suspended in the socket's close here, or the reset below
            // would not happen mid-wait.
            QVERIFY(!*ended || waiting == QLatin1String("dispose"));
        }
        client.reset();
        gate.open();
        QVERIFY(eventually([&] { return *ended; }));
        // The test expects the provider to have run to its end only in the provider row.
        QCOMPARE(provided, waiting == QLatin1String("provider"));
    }

    // The settings, gone while the store or the preference service holds their work.
    void settingsGoneWhileWaiting_data() {
        QTest::addColumn<QString>("operation");
        QTest::newRow("stored values loaded") << "local";
        QTest::newRow("preferences fetched") << "server";
        QTest::newRow("install id looked up") << "installId";
    }

    void settingsGoneWhileWaiting() {
        QFETCH(QString, operation);
        RawHttpServer server;
        server.answer = {200, "application/json", R"({"bot_level":6})"};
        server.answer.hold = true;
        GatedSecureStore store;
        // local and installId are expected to park on the store (pending 1), and server on the
        // held reply.
        store.values = {{"bot_level", "5"}};
        auto settings = std::make_unique<AppSettings>(SecureSettingsStorage(&store), server.base());
        settings->setTokenProvider(fixedToken(token()));
        std::shared_ptr<bool> ended;
        if (operation == QLatin1String("local"))
            ended = started(settings->hydrateLocal());
        else if (operation == QLatin1String("server"))
            ended = started(settings->hydrateFromServer());
        else
            ended = started(settings->usageInstallId());
        if (operation == QLatin1String("server"))
            QVERIFY(eventually([&] { return server.held() == 1; }));
        else
            QCOMPARE(store.pending, 1);

        // Both the gate and the server are released after the reset, so the test need not know
        // which one the operation waits on.
        settings.reset();
        store.gate.open();
        server.release();
        QVERIFY(eventually([&] { return *ended; }));
    }
};

QTEST_GUILESS_MAIN(ServiceLifetimeTest)
#include "service_lifetime_test.moc"
