#include "engine/kessal_ui_handoff.h"

#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Calls posted from several threads at once, and from inside a call, each run once on the UI thread, each
// thread's calls in the order it posted them, and a call posted inside a call after those already waiting.
TEST(KessalUiHandoff, CallsFromAnyThreadRunOnceOnTheUiThreadInTheOrderEachThreadPostedThem) {
    ASSERT_NE(kessal_ui_handoff::home(), nullptr);
    constexpr int kThreads = 4;
    constexpr int kCalls = 500;
    // Written only on the UI thread, read there after the waits.
    std::vector<std::vector<int>> ran(kThreads);
    bool allOnUiThread = true;
    std::vector<int> nested;
    QThread* const ui = QThread::currentThread();

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kCalls; ++i) {
                kessal_ui_handoff::post([&, t, i] {
                    allOnUiThread = allOnUiThread && QThread::currentThread() == ui;
                    ran[t].push_back(i);
                });
            }
        });
    }
    // While the threads post, a call on the UI thread posts another one.
    kessal_ui_handoff::post([&] {
        nested.push_back(0);
        kessal_ui_handoff::post([&] { nested.push_back(1); });
    });
    kessal_ui_handoff::post([&] { nested.push_back(2); });
    for (std::thread& thread : threads) {
        thread.join();
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const std::vector<int>& calls : ran) {
                if (calls.size() < kCalls) {
                    return false;
                }
            }
            return nested.size() == 3;
        },
        30'000));
    QCoreApplication::processEvents();

    EXPECT_TRUE(allOnUiThread);
    std::vector<int> inOrder(kCalls);
    for (int i = 0; i < kCalls; ++i) {
        inOrder[i] = i;
    }
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(ran[t], inOrder) << "thread " << t;
    }
    EXPECT_EQ(nested, (std::vector<int>{0, 2, 1}));
}

}  // namespace
