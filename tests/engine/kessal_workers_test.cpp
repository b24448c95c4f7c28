/*
 * Drives the worker bookkeeping kept for a handle, and the whenFinished helper, with real threads
 * against the UI thread's event loop. A worker's stay runs from enter to leave; abandon and
 * finishing may come between, and their order decides which side is told to shut the handle down.
 * Futures completed from another thread are reported through the UI thread, so the tests pump its
 * events with qWaitFor before they look at results. The whenFinished tests cover the race between
 * finishing and subscribing, a context that dies first, and a future that holds an exception.
 */
#include "engine/kessal_workers.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QFuture>
#include <QPromise>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include "base/when_finished.h"

namespace {

// An upper bound only: qWaitFor returns as soon as its condition holds, so a passing run doesn't
// spend this time.
constexpr int kWaitMs = 30'000;

// Handles of their own, so that no other test's worker is ever inside them.
std::uint64_t freshHandle() {
    // A plain counter is enough because the tests call this on their main thread, before any
    // worker thread starts.
    static std::uint64_t next = 91'000;
    return ++next;
}

TEST(KessalWorkers, WhenLeftFinishesOnTheUiThreadOnceTheWorkerLeft) {
    const std::uint64_t handle = freshHandle();
    EXPECT_TRUE(kessal_workers::whenLeft(handle).isFinished()) << "no worker inside";

    ASSERT_TRUE(kessal_workers::enter(handle));
    QFuture<void> first = kessal_workers::whenLeft(handle);
    // Two futures taken during the same stay: the single leave below must finish both.
    const QFuture<void> second = kessal_workers::whenLeft(handle);
    QThread* finishedOn = nullptr;
    // A continuation without a context runs on the thread that finishes the future.
    first = first.then(QtFuture::Launch::Sync, [&finishedOn] { finishedOn = QThread::currentThread(); });
    // The join guarantees that leave has returned, so busy can be checked at once, while the
    // futures still need the UI thread to process events.
    std::thread([handle] { kessal_workers::leave(handle); }).join();
    EXPECT_FALSE(kessal_workers::busy(handle));
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isFinished() && second.isFinished(); }, kWaitMs));
    EXPECT_EQ(finishedOn, QCoreApplication::instance()->thread());

    // The next worker of the handle has waiters of its own.
    ASSERT_TRUE(kessal_workers::enter(handle));
    const QFuture<void> next = kessal_workers::whenLeft(handle);
    EXPECT_FALSE(next.isFinished());
    EXPECT_TRUE(kessal_workers::abandon(handle));
    EXPECT_TRUE(kessal_workers::leave(handle)) << "the given-up handle is still reported to the leaving worker";
    EXPECT_TRUE(QTest::qWaitFor([&] { return next.isFinished(); }, kWaitMs));
}

TEST(KessalWorkers, AFinishingWorkerIsStillInsideButCanNoLongerBeGivenUp) {
    const std::uint64_t handle = freshHandle();
    ASSERT_TRUE(kessal_workers::enter(handle));
    EXPECT_TRUE(kessal_workers::abandon(handle));
    // This call already hands the worker the news of the abandon, which is why leave then returns
    // false. Without it, as in the test above, leave itself returns true.
    EXPECT_TRUE(kessal_workers::finishing(handle)) << "given up before: the worker shuts the handle down itself";
    EXPECT_TRUE(kessal_workers::busy(handle)) << "waiters wait for that shutdown";
    EXPECT_FALSE(kessal_workers::leave(handle)) << "the shutdown is not asked for twice";

    ASSERT_TRUE(kessal_workers::enter(handle));
    EXPECT_FALSE(kessal_workers::finishing(handle));
    EXPECT_FALSE(kessal_workers::abandon(handle)) << "too late: the owner shuts the handle down itself";
    EXPECT_FALSE(kessal_workers::leave(handle));
}

// A future another thread finishes just as the UI thread starts to wait for it: each one is told once, on the UI
// thread. The worker finishes each future at a varying moment around the UI thread's whenFinished, so that some
// land between the future turning finished and its continuations running (a crash with QFuture::then in Qt 6.4).
TEST(WhenFinished, TellsTheUiThreadOnceOfFuturesFinishedOnAnotherThreadAtAnyMoment) {
    constexpr int kFutures = 1000;
    // Sized once and never resized, since the worker thread indexes it while the UI thread runs.
    std::vector<QPromise<int>> promises(kFutures);
    std::vector<QFuture<int>> futures;
    for (QPromise<int>& promise : promises) {
        promise.start();
        futures.push_back(promise.future());
    }
    // Both counters hold the last index released or completed, so -1 keeps the worker from
    // touching future 0 before the first round.
    std::atomic<int> go = -1;
    std::atomic<int> done = -1;
    std::thread worker([&] {
        for (int i = 0; i < kFutures; ++i) {
            while (go.load() < i) {
                std::this_thread::yield();
            }
            promises[i].addResult(i);
            promises[i].finish();
            done.store(i);
        }
    });
    std::vector<int> told(kFutures, 0);
    bool allOnUiThread = true;
    // The fixed seed repeats the same series of delays, 0 to 2999 steps, in each run.
    std::minstd_rand spread(46);
    // Volatile keeps the compiler from dropping the delay loop.
    volatile unsigned pace = 0;
    for (int i = 0; i < kFutures; ++i) {
        go.store(i);
        for (unsigned spin = spread() % 3000; spin > 0; --spin) {
            pace = pace + 1;
        }
        whenFinished(futures[i], QCoreApplication::instance(), [&, i](const QFuture<int>& finished) {
            // A right result adds 1 and a wrong one 100, so only a single correct call leaves
            // exactly 1: two calls give 2, one wrong value gives 100.
            told[i] += finished.result() == i ? 1 : 100;
            allOnUiThread = allOnUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        });
        // Keeps both threads in step. If the UI thread ran ahead, later futures would finish long
        // after their whenFinished and miss the moment under test.
        while (done.load() < i) {
            std::this_thread::yield();
        }
    }
    worker.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::ranges::count(told, 0) == 0; }, kWaitMs));
    // Gives a queued second call the chance to arrive before the counts are checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(std::ranges::count(told, 1), kFutures);
    EXPECT_TRUE(allOnUiThread);
}

TEST(WhenFinished, SaysNothingOnceTheContextIsGoneAndCarriesTheFailure) {
    bool called = false;
    QPromise<int> later;
    later.start();
    {
        // The inner scope destroys the context while the promise is still unfinished.
        QObject context;
        whenFinished(later.future(), &context, [&called](QFuture<int>) { called = true; });
    }
    later.addResult(1);
    later.finish();

    bool failed = false;
    QObject context;
    whenFinished(QtFuture::makeExceptionalFuture<int>(std::make_exception_ptr(std::runtime_error("no"))), &context,
                 [&failed](const QFuture<int>& done) {
                     try {
                         // For a failed future, result() rethrows the stored exception.
                         static_cast<void>(done.result());
                     } catch (const std::runtime_error&) {
                         failed = true;
                     }
                 });
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed; }, kWaitMs));
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}

}  // namespace
