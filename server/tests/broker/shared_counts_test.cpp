// The sign-in throttle and the rate limits as the instances of the service keep them in Redis:
// two instances counting on one server behave as one instance counting in memory. Each scenario
// runs both ways, with the same steps and the same clock, and must give the same answers.

#include "../support/private_redis.h"
#include "auth/login_throttle.h"
#include "broker/redis_client.h"
#include "broker/redis_error.h"
#include "broker/redis_rate_limiter.h"
#include "broker/redis_sign_in_throttle.h"
#include "limits/sliding_window_limit.h"
#include "support/wait_for.h"

#include <QTest>
#include <memory>

namespace {

// Both runs of a scenario reset the clock to this fixed start, so the in-memory and the shared
// throttle see the same times.
constexpr qint64 start = 1'700'000'000'000; // an afternoon in 2023, in milliseconds

// What an admission or an action answered: the milliseconds to wait, "0" to go ahead.
QString answer(std::optional<std::chrono::milliseconds> wait) {
    // A missing wait shows as "0", so every answer is a whole number of milliseconds.
    return wait ? QString::number(wait->count()) : QStringLiteral("0");
}

} // namespace

class SharedCountsTest : public QObject {
    Q_OBJECT

private:
    PrivateRedis m_redis;
    qint64 m_now = start;

    // Runs `steps` and yields their answers, one for each step that has one. A step is
    // "A admit ACCOUNT ADDRESS", "B succeeded ACCOUNT ADDRESS", "A withdraw ACCOUNT ADDRESS",
    // "A take KEY" (the instance, A or B, then the action) or "+MS" (the clock moves on).
    template <typename Act> QStringList play(const QStringList& steps, Act act) {
        QStringList answers;
        for (const QString& step : steps) {
            if (step.startsWith(QLatin1Char('+'))) {
                // "+MS" moves the shared clock forward and gives no answer.
                m_now += step.mid(1).toLongLong();
                continue;
            }
            const QStringList words = step.split(QLatin1Char(' '));
            // "A" is instance 0, and any other letter is instance 1; the other words are passed on
            // as they are.
            const QString result = act(words[0] == QLatin1String("A") ? 0 : 1, words.mid(1));
            // Actions with no answer, such as succeeded and withdraw, return a null QString, which
            // is left out; an answer is never null.
            if (!result.isNull()) answers.append(result);
        }
        return answers;
    }

private slots:
    void initTestCase() {
        if (PrivateRedis::program().isEmpty()) QSKIP(PrivateRedis::missing);
        // One server serves the whole test case, and init clears it before each row.
        QVERIFY2(m_redis.start(), qPrintable(m_redis.error()));
    }

    void init() {
        // FLUSHALL and the clock reset keep counts from the previous row out of this one.
        m_now = start;
        RedisClient client(m_redis.url());
        QCOMPARE(waitForTask(client.command({"FLUSHALL"})), RedisReply::status("OK"));
    }

