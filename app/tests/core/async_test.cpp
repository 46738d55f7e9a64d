#include "core/async.h"
#include "support/wait_for.h"

#include <QElapsedTimer>
#include <QTest>

using namespace std::chrono_literals;

namespace {

QCoro::Task<int> valueAfter(std::chrono::milliseconds delay, int value, bool* finished = nullptr) {
    co_await async::sleep(delay);
    if (finished) *finished = true;
    co_return value;
}

QCoro::Task<int> failAfter(std::chrono::milliseconds delay) {
    co_await async::sleep(delay);
    throw std::runtime_error("step failed");
}

} // namespace

class AsyncTest : public QObject {
    Q_OBJECT
private slots:
    void deadlineYieldsValueInTime() {
        auto result = waitForTask(async::withDeadline(valueAfter(5ms, 7), 1000ms));
        QCOMPARE(result, std::optional<int>(7));
    }

    void deadlineDoesNotCancelTheTask() {
        bool finished = false;
        QElapsedTimer clock;
        clock.start();
        auto result = waitForTask(async::withDeadline(valueAfter(200ms, 7, &finished), 20ms));
        QVERIFY(!result.has_value());
        QVERIFY(clock.elapsed() < 190);
        QVERIFY(!finished);
        QTRY_VERIFY(finished);
    }

    void failureWithinTheLimitReachesTheCaller() {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 waitForTask(async::withDeadline(failAfter(5ms), 1000ms)));
    }

    void detachedSwallowsFailures() {
        async::detached(failAfter(1ms));
        QTest::qWait(20);
    }
};

QTEST_GUILESS_MAIN(AsyncTest)
#include "async_test.moc"
