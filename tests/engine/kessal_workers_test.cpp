#include "engine/kessal_workers.h"

#include <cstdint>
#include <thread>

#include <QCoreApplication>
#include <QFuture>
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

}  // namespace
