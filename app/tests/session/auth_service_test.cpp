/*
 * Drives two session services against the fake game service on loopback: services::AuthService
 * makes the token requests and holds the current access token, and features::auth::AuthService
 * keeps the account's mode, token and username in a secure store on top of it. init builds a fresh
 * temporary directory, fake service, in-memory store and both services for each test; makeServices
 * rebuilds the pair with another client factory or other time limits, and cleanup disposes them
 * account first. Tests wait on coroutines with waitForTask and compare failures by text through
 * failureOf, while per-path overrides and peers that refuse, hang up or stay silent give failing
 * answers.
 */
#include "core/async.h"
#include "fake_game_service.h"
#include "features/auth/account_auth_service.h"
#include "features/auth/account_session.h"
#include "platform/app_directories.h"
#include "services/auth_service.h"
#include "services/cookie_client.h"
#include "support/memory_secure_store.h"
#include "support/wait_for.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;
using features::auth::AuthMode;

namespace {

// Sends every request through `inner` with its time limit divided by `factor`, and records the
// limit each request was given: the limits of the code under test, run in a fraction of their
// time.
class TimeCompressingClient final : public HttpClient {
public:
    // `factor` divides every limit, so it must not be zero; `limits` is shared with the test,
    // which reads it after the requests end.
    TimeCompressingClient(std::shared_ptr<HttpClient> inner, int factor,
                          std::shared_ptr<QList<std::chrono::milliseconds>> limits)
        : m_inner(std::move(inner)), m_factor(factor), m_limits(std::move(limits)) {}

    QCoro::Task<std::unique_ptr<HttpResponse>> send(HttpRequest request) override {
        // Only requests that carry a limit are recorded and shortened, and the limit is recorded
        // before the division, so the test sees the value the code under test chose: 4000 ms is
        // recorded and 100 ms applied for a factor of 40.
        if (request.timeout) {
            m_limits->append(*request.timeout);
            request.timeout = *request.timeout / m_factor;
        }
        co_return co_await m_inner->send(std::move(request));
    }
    // Closing and the closed state pass straight through, so a service holding the wrapper sees
    // the inner client's state.
    void close() override { m_inner->close(); }
    bool isClosed() const override { return m_inner->isClosed(); }

private:
    std::shared_ptr<HttpClient> m_inner;
    int m_factor;
    std::shared_ptr<QList<std::chrono::milliseconds>> m_limits;
};

// Waits for the factory's own client before wrapping it, so a creation that fails or never ends
// does the same through the wrapper.
QCoro::Task<std::shared_ptr<HttpClient>>
compressed(QCoro::Task<std::shared_ptr<HttpClient>> made, int factor,
           std::shared_ptr<QList<std::chrono::milliseconds>> limits) {
    co_return std::make_shared<TimeCompressingClient>(co_await std::move(made), factor,
                                                      std::move(limits));
}

// URL-safe alphabet without trailing '=', the form of a JWT's parts; used to build tokens by hand
// whose middle part is not a claims object.
QString base64Url(const QByteArray& bytes) {
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Only the claims vary between rows; the rest of the token comes from the fake service's own token
// maker.
QString claimsToken(const QJsonObject& claims) {
    return FakeGameService::makeJwt(claims);
}

// The claims of a token, unverified.
QJsonObject claimsOf(const QString& token) {
    // Anything but three dot-separated parts gives an empty object, and so does a middle part that
    // is not a JSON object, since a failed parse yields a null document whose object() is empty;
    // the signature is not checked.
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3) return {};
    return QJsonDocument::fromJson(
               QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding))
        .object();
}

// Waits for the task and returns the text of whatever it throws; '(no failure)' stands for
// success, so a comparison with an expected failure text fails visibly.
template <typename T> QString failureOf(QCoro::Task<T> task) {
    try {
        waitForTask(std::move(task));
    } catch (...) {
        return failureText(std::current_exception());
    }
    return QStringLiteral("(no failure)");
}

// A client factory whose creation never completes.
QCoro::Task<std::shared_ptr<HttpClient>> neverMade() {
    // No other code reaches `never`, so nothing emits its finished signal and the task stays
    // suspended; only a time limit on client creation ends the wait for it.
    async::detail::CompletionSignal never;
    co_await qCoro(&never, &async::detail::CompletionSignal::finished);
    co_return std::shared_ptr<HttpClient>();
}

} // namespace

// Both session services against the session part of the game service on loopback, with the real
// cookie-keeping client and an in-memory secure store.
class AuthServiceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Both directories are the test's temporary one, handed to createAuthClient by makeClient.
    std::unique_ptr<FixedAppDirectories> m_dirs;
    std::unique_ptr<FakeGameService> m_service;
    std::unique_ptr<MemorySecureStore> m_store;
    std::unique_ptr<services::AuthService> m_online;
    std::unique_ptr<features::auth::AuthService> m_account;
    // Counts makeClient calls, so a test can tell when the service made a new client after the old
    // one was closed.
    int m_clientsMade = 0;
    // The client last made, kept so a test can close the one the service is using.
    std::shared_ptr<HttpClient> m_lastClient;

    // The default factory: makes the real cookie-keeping client over the test's directories and
    // store, counting and remembering it.
    QCoro::Task<std::shared_ptr<HttpClient>> makeClient() {
        ++m_clientsMade;
        auto client = co_await createAuthClient(*m_dirs, m_store.get());
        m_lastClient = client;
        co_return client;
    }

    // An empty factory falls back to makeClient. Of the three limits, the tests' expected texts
    // show the first in 'could not be made within' failures and the second in 'timed out after'
    // failures.
    void makeServices(services::AuthService::ClientFactory factory = {},
                      services::AuthService::Limits limits = {}) {
        if (!factory) factory = [this] { return makeClient(); };
        // The account service is built over a reference to the online one, so it goes first,
        // before the online service it refers to is replaced.
        m_account.reset();
        m_online =
            std::make_unique<services::AuthService>(std::move(factory), m_service->base(), limits);
        m_account = std::make_unique<features::auth::AuthService>(m_service->base(), *m_online,
                                                                  m_store.get());
    }

    // '(absent)' marks a missing key, so a comparison tells a removed value from an empty one.
    QString stored(const char* key) const {
        return m_store->values.value(QString::fromLatin1(key), QStringLiteral("(absent)"));
    }

