/*
 * Checks the coroutine helpers in async by way of three helper coroutines that either sleep or
 * wait on a Gate that the test opens, so each test decides when they end. withDeadline is expected
 * to yield the task's value as an optional when the task ends in time, an empty optional when the
 * limit passes first, and to pass on an exception thrown within the limit. detached and sleep are
 * observed only through a flag that the coroutine sets when it resumes.
 */
#include "core/async.h"
#include "support/gate.h"
#include "support/wait_for.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

QCoro::Task<int> valueAfter(std::chrono::milliseconds delay, int value, bool* finished = nullptr) {
    co_await async::sleep(delay);
    if (finished) *finished = true;
    co_return value;
}

QCoro::Task<int> valueAfterGate(Gate& gate, int value, bool& finished) {
    co_await gate.wait();
    finished = true;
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

    // The limit passes while the task still waits; the task ends later all the same.
    void deadlineDoesNotCancelTheTask() {
        Gate gate;
        bool finished = false;
        auto result = waitForTask(async::withDeadline(valueAfterGate(gate, 7, finished), 20ms));
        QVERIFY(!result.has_value());
        // The gate is still closed, so the empty result came from the 20 ms limit and not from the
        // task ending.
        QVERIFY(!finished);
        gate.open();
        QTRY_VERIFY(finished);
    }

    void failureWithinTheLimitReachesTheCaller() {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 waitForTask(async::withDeadline(failAfter(5ms), 1000ms)));
    }

    // A detached task goes on to its end with nothing keeping its Task.
    void detachedTaskRunsToItsEnd() {
        Gate gate;
        bool finished = false;
        async::detached(valueAfterGate(gate, 1, finished));
        QVERIFY(!finished);
        gate.open();
        QTRY_VERIFY(finished);
    }

    void sleepResumesAfterTheDelay() {
        bool finished = false;
        async::detached(valueAfter(5ms, 1, &finished));
        // Checked right after the call: the 5 ms sleep has not resumed yet, so detached returned
        // while the coroutine was still suspended.
        QVERIFY(!finished);
        QTRY_VERIFY(finished);
    }
};

QTEST_GUILESS_MAIN(AsyncTest)
#include "async_test.moc"