    void signInThrottle_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<double>("timeScale");
        // Three attempts are free, then B waits 500. At 300, A is told 200, and at 500 B gets in.
        // The wait then doubles to 1000 for A, who gets in at 1500, and at 1510 B is told 2000
        // minus 10, which is 1990.
        QTest::newRow("free attempts, then doubling waits")
            << QStringList{"A admit ann 1.1.1.1",
                           "B admit ann 1.1.1.1",
                           "A admit ann 1.1.1.1",
                           "B admit ann 1.1.1.1",
                           "+300",
                           "A admit ann 1.1.1.1",
                           "+200",
                           "B admit ann 1.1.1.1",
                           "A admit ann 1.1.1.1",
                           "+1000",
                           "A admit ann 1.1.1.1",
                           "+10",
                           "B admit ann 1.1.1.1"}
            << QStringList{"0", "0", "0", "500", "200", "0", "1000", "0", "1990"} << 1.0;
        // Each wait of 500, 1000, 2000, 4000 and 8000 ms is waited out exactly; the next wait
        // would double to 16000 but is held at 10000.
        QTest::newRow("the longest wait")
            << QStringList{"A admit bo 2.2.2.2", "B admit bo 2.2.2.2",
                           "A admit bo 2.2.2.2", "+500",
                           "B admit bo 2.2.2.2", "+1000",
                           "A admit bo 2.2.2.2", "+2000",
                           "B admit bo 2.2.2.2", "+4000",
                           "A admit bo 2.2.2.2", "+8000",
                           "B admit bo 2.2.2.2", "A admit bo 2.2.2.2"}
            << QStringList{"0", "0", "0", "0", "0", "0", "0", "0", "10000"} << 1.0;
        // After B's success the account has three free attempts again, and only the seventh admit
        // waits 500.
        QTest::newRow("success starts the account afresh")
            << QStringList{"A admit cy 3.3.3.3",     "B admit cy 3.3.3.3", "A admit cy 3.3.3.3",
                           "B succeeded cy 3.3.3.3", "A admit cy 3.3.3.3", "B admit cy 3.3.3.3",
                           "A admit cy 3.3.3.3",     "B admit cy 3.3.3.3"}
            << QStringList{"0", "0", "0", "0", "0", "0", "500"} << 1.0;
        // The withdrawn third attempt does not count, so A's admit after it is the third free one
        // and B's is the first to wait.
        QTest::newRow("a withdrawn attempt is not counted")
            << QStringList{"A admit di 4.4.4.4",    "B admit di 4.4.4.4", "A admit di 4.4.4.4",
                           "B withdraw di 4.4.4.4", "A admit di 4.4.4.4", "B admit di 4.4.4.4"}
            << QStringList{"0", "0", "0", "0", "500"} << 1.0;
        // 900000 ms is fifteen minutes; after that gap the pair starts over with three free
        // attempts.
        QTest::newRow("forgotten after a quiet quarter of an hour")
            << QStringList{"A admit ed 5.5.5.5",
                           "B admit ed 5.5.5.5",
                           "A admit ed 5.5.5.5",
                           "B admit ed 5.5.5.5",
                           "+900000",
                           "B admit ed 5.5.5.5",
                           "A admit ed 5.5.5.5",
                           "B admit ed 5.5.5.5",
                           "A admit ed 5.5.5.5"}
            << QStringList{"0", "0", "0", "500", "0", "0", "0", "500"} << 1.0;
        QStringList manyAccounts;
        QStringList manyAnswers;
        // One admit for each free attempt the address policy allows, each for a different account
        // from one address, alternating between A and B.
        for (int i = 0; i < LoginThrottle::addressPolicy.freeAttempts; ++i) {
            manyAccounts << QStringLiteral("%1 admit user%2 6.6.6.6").arg(i % 2 ? "B" : "A").arg(i);
            manyAnswers << QStringLiteral("0");
        }
        // The next account from that address must wait 500 even though it is new, while another
        // address is unaffected.
        QTest::newRow("one address trying many accounts")
            << (manyAccounts << "A admit other 6.6.6.6"
                             << "B admit other 7.7.7.7")
            << (manyAnswers << "500"
                            << "0")
            << 1.0;
        // With timeScale 0.1 the waits are 50 and 100 instead of 500 and 1000, and 90000 ms, a
        // tenth of the quarter hour, is enough to forget the attempts.
        QTest::newRow("a tenth of the time")
            << QStringList{"A admit fy 8.8.8.8",
                           "B admit fy 8.8.8.8",
                           "A admit fy 8.8.8.8",
                           "B admit fy 8.8.8.8",
                           "+50",
                           "B admit fy 8.8.8.8",
                           "A admit fy 8.8.8.8",
                           "+90000",
                           "A admit fy 8.8.8.8",
                           "B admit fy 8.8.8.8",
                           "A admit fy 8.8.8.8",
                           "B admit fy 8.8.8.8"}
            << QStringList{"0", "0", "0", "50", "0", "100", "0", "0", "0", "50"} << 0.1;
    }

    void signInThrottle() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, answers);
        QFETCH(double, timeScale);
        const auto clock = [this] { return m_now; };

        // The in-memory throttle is the reference: it gets the same clock and time scale, and it
        // ignores which instance acts.
        LoginThrottle local(LoginThrottle::defaultCapacity, clock, timeScale);
        const QStringList inMemory = play(steps, [&](int, const QStringList& words) {
            if (words[0] == QLatin1String("admit")) return answer(local.admit(words[1], words[2]));
            if (words[0] == QLatin1String("succeeded"))
                local.succeeded(words[1], words[2]);
            else
                local.withdraw(words[1], words[2]);
            return QString();
        });
        QCOMPARE(inMemory, answers);

        // The clock restarts so that the Redis run sees the same times as the in-memory run.
        m_now = start;
        RedisClient clientA(m_redis.url());
        RedisClient clientB(m_redis.url());
        // Two throttles on two clients of one server stand for two instances of the service.
        RedisSignInThrottle a(clientA, clock, timeScale);
        RedisSignInThrottle b(clientB, clock, timeScale);
        SignInThrottle* instances[] = {&a, &b};
        const QStringList shared = play(steps, [&](int instance, const QStringList& words) {
            SignInThrottle& throttle = *instances[instance];
            if (words[0] == QLatin1String("admit"))
                return answer(waitForTask(throttle.admit(words[1], words[2])));
            if (words[0] == QLatin1String("succeeded"))
                waitForTask(throttle.succeeded(words[1], words[2]));
            else
                waitForTask(throttle.withdraw(words[1], words[2]));
            return QString();
        });
        QCOMPARE(shared, answers);
    }

    void rateLimit_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("answers");
        // Three takes per second on key x, where A and B share the count. At 100 the fourth take
        // waits 900, until the two takes at 0 leave the window at 1000; y has its own count. At
        // 1000 two takes pass, the third waits 100 for the take at 100 to leave, and at 1100 it
        // passes. A refused take is not counted.
        QTest::newRow("three a second, shared")
            << QStringList{"A take x", "B take x", "+100",     "A take x", "B take x", "A take y",
                           "+900",     "B take x", "A take x", "B take x", "+100",     "A take x"}
            << QStringList{"0", "0", "0", "900", "0", "0", "0", "100", "0"};
        // Takes at 0, 400, 800, 1000 and 1400 all pass because the oldest leaves the window each
        // time. The sixth, also at 1400, waits 400 until the take at 800 turns one second old.
        QTest::newRow("the window slides")
            << QStringList{"A take x", "+400",     "B take x", "+400",     "A take x",
                           "+200",     "B take x", "+400",     "A take x", "B take x"}
            << QStringList{"0", "0", "0", "0", "0", "400"};
    }

    void rateLimit() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, answers);
        const SlidingWindowLimit::Rule rule{3, std::chrono::seconds(1)};
        const auto clock = [this] { return m_now; };

        SlidingWindowLimit local(rule, 100, clock);
        const QStringList inMemory = play(
            steps, [&](int, const QStringList& words) { return answer(local.take(words[1])); });
        QCOMPARE(inMemory, answers);

        m_now = start;
        RedisClient clientA(m_redis.url());
        RedisClient clientB(m_redis.url());
        // Both limiters use the prefix "test", so they count on the same Redis keys.
        RedisRateLimiter a(clientA, "test", rule, clock);
        RedisRateLimiter b(clientB, "test", rule, clock);
        RateLimiter* instances[] = {&a, &b};
        const QStringList shared = play(steps, [&](int instance, const QStringList& words) {
            return answer(waitForTask(instances[instance]->take(words[1])));
        });
        QCOMPARE(shared, answers);
    }

    // Counts out of reach: the caller is told, nothing is let through unchecked.
    void unreachable() {
        RedisClient client(RedisUrl{QStringLiteral("127.0.0.1"), m_redis.url().port});
        RedisSignInThrottle throttle(client);
        RedisRateLimiter limit(client, "test", {3, std::chrono::seconds(1)});
        // The server is killed before any command, so the first calls cannot reach it.
        m_redis.kill();
        // Both calls throw RedisError instead of letting the caller through.
        QVERIFY_THROWS_EXCEPTION(RedisError, waitForTask(throttle.admit("ann", "1.1.1.1")));
        QVERIFY_THROWS_EXCEPTION(RedisError, waitForTask(limit.take("x")));
        QVERIFY2(m_redis.restart(), qPrintable(m_redis.error()));
        // After the restart, the same client takes again and is let through.
        QCOMPARE(answer(waitForTask(limit.take("x"))), QStringLiteral("0"));
    }
};

QTEST_GUILESS_MAIN(SharedCountsTest)
#include "shared_counts_test.moc"