private slots:
    // QtTest calls this before each test function and each data row, so every run starts with
    // fresh directories, service, store and services and a zero client count.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_dirs = std::make_unique<FixedAppDirectories>(m_dir->path(), m_dir->path());
        m_service = std::make_unique<FakeGameService>();
        m_store = std::make_unique<MemorySecureStore>();
        m_clientsMade = 0;
        m_lastClient.reset();
        makeServices();
    }

    void cleanup() {
        // Guarded because a test may already have destroyed the services; the account service is
        // disposed and destroyed before the online one it refers to.
        if (m_account) m_account->dispose();
        if (m_online) m_online->dispose();
        m_account.reset();
        m_online.reset();
        m_lastClient.reset();
    }

    // An empty failure means the body must parse; username is the name the parse must find, or
    // empty for none.
    void tokenResponses_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("username");
        QTest::newRow("tokens and user")
            << QByteArray(R"({"tokens":{"access":"h.p.s"},"user":{"username":"kim"}})") << QString()
            << "kim";
        QTest::newRow("username of the wrong type is absent")
            << QByteArray(R"({"tokens":{"access":"h.p.s"},"user":{"username":5}})") << QString()
            << QString();
        // The syntax error's text has no 'AuthException:' prefix, unlike the shape errors below,
        // and gives the byte where parsing stopped.
        QTest::newRow("not JSON") << QByteArray("<html>oops</html>")
                                  << "auth response is not JSON (syntax error at byte 1)"
                                  << QString();
        QTest::newRow("array") << QByteArray("[]")
                               << "AuthException: auth response is not an object" << QString();
        QTest::newRow("text") << QByteArray(R"("abc")")
                              << "AuthException: auth response is not an object" << QString();
        QTest::newRow("empty access")
            << QByteArray(R"({"tokens":{"access":""}})")
            << "AuthException: auth response missing access token" << QString();
        QTest::newRow("access of the wrong type")
            << QByteArray(R"({"tokens":{"access":42}})")
            << "AuthException: auth response missing access token" << QString();
        QTest::newRow("tokens not an object")
            << QByteArray(R"({"tokens":"abc"})")
            << "AuthException: auth response missing access token" << QString();
    }

    void tokenResponses() {
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);
        QFETCH(QString, username);
        try {
            const TokenPair pair = parseTokenResponse(body);
            // Reached only when nothing was thrown, so a row expecting a failure fails here.
            QVERIFY2(failure.isEmpty(), "a bad response was accepted");
            QVERIFY(pair.access == QLatin1String("h.p.s"));
            QCOMPARE(pair.username.value_or(QString()), username);
        } catch (...) {
            QCOMPARE(failureText(std::current_exception()), failure);
        }
    }

    void jwtClaims_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("expired");
        QTest::addColumn<bool>("registered");
        QTest::addColumn<bool>("guest");
        // The rows bound the expiry margin: 20 s left already counts as expired, 40 s does not.
        // exp is read only as a number, truncated, so now + 40.9 counts as now + 40; as text, or
        // missing, the token counts as expired.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        QTest::newRow("20 s left is expired")
            << claimsToken({{"sub", "u"}, {"exp", now + 20}}) << true << true << false;
        QTest::newRow("40 s left is not")
            << claimsToken({{"sub", "u"}, {"exp", now + 40}}) << false << true << false;
        QTest::newRow("fractional exp is truncated")
            << claimsToken({{"sub", "u"}, {"exp", double(now + 40) + 0.9}}) << false << true
            << false;
        QTest::newRow("exp as text")
            << claimsToken({{"sub", "u"}, {"exp", QString::number(now + 999)}}) << true << true
            << false;
        QTest::newRow("no exp") << claimsToken({{"sub", "u"}}) << true << true << false;
        // A guest token has a guest claim that is boolean true; registered needs a text sub and no
        // true guest claim; a numeric sub makes neither.
        QTest::newRow("guest true")
            << claimsToken({{"sub", "g"}, {"guest", true}, {"exp", now + 600}}) << false << false
            << true;
        QTest::newRow("guest false is registered")
            << claimsToken({{"sub", "u"}, {"guest", false}, {"exp", now + 600}}) << false << true
            << false;
        QTest::newRow("guest as text is not a guest")
            << claimsToken({{"sub", "u"}, {"guest", "true"}}) << true << true << false;
        QTest::newRow("sub as number is not registered")
            << claimsToken({{"sub", 5}, {"exp", now + 600}}) << false << false << false;
        // Malformed tokens, whether their parts do not decode, are not three, or hold no JSON
        // object, count as expired and as neither registered nor guest.
        QTest::newRow("two dots and garbage") << "a.!!!$.c" << true << false << false;
        QTest::newRow("padding error") << "a.A.c" << true << false << false;
        QTest::newRow("claims not an object")
            << "a." + base64Url("[1,2]") + ".c" << true << false << false;
        QTest::newRow("claims not UTF-8")
            << "a." + base64Url("{\"sub\":\"\xff\"}") + ".c" << true << false << false;
        QTest::newRow("one part") << "abc" << true << false << false;
        QTest::newRow("four parts")
            << "a." + base64Url(R"({"sub":"u"})") + ".c.d" << true << false << false;
        QTest::newRow("empty") << QString() << true << false << false;
    }

    void jwtClaims() {
        QFETCH(QString, token);
        QFETCH(bool, expired);
        QFETCH(bool, registered);
        QFETCH(bool, guest);
        QCOMPARE(services::AuthService::isJwtExpired(token), expired);
        QCOMPARE(services::AuthService::isRegisteredJwt(token), registered);
        QCOMPARE(services::AuthService::isGuestJwt(token), guest);
    }

    // The first call has no cookie yet, so its refresh is refused and a guest session is opened
    // and announced; the second renews from that session's cookie: two refreshes, one guest
    // request, still one announcement.
    void guestSessionIsRenewedFromItsCookie() {
        QSignalSpy announced(m_online.get(), &services::AuthService::guestTokenAnnounced);
        const QString first = waitForTask(m_online->ensureAccessToken());
        QVERIFY(services::AuthService::isGuestJwt(first));
        QCOMPARE(announced.size(), 1);
        QCOMPARE(m_online->lastUsername().value_or(QString()), QStringLiteral("guest_1"));

        const QString renewed = waitForTask(m_online->ensureAccessToken());
        QVERIFY(services::AuthService::isGuestJwt(renewed));
        QCOMPARE(m_service->count("/api/v1/guest"), 1);
        QCOMPARE(m_service->count("/api/v1/refresh"), 2);
        QCOMPARE(announced.size(), 1);
        // The refresh carried the cookie and nothing else that identifies the player.
        const FakeGameService::Seen refresh = m_service->seen.last();
        QVERIFY(refresh.header("cookie").startsWith(FakeGameService::kRefreshCookie));
        QVERIFY(refresh.header("Authorization").isEmpty());
        QCOMPARE(refresh.header("X-Brevane-Client"), QByteArray("brevane-quillan"));
    }

    // The refresh always fails here: the service has no session for this client (401), or it
    // answers that it cannot serve the request now.
    void ensureAccessTokenFallbacks_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("fallback");
        QTest::addColumn<int>("accountMode");
        QTest::addColumn<QString>("outcome"); // "current", "new guest" or the failure text
        // 401 is the fake service's own refusal, with no override; other statuses are answered by
        // the override in the test.
        QTest::addColumn<int>("refreshStatus");
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const QString validGuest =
            claimsToken({{"sub", "g9"}, {"guest", true}, {"exp", now + 600}});
        const QString expiredGuest =
            claimsToken({{"sub", "g9"}, {"guest", true}, {"exp", now - 5}});
        const QString expiredUser = claimsToken({{"sub", "u9"}, {"exp", now - 5}});
        const int none = int(AuthMode::none);
        const int guest = int(AuthMode::guest);
        const int registered = int(AuthMode::registered);
        // A still-valid guest token is returned as it is, with no guest request, here and with 503
        // below.
        QTest::newRow("valid guest token kept") << validGuest << true << guest << "current" << 401;
        QTest::newRow("expired guest token replaced")
            << expiredGuest << true << guest << "new guest" << 401;
        QTest::newRow("no token, new guest") << QString() << true << none << "new guest" << 401;
        // The service ended the account's session (a deletion whose answer was lost): the guest
        // opened now is the player's, so that a registration later keeps its games.
        QTest::newRow("registered session the service refused gives way to the guest")
            << expiredUser << true << registered << "new guest" << 401;
        // Without fallback an expired token is still handed back rather than dropped; only with no
        // token at all does the refresh failure reach the caller.
        QTest::newRow("without fallback an expired token is yielded")
            << expiredUser << false << registered << "current" << 401;
        QTest::newRow("without fallback and token the refresh error")
            << QString() << false << none << "AuthException: refresh request failed: 401 no session"
            << 401;
        // A service that is busy or restarting has not ended the session: the guest keeps it.
        QTest::newRow("expired guest token, service unavailable")
            << expiredGuest << true << guest
            << "AuthException: refresh request failed: 503 try later" << 503;
        QTest::newRow("expired guest token, too many requests")
            << expiredGuest << true << guest
            << "AuthException: refresh request failed: 429 try later" << 429;
        QTest::newRow("valid guest token kept, service unavailable")
            << validGuest << true << guest << "current" << 503;
    }

    void ensureAccessTokenFallbacks() {
        QFETCH(QString, current);
        QFETCH(bool, fallback);
        QFETCH(int, accountMode);
        QFETCH(QString, outcome);
        QFETCH(int, refreshStatus);
        // The plain-text body 'try later' is what the expected failure texts show after the
        // status.
        if (refreshStatus != 401)
            m_service->overrides.insert(
                "/api/v1/refresh",
                [refreshStatus](const QHttpServerRequest&) -> std::optional<QHttpServerResponse> {
                    return QHttpServerResponse(
                        QByteArray("text/plain"), QByteArray("try later"),
                        static_cast<QHttpServerResponse::StatusCode>(refreshStatus));
                });
        const auto mode = AuthMode(accountMode);
        // A registered session also gets a stored username, so the guest fallback can be seen
        // removing it.
        if (mode == AuthMode::registered) {
            waitForTask(m_account->adoptRegisteredSession(current));
            m_store->values.insert(QString::fromLatin1(features::auth::kUsernameKey),
                                   QStringLiteral("kim"));
        } else if (mode == AuthMode::guest)
            waitForTask(m_account->adoptGuestSession(current));
        // The online service's token is set apart from the account service's session; an empty
        // current means it holds none.
        m_online->setCurrentAccessToken(current.isEmpty() ? std::nullopt
                                                          : std::optional<QString>(current));
        QSignalSpy announced(m_online.get(), &services::AuthService::guestTokenAnnounced);

        // A failure row: the refresh error reaches the caller and no guest session is asked for.
        if (outcome != QLatin1String("current") && outcome != QLatin1String("new guest")) {
            QCOMPARE(failureOf(m_online->ensureAccessToken(std::nullopt, fallback)), outcome);
            QCOMPARE(m_service->count("/api/v1/guest"), 0);
            return;
        }
        const QString token = waitForTask(m_online->ensureAccessToken(std::nullopt, fallback));
        // The held token comes back unchanged, with no guest request and no announcement.
        if (outcome == QLatin1String("current")) {
            QVERIFY(token == current);
            QVERIFY(m_online->currentAccessToken() == current); // still held, not moved out
            QCOMPARE(m_service->count("/api/v1/guest"), 0);
            QCOMPARE(announced.size(), 0);
            return;
        }
        // A new guest replaces the token in both services, is announced once and is stored; the
        // store checks poll with QTRY, giving the writes time to land after the task returns.
        QVERIFY(token != current && services::AuthService::isGuestJwt(token));
        QVERIFY(m_online->currentAccessToken() == token);
        QCOMPARE(announced.size(), 1);
        QCOMPARE(m_account->mode(), AuthMode::guest);
        QVERIFY(m_account->accessToken() == token);
        QTRY_VERIFY(stored(features::auth::kTokenKey) == token);
        QCOMPARE(stored(features::auth::kModeKey), QStringLiteral("guest"));
        // A guest replacing a registered session drops the username, both held and stored.
        if (mode == AuthMode::registered) {
            QVERIFY(!m_account->username());
            QTRY_COMPARE(stored(features::auth::kUsernameKey), QStringLiteral("(absent)"));
        }
    }

    // A refresh refused for a session that was replaced while it was on its way (the account was
    // deleted and a guest session opened) opens no second new guest: the new session serves.
    // And a guest session asked for while the fallback's is being opened is that same one.
    void aRefusalForAReplacedSessionKeepsTheNewOne() {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const QString expired = claimsToken({{"sub", "u9"}, {"exp", now - 5}});
        const QString opened = claimsToken({{"sub", "g10"}, {"guest", true}, {"exp", now + 600}});
        m_online->setCurrentAccessToken(expired);
        services::AuthService* online = m_online.get();
        // The override swaps in `opened` while the refresh is on its way, then refuses the refresh
        // with 401.
        m_service->overrides.insert(
            "/api/v1/refresh",
            [online, opened](const QHttpServerRequest&) -> std::optional<QHttpServerResponse> {
                online->setCurrentAccessToken(opened);
                return QHttpServerResponse(QByteArray("text/plain"), QByteArray("no session"),
                                           QHttpServerResponse::StatusCode::Unauthorized);
            });
        QSignalSpy announced(m_online.get(), &services::AuthService::guestTokenAnnounced);
        // replaceRejectedGuest returns the swapped-in token instead of opening a guest: no guest
        // request and no announcement.
        QCOMPARE(waitForTask(m_online->replaceRejectedGuest()), opened);
        QCOMPARE(m_service->count("/api/v1/guest"), 0);
        QCOMPARE(announced.size(), 0);
    }

    void aGuestSessionAskedForDuringTheFallbackIsTheSameOne() {
        // The held token is expired, so the fallback opens a guest session.
        m_online->setCurrentAccessToken(
            claimsToken({{"sub", "u9"}, {"exp", QDateTime::currentSecsSinceEpoch() - 5}}));
        // Asked for while the fallback's guest request is at the service.
        std::optional<QCoro::Task<QString>> asked;
        services::AuthService* online = m_online.get();
        // Starts fetchGuestToken once, while the fallback's guest request is being handled, and
        // gives no response of its own; `asked` lives on this stack and is read after the fallback
        // ends.
        m_service->overrides.insert(
            "/api/v1/guest",
            [online, &asked](const QHttpServerRequest&) -> std::optional<QHttpServerResponse> {
                if (!asked) asked.emplace(online->fetchGuestToken());
                return std::nullopt;
            });
        const QString fallback = waitForTask(m_online->ensureAccessToken(std::nullopt, true));
        QVERIFY(asked.has_value());
        // The token asked for in the middle equals the fallback's, and only one guest request
        // reached the service.
        QCOMPARE(waitForTask(std::move(*asked)), fallback);
        QCOMPARE(m_service->count("/api/v1/guest"), 1);
    }

    // Start-up, home, the game and the account screens may ask at the same moment: one refresh
    // goes out and every caller gets its token; without a session, one guest session.
    void overlappingCallsShareOneRequest_data() {
        QTest::addColumn<bool>("session");
        QTest::newRow("renewal") << true;
        QTest::newRow("guest fallback") << false;
    }
    void overlappingCallsShareOneRequest() {
        QFETCH(bool, session);
        // The renewal row opens a guest session first so a cookie exists; the fallback row starts
        // with none.
        if (session) waitForTask(m_account->continueAsGuest());
        const int guestsBefore = m_service->count("/api/v1/guest");
        QSignalSpy announced(m_online.get(), &services::AuthService::guestTokenAnnounced);
        std::vector<QCoro::Task<QString>> calls;
        // All five calls start before any is awaited, so they overlap.
        for (int i = 0; i < 5; ++i)
            calls.push_back(m_online->ensureAccessToken());
        QStringList tokens;
        for (auto& call : calls)
            tokens << waitForTask(std::move(call));
        // All five got the same token from one refresh; in the fallback row that refresh was
        // refused and one guest session followed, announced once.
        QCOMPARE(tokens.count(tokens.first()), 5);
        QVERIFY(m_online->currentAccessToken() == tokens.first());
        QCOMPARE(m_service->count("/api/v1/refresh"), 1);
        QCOMPARE(m_service->count("/api/v1/guest") - guestsBefore, session ? 0 : 1);
        QCOMPARE(announced.size(), session ? 0 : 1);
        // The next call, after the shared one has ended, renews again.
        waitForTask(m_online->ensureAccessToken());
        QCOMPARE(m_service->count("/api/v1/refresh"), 2);
    }

    // Callers that stop waiting at their time limit, and the service going away, leave the one
    // refresh in flight to end by itself.
    void aRefreshInFlightOutlivesItsCallersAndTheService() {
        // The silent peer never answers; the second limit, 300 ms, bounds each request.
        FaultyPeer silent(FaultyPeer::Silent);
        makeServices({}, {4000ms, 300ms, 10000ms});
        for (int i = 0; i < 5; ++i) {
            // Each caller stops waiting after 20 ms and gets an empty result, while the request
            // goes on.
            const auto token = waitForTask(
                async::withDeadline(m_online->ensureAccessToken(silent.base(), false), 20ms));
            QVERIFY(!token);
        }
        // Waits until the peer holds the request.
        QTRY_VERIFY(!silent.held.isEmpty());
        // Both services are destroyed while the request is still open, account first since it
        // refers to the online one.
        m_account.reset();
        m_online.reset();
        // The request's own time limit passes with nobody left to take its outcome.
        QTest::qWait(600);
        // One held entry: the five callers shared a single request.
        QCOMPARE(silent.held.size(), 1);
    }

    void closedClientIsRevivedForTokenRequestsOnly() {
        // One token request made one client.
        waitForTask(m_online->ensureAccessToken());
        QCOMPARE(m_clientsMade, 1);
        m_lastClient->close();

        // After the client is closed a token request makes a new one; the guest count stays 1
        // because the renewal used the cookie kept from the first session.
        const QString renewed = waitForTask(m_online->ensureAccessToken());
        QVERIFY(services::AuthService::isGuestJwt(renewed));
        QCOMPARE(m_clientsMade, 2);
        QCOMPARE(m_service->count("/api/v1/guest"), 1); // renewed from the kept cookie

        m_lastClient->close();
        // A sign-in through a closed client fails with the closed-client message and makes no new
        // client.
        QCOMPARE(failureOf(m_online->login(m_service->base(), FakeGameService::kGoodLogin,
                                           FakeGameService::kGoodPassword)),
                 QString::fromLatin1(kHttpClientClosedMessage));
        QCOMPARE(m_clientsMade, 2);
    }

    void clientCreationIsSharedAndBounded() {
        int calls = 0;
        // Each creation never completes; the first limit, 300 ms, bounds it.
        makeServices(
            [&calls] {
                ++calls;
                return neverMade();
            },
            {300ms, 4000ms, 10000ms});
        auto first = m_online->ensureAccessToken(std::nullopt, false);
        auto second = m_online->ensureAccessToken(std::nullopt, false);
        // QCoro tasks run to their first suspension when made, so both calls have already started
        // and share one creation.
        QCOMPARE(calls, 1);
        QCOMPARE(failureOf(std::move(first)),
                 QStringLiteral("HTTP client could not be made within 300 ms."));
        QCOMPARE(failureOf(std::move(second)),
                 QStringLiteral("HTTP client could not be made within 300 ms."));
        // The next request starts a new creation.
        QCOMPARE(failureOf(m_online->ensureAccessToken(std::nullopt, false)),
                 QStringLiteral("HTTP client could not be made within 300 ms."));
        // A failed creation is not kept: the third call started a second one.
        QCOMPARE(calls, 2);
    }

    // The service's own limit, four seconds, run forty times faster by the client it is given.
    void tokenRequestsStopAfterFourSeconds() {
        FaultyPeer silent(FaultyPeer::Silent);
        auto limits = std::make_shared<QList<std::chrono::milliseconds>>();
        // Every client the service makes is wrapped to run 40 times faster, so a 4000 ms limit
        // passes in 100 ms.
        makeServices([this, limits] { return compressed(makeClient(), 40, limits); });
        QCOMPARE(failureOf(m_online->ensureAccessToken(silent.base(), false)),
                 QStringLiteral("HTTP request timed out after 100 ms."));
        // One request carried a limit, and it was 4000 ms before the division.
        QCOMPARE(*limits, QList<std::chrono::milliseconds>{4000ms});
    }

    void guestRequestFaults_data() {
        QTest::addColumn<int>("peer"); // 0: the service, 1: refusing, 2: hanging up, 3: silent
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failure");
        // Peer 1 refuses connections, 2 closes them and 3 stays silent past the 300 ms request
        // limit; rows with a status get the guest answer from the fake service itself.
        QTest::newRow("refused") << 1 << 0 << QByteArray()
                                 << "HTTP request failed. Connection refused";
        QTest::newRow("connection closed") << 2 << 0 << QByteArray() << "HTTP request failed.";
        QTest::newRow("no answer")
            << 3 << 0 << QByteArray() << "HTTP request timed out after 300 ms.";
        QTest::newRow("refused with status")
            << 0 << 503 << QByteArray("busy") << "AuthException: guest request failed: 503 busy";
        QTest::newRow("not JSON") << 0 << 200 << QByteArray("<html>")
                                  << "auth response is not JSON (syntax error at byte 1)";
        QTest::newRow("array") << 0 << 200 << QByteArray("[]")
                               << "AuthException: auth response is not an object";
        QTest::newRow("empty access") << 0 << 200 << QByteArray(R"({"tokens":{"access":""}})")
                                      << "AuthException: auth response missing access token";
    }

    void guestRequestFaults() {
        QFETCH(int, peer);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);
        std::unique_ptr<FaultyPeer> faulty;
        QString base = m_service->base();
        // refusingBase gives an address whose connections are refused, as the expected 'Connection
        // refused' shows.
        if (peer == 1) base = refusingBase();
        if (peer >= 2) {
            faulty =
                std::make_unique<FaultyPeer>(peer == 2 ? FaultyPeer::Hangup : FaultyPeer::Silent);
            base = faulty->base();
        }
        // A status replaces the service's guest answer with this status and body, sent as JSON.
        if (status) {
            m_service->overrides.insert("/api/v1/guest", [status, body](const QHttpServerRequest&) {
                return std::optional<QHttpServerResponse>(
                    QHttpServerResponse(QByteArray("application/json"), body,
                                        static_cast<QHttpServerResponse::StatusCode>(status)));
            });
        }
        makeServices({}, {4000ms, 300ms, 10000ms});
        // The base given to the call is used for its requests; failures are matched by prefix,
        // since the text may go on after it.
        const QString text = failureOf(m_online->ensureAccessToken(base, true));
        QVERIFY2(text.startsWith(failure), qPrintable(text));
        // A failed guest request leaves no token in the online service and no session in the
        // account service.
        QVERIFY(!m_online->currentAccessToken());
        QCOMPARE(m_account->mode(), AuthMode::none);
    }

    // The service cannot be reached: the held token, or none, and never a failure.
    void freshTokenWithoutService_data() {
        QTest::addColumn<bool>("registered");
        QTest::newRow("registered keeps the held token") << true;
        QTest::newRow("no session stays without a token") << false;
    }

    void freshTokenWithoutService() {
        QFETCH(bool, registered);
        // An account service whose base refuses connections, over the same online service and
        // store.
        features::auth::AuthService offline(refusingBase(), *m_online, m_store.get());
        if (registered) waitForTask(offline.adoptRegisteredSession(QStringLiteral("held")));
        const auto token = waitForTask(offline.ensureFreshAccessToken());
        // A registered session keeps its held token and mode; with no session the result is empty
        // and the mode stays none.
        QVERIFY(token == (registered ? std::optional<QString>("held") : std::nullopt));
        QCOMPARE(offline.mode(), registered ? AuthMode::registered : AuthMode::none);
    }

    void loadSession_data() {
        QTest::addColumn<QStringList>("storedValues"); // mode, token, username; "-" for absent
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QStringList>("keysLeft");
        // keysLeft is the sorted list of keys the store still holds after loading.
        const QStringList all{"auth_mode", "auth_token", "auth_username"};
        QTest::newRow("guest") << QStringList{"guest", "tok", "guest_1"} << int(AuthMode::guest)
                               << "tok"
                               << "guest_1" << all;
        // A registered session loads without a username; an unknown mode gives none yet still
        // returns the stored token and leaves both keys in place.
        QTest::newRow("registered")
            << QStringList{"registered", "tok", "-"} << int(AuthMode::registered) << "tok"
            << QString() << QStringList{"auth_mode", "auth_token"};
        QTest::newRow("unknown mode")
            << QStringList{"admin", "tok", "-"} << int(AuthMode::none) << "tok" << QString()
            << QStringList{"auth_mode", "auth_token"};
        // A stub token is dropped along with its mode and token keys, while the username stays
        // both loaded and stored.
        QTest::newRow("stub token discarded")
            << QStringList{"registered", "stub-123", "kim"} << int(AuthMode::none) << QString()
            << "kim" << QStringList{"auth_username"};
        QTest::newRow("nothing stored") << QStringList{"-", "-", "-"} << int(AuthMode::none)
                                        << QString() << QString() << QStringList();
    }

    void loadSession() {
        QFETCH(QStringList, storedValues);
        QFETCH(int, mode);
        QFETCH(QString, token);
        QFETCH(QString, username);
        QFETCH(QStringList, keysLeft);
        const QStringList keys{"auth_mode", "auth_token", "auth_username"};
        // Only values other than '-' are written, so absent keys stay absent.
        for (int i = 0; i < 3; ++i)
            if (storedValues.at(i) != QLatin1String("-"))
                m_store->values.insert(keys.at(i), storedValues.at(i));
        waitForTask(m_account->loadSession());
        QCOMPARE(int(m_account->mode()), mode);
        QVERIFY(m_account->accessToken().value_or(QString()) == token);
        QCOMPARE(m_account->username().value_or(QString()), username);
        // Keys are sorted so the store's own key order does not matter.
        QStringList left = m_store->values.keys();
        left.sort();
        QCOMPARE(left, keysLeft);
    }

    // A stored session that could not be read is reported, and a session the program opens by
    // itself afterwards is not stored over it; the player's own choice is.
    void loadSessionReportsAStoreFailure() {
        m_store->values.insert(QStringLiteral("auth_mode"), QStringLiteral("registered"));
        m_store->values.insert(QStringLiteral("auth_token"), QStringLiteral("stored-token"));
        // Reading the token key fails, so loading reports 'read failed'; reads work again for the
        // rest of the test.
        m_store->failingReads.insert(QStringLiteral("auth_token"));
        QCOMPARE(failureOf(m_account->loadSession()), QStringLiteral("read failed"));
        m_store->failingReads.clear();

        // The guest opened to replace a rejected token becomes the account's session, yet the
        // stored registered values stay, and applying that token again does not write over them
        // either.
        const QString guest = waitForTask(m_online->replaceRejectedGuest());
        QVERIFY(m_account->accessToken() == guest);
        QCOMPARE(m_account->mode(), AuthMode::guest);
        waitForTask(m_account->applyAccessToken(guest));
        QCOMPARE(stored("auth_mode"), QStringLiteral("registered"));
        QCOMPARE(stored("auth_token"), QStringLiteral("stored-token"));

        // Choosing to continue as guest overwrites the store with the guest session.
        waitForTask(m_account->continueAsGuest());
        QCOMPARE(stored("auth_mode"), QStringLiteral("guest"));
        QCOMPARE(stored("auth_token"), m_account->accessToken().value_or(QString()));
    }

    void usernameFromDisplayName_data() {
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("username");
        // Lowercased, each run of other characters turned into one underscore and an underscore at
        // either edge removed: '  Night Owl!!  ' gives 'night_owl'.
        QTest::newRow("spaces and punctuation") << "  Night Owl!!  "
                                                << "owl@example.com"
                                                << "night_owl";
        QTest::newRow("runs of underscores") << "a__b  c"
                                             << "x@y.z"
                                             << "a_b_c";
        QTest::newRow("only one edge underscore removed") << "!!abc!!"
                                                          << "x@y.z"
                                                          << "abc";
        // Letters beyond plain a to z are treated like punctuation: Ç, ğ and ı become underscores,
        // the edge ones removed, leaving 'a_r'.
        QTest::newRow("accented letters are outside") << "Çağrı"
                                                      << "x@y.z"
                                                      << "a_r";
        // 'al' is too short, so the email's local part is used with dots and plus dropped:
        // 'Jo.Hn+1' gives 'john1'; a two-letter result is passed over where the three-letter 'a_r'
        // was kept.
        QTest::newRow("short name, email local part") << "Al"
                                                      << "Jo.Hn+1@example.com"
                                                      << "john1";
        // Neither source is usable, the email's 'ab' being too short too, so the result is 'user_'
        // with a suffix from the number 5'000'123 passed below, giving 123.
        QTest::newRow("nothing usable") << QString::fromUtf8("É") << "ab@example.com"
                                        << "user_123";
        // An email without '@' is used whole.
        QTest::newRow("no at sign uses the whole email") << "x"
                                                         << "Mira"
                                                         << "mira";
    }

    void usernameFromDisplayName() {
        QFETCH(QString, displayName);
        QFETCH(QString, email);
        QFETCH(QString, username);
        QCOMPARE(features::auth::detail::usernameFromDisplayName(displayName, email, 5'000'123),
                 username);
    }

    void registrationKeepsTheGuestAccount_data() {
        QTest::addColumn<bool>("serviceNamesUser");
        QTest::newRow("service names the user") << true;
        QTest::newRow("service names nobody") << false;
    }

    void registrationKeepsTheGuestAccount() {
        QFETCH(bool, serviceNamesUser);
        // Whether or not the service's answer names the user, the username comes out as the name
        // made from the display name.
        m_service->registrationNamesUser = serviceNamesUser;
        waitForTask(m_account->continueAsGuest());
        QCOMPARE(m_account->mode(), AuthMode::guest);
        QCOMPARE(m_account->username().value_or(QString()), QStringLiteral("guest_1"));
        const QString guestToken = m_account->accessToken().value_or(QString());

        waitForTask(m_account->registerAccount(QStringLiteral("  Night Owl!!  "),
                                               QStringLiteral("owl@example.com"),
                                               QStringLiteral("s3cret")));
        const FakeGameService::Seen request = m_service->seen.last();
        // The registration carries the guest's token and the username made from the display name.
        QVERIFY(request.header("Authorization") == "Bearer " + guestToken.toLatin1());
        QVERIFY(request.body ==
                R"({"username":"night_owl","email":"owl@example.com","password":"s3cret"})");
        // The fake service records the registration against the guest's account, so its games stay
        // with it.
        QCOMPARE(m_service->lastRegisteredAccount, QStringLiteral("guest-1"));
        QCOMPARE(m_account->mode(), AuthMode::registered);
        QCOMPARE(m_account->username().value_or(QString()), QStringLiteral("night_owl"));
        QVERIFY(services::AuthService::isRegisteredJwt(m_account->accessToken().value_or("")));
        QCOMPARE(stored(features::auth::kModeKey), QStringLiteral("registered"));
        QCOMPARE(stored(features::auth::kUsernameKey), QStringLiteral("night_owl"));
        QVERIFY(stored(features::auth::kTokenKey) == *m_account->accessToken());
    }

    // A registration whose answer did not come back may have made the account (and ended the
    // guest's session): a sign-in with what was sent tells. A refusal is final.
    void registrationWithoutItsAnswer_data() {
        QTest::addColumn<int>("registerStatus");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("outcome"); // "registered" or the failure text
        QTest::addColumn<int>("signIns");
        // After a 502 or 409, sign-ins with what was sent decide: the good email signs in at once
        // and the registration counts as made; an unknown email fails with the registration's own
        // error after three sign-ins for 502, one for 409. A 400 tries none.
        QTest::newRow("gateway lost the answer, account made")
            << 502 << FakeGameService::kGoodEmail << "registered" << 1;
        QTest::newRow("gateway lost the answer, no account")
            << 502 << "owl@example.com"
            << "AuthException: register failed: 502 lost" << 3;
        QTest::newRow("sent again after a cut: taken by itself")
            << 409 << FakeGameService::kGoodEmail << "registered" << 1;
        QTest::newRow("taken by somebody else") << 409 << "owl@example.com"
                                                << "AuthException: register failed: 409 lost" << 1;
        QTest::newRow("a bad field: no sign-in") << 400 << FakeGameService::kGoodEmail
                                                 << "AuthException: register failed: 400 lost" << 0;
    }

    void registrationWithoutItsAnswer() {
        QFETCH(int, registerStatus);
        QFETCH(QString, email);
        QFETCH(QString, outcome);
        QFETCH(int, signIns);
        waitForTask(m_account->continueAsGuest());
        m_service->overrides.insert(
            "/api/v1/register",
            [registerStatus](const QHttpServerRequest&) -> std::optional<QHttpServerResponse> {
                return QHttpServerResponse(
                    QByteArray("text/plain"), QByteArray("lost"),
                    static_cast<QHttpServerResponse::StatusCode>(registerStatus));
            });
        auto registration = m_account->registerAccount(
            QStringLiteral("Kim"), email, QString::fromLatin1(FakeGameService::kGoodPassword));
        if (outcome == QLatin1String("registered")) {
            waitForTask(std::move(registration));
            QCOMPARE(m_account->mode(), AuthMode::registered);
            QCOMPARE(stored(features::auth::kModeKey), QStringLiteral("registered"));
        } else {
            QCOMPARE(failureOf(std::move(registration)), outcome);
            // A failed registration leaves the guest session in place.
            QCOMPARE(m_account->mode(), AuthMode::guest);
        }
        QCOMPARE(m_service->count("/api/v1/login"), signIns);
    }

    void signInAndOut() {
        // Wrong credentials fail with the service's text and store no token.
        QCOMPARE(failureOf(m_account->login(QStringLiteral("kim"), QStringLiteral("wrong"))),
                 QStringLiteral("AuthException: login failed: 401 bad credentials"));
        QCOMPARE(m_account->mode(), AuthMode::none);
        QVERIFY(m_store->values.isEmpty() ||
                !m_store->values.contains(QString::fromLatin1(features::auth::kTokenKey)));

        waitForTask(m_account->login(FakeGameService::kGoodLogin, FakeGameService::kGoodPassword));
        // The sign-in body sends the login and password as given.
        QVERIFY(m_service->seen.last().body == R"({"login":"kim","password":"correct horse"})");
        QCOMPARE(m_account->mode(), AuthMode::registered);
        QCOMPARE(stored(features::auth::kUsernameKey), QStringLiteral("kim"));

        waitForTask(m_account->logout());
        QCOMPARE(m_account->mode(), AuthMode::none);
        QVERIFY(!m_account->accessToken() && !m_online->currentAccessToken());
        // Signing out removes all three keys and the tokens held by both services.
        for (const char* key :
             {features::auth::kModeKey, features::auth::kTokenKey, features::auth::kUsernameKey})
            QCOMPARE(stored(key), QStringLiteral("(absent)"));
        // The service cleared the refresh cookie: no renewal without a new session.
        QCOMPARE(failureOf(m_online->ensureAccessToken(std::nullopt, false)),
                 QStringLiteral("AuthException: refresh request failed: 401 no session"));
    }

    void signOutWithoutAnswerStillSignsOut() {
        // The second limit, 300 ms, bounds the sign-out request that the silent peer never
        // answers.
        makeServices({}, {4000ms, 300ms, 10000ms});
        waitForTask(m_account->login(FakeGameService::kGoodLogin, FakeGameService::kGoodPassword));
        FaultyPeer silent(FaultyPeer::Silent);
        // A second account service over the same online service and store, but pointed at the
        // silent peer, loads the stored session and signs out.
        features::auth::AuthService elsewhere(silent.base(), *m_online, m_store.get());
        waitForTask(elsewhere.loadSession());
        waitForTask(elsewhere.logout());
        // Though no answer came, it is signed out and the stored mode is gone.
        QCOMPARE(elsewhere.mode(), AuthMode::none);
        QCOMPARE(stored(features::auth::kModeKey), QStringLiteral("(absent)"));
    }

    void deleteAccount_data() {
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<int>("serverStatus"); // 0: the service decides
        QTest::addColumn<QString>("outcome");  // "deleted", "refused" or the failure text
        QTest::newRow("204 deletes and signs out") << "kim" << 0 << "deleted";
        QTest::newRow("403 keeps the player signed in") << "wrong" << 0 << "refused";
        QTest::newRow("other status fails")
            << "kim" << 500 << "AuthException: delete account failed (500)";
    }

    void deleteAccount() {
        QFETCH(QString, confirmation);
        QFETCH(int, serverStatus);
        QFETCH(QString, outcome);
        // A nonzero status replaces the service's answer to /api/v1/me.
        if (serverStatus) {
            m_service->overrides.insert("/api/v1/me", [serverStatus](const QHttpServerRequest&) {
                return std::optional<QHttpServerResponse>(
                    static_cast<QHttpServerResponse::StatusCode>(serverStatus));
            });
        }
        waitForTask(m_account->login(FakeGameService::kGoodLogin, FakeGameService::kGoodPassword));
        const QString token = m_account->accessToken().value_or(QString());

        // A failure row: the error reaches the caller and the player stays signed in.
        if (outcome != QLatin1String("deleted") && outcome != QLatin1String("refused")) {
            QCOMPARE(failureOf(m_account->deleteAccount(confirmation)), outcome);
            QCOMPARE(m_account->mode(), AuthMode::registered);
            return;
        }
        const bool deleted = waitForTask(m_account->deleteAccount(confirmation));
        QCOMPARE(deleted, outcome == QLatin1String("deleted"));
        // After a deletion one more request follows, so the deletion is second to last; after a
        // refusal it is the last.
        const FakeGameService::Seen request =
            m_service->seen.at(m_service->seen.size() - (deleted ? 2 : 1));
        QCOMPARE(request.path, QStringLiteral("/api/v1/me"));
        const QByteArray bearer = request.header("Authorization");
        // The deletion was sent with a registered token; mid(7) skips 'Bearer '.
        QVERIFY(bearer.startsWith("Bearer ") &&
                services::AuthService::isRegisteredJwt(QString::fromLatin1(bearer.mid(7))));
        // A deletion signs out of both services and removes the stored token; a refusal keeps the
        // same token.
        if (deleted) {
            QCOMPARE(m_account->mode(), AuthMode::none);
            QVERIFY(!m_online->currentAccessToken());
            QCOMPARE(stored(features::auth::kTokenKey), QStringLiteral("(absent)"));
        } else {
            QCOMPARE(m_account->mode(), AuthMode::registered);
            QVERIFY(m_account->accessToken() == token);
        }
    }

    // The realtime service refused a guest's token: the guest keeps their account unless the
    // session itself is gone.
    void rejectedGuestKeepsTheAccountWhileTheSessionLives_data() {
        QTest::addColumn<int>("refreshStatus"); // 200: the refresh works
        QTest::addColumn<QString>("outcome");   // "renewed", "new guest" or the failure text
        QTest::newRow("refresh works: the same guest, a new token") << 200 << "renewed";
        QTest::newRow("refresh credential refused: a new guest") << 401 << "new guest";
        QTest::newRow("service unavailable: no new guest")
            << 503 << "AuthException: refresh request failed: 503 try later";
    }

    void rejectedGuestKeepsTheAccountWhileTheSessionLives() {
        QFETCH(int, refreshStatus);
        QFETCH(QString, outcome);
        m_service->tokenLifetime = 600;
        waitForTask(m_account->continueAsGuest());
        const QString old = m_account->accessToken().value_or(QString());
        // The renewed token must differ from the refused one even within the same second.
        m_service->tokenLifetime = 900;
        // 401 answers 'no session' and 503 'try later'; at 200 the service's own refresh runs.
        if (refreshStatus != 200)
            m_service->overrides.insert(
                "/api/v1/refresh",
                [refreshStatus](const QHttpServerRequest&) -> std::optional<QHttpServerResponse> {
                    return QHttpServerResponse(
                        QByteArray("text/plain"),
                        QByteArray(refreshStatus == 401 ? "no session" : "try later"),
                        static_cast<QHttpServerResponse::StatusCode>(refreshStatus));
                });
        QSignalSpy announced(m_online.get(), &services::AuthService::guestTokenAnnounced);

        // A 503 surfaces as a failure; the guest count stays at the one continueAsGuest opened and
        // the old token is still held.
        if (outcome != QLatin1String("renewed") && outcome != QLatin1String("new guest")) {
            QCOMPARE(failureOf(m_online->replaceRejectedGuest()), outcome);
            QCOMPARE(m_service->count("/api/v1/guest"), 1);
            QVERIFY(m_online->currentAccessToken() == old);
            return;
        }
        const QString token = waitForTask(m_online->replaceRejectedGuest());
        QVERIFY(token != old);
        QVERIFY(m_online->currentAccessToken() == token);
        const bool renewed = outcome == QLatin1String("renewed");
        // A renewal keeps the guest's sub and announces nothing; a new guest is the service's
        // second guest, announced once.
        QCOMPARE(m_service->count("/api/v1/guest"), renewed ? 1 : 2);
        QCOMPARE(announced.size(), renewed ? 0 : 1);
        QCOMPARE(claimsOf(token).value("sub"),
                 renewed ? claimsOf(old).value("sub") : QJsonValue(QStringLiteral("guest-2")));
    }

    void disposedServiceAnnouncesNothing() {
        QSignalSpy announced(m_online.get(), &services::AuthService::guestTokenAnnounced);
        // After dispose, replacing the guest fails with the closed-client message and nothing is
        // announced.
        m_online->dispose();
        QCOMPARE(failureOf(m_online->replaceRejectedGuest()),
                 QString::fromLatin1(kHttpClientClosedMessage));
        QCOMPARE(announced.size(), 0);
    }
};

// Runs the tests under a non-GUI application, whose event loop the signal spies, QTRY polls and
// coroutine waits use.
QTEST_GUILESS_MAIN(AuthServiceTest)
#include "auth_service_test.moc"
