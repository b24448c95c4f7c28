#include "engine/kessal_workers.h"

#include <cstdint>
#include <stdexcept>
#include <thread>

#include <QCoreApplication>
#include <QFuture>
#include <QPromise>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include "engine/when_finished.h"

namespace {

constexpr int kWaitMs = 30'000;

// Handles of their own, so that no other test's worker is ever inside them.
std::uint64_t freshHandle() {
    static std::uint64_t next = 91'000;
    return ++next;
}

TEST(KessalWorkers, WhenLeftFinishesOnceTheWorkerLeavesAndTellsTheUiThread) {
    const std::uint64_t handle = freshHandle();
    EXPECT_TRUE(kessal_workers::whenLeft(handle).isFinished()) << "no worker inside";

    ASSERT_TRUE(kessal_workers::enter(handle));
    const QFuture<void> first = kessal_workers::whenLeft(handle);
    const QFuture<void> second = kessal_workers::whenLeft(handle);
    EXPECT_FALSE(first.isFinished());

    QThread* toldOn = nullptr;
    whenFinished(first, QCoreApplication::instance(), [&toldOn](QFuture<void>) { toldOn = QThread::currentThread(); });
    std::thread([handle] { kessal_workers::leave(handle); }).join();
    EXPECT_TRUE(first.isFinished());
    EXPECT_TRUE(second.isFinished());
    ASSERT_TRUE(QTest::qWaitFor([&] { return toldOn != nullptr; }, kWaitMs));
    EXPECT_EQ(toldOn, QCoreApplication::instance()->thread());

    // The next worker of the handle has waiters of its own.
    ASSERT_TRUE(kessal_workers::enter(handle));
    const QFuture<void> next = kessal_workers::whenLeft(handle);
    EXPECT_FALSE(next.isFinished());
    EXPECT_TRUE(kessal_workers::abandon(handle));
    EXPECT_TRUE(kessal_workers::leave(handle)) << "the given-up handle is still reported to the leaving worker";
    EXPECT_TRUE(next.isFinished());
}

TEST(KessalWorkers, AFinishingWorkerIsStillInsideButCanNoLongerBeGivenUp) {
    const std::uint64_t handle = freshHandle();
    ASSERT_TRUE(kessal_workers::enter(handle));
    EXPECT_TRUE(kessal_workers::abandon(handle));
    EXPECT_TRUE(kessal_workers::finishing(handle)) << "given up before: the worker shuts the handle down itself";
    EXPECT_TRUE(kessal_workers::busy(handle)) << "waiters wait for that shutdown";
    EXPECT_FALSE(kessal_workers::leave(handle)) << "the shutdown is not asked for twice";

    ASSERT_TRUE(kessal_workers::enter(handle));
    EXPECT_FALSE(kessal_workers::finishing(handle));
    EXPECT_FALSE(kessal_workers::abandon(handle)) << "too late: the owner shuts the handle down itself";
    EXPECT_FALSE(kessal_workers::leave(handle));
}

TEST(ThenOnUiThread, RunsOnTheUiThreadAndCarriesFailuresAndCancellation) {
    QPromise<int> source;
    source.start();
    QThread* ranOn = nullptr;
    QFuture<int> doubled = thenOnUiThread(source.future(), [&ranOn](int value) {
        ranOn = QThread::currentThread();
        return value * 2;
    });
    std::thread([&source] {
        source.addResult(21);
        source.finish();
    }).join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return doubled.isFinished(); }, kWaitMs));
    EXPECT_EQ(doubled.result(), 42);
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());

    QFuture<int> failed =
        thenOnUiThread(QtFuture::makeReadyFuture(1), [](int) -> int { throw std::runtime_error("no"); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.isFinished(); }, kWaitMs));
    EXPECT_THROW(failed.waitForFinished(), std::runtime_error);

    bool called = false;
    QFuture<int> cancelled;
    {
        QPromise<int> dropped;
        dropped.start();
        cancelled = thenOnUiThread(dropped.future(), [&called](int value) {
            called = true;
            return value;
        });
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancelled.isFinished(); }, kWaitMs));
    EXPECT_TRUE(cancelled.isCanceled());
    EXPECT_FALSE(called);
}

}  // namespace
