#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "chat/chat_background_runner.h"

namespace chat_background_runner_test {

// A job that runs until released (or until a minute is over, so that a runner that waits for it fails instead of
// hanging), noting that it began and ended.
struct HeldJob {
    std::shared_ptr<std::atomic<bool>> began = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> released = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> ended = std::make_shared<std::atomic<bool>>(false);

    std::function<void()> job() const {
        return [began = began, released = released, ended = ended] {
            began->store(true);
            const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            while (!released->load() && std::chrono::steady_clock::now() < limit) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ended->store(true);
        };
    }
};

// The jobs' order and threads, as they ran.
struct Ran {
    std::mutex lock;
    std::vector<int> order;
    std::vector<std::thread::id> threads;

    std::function<void()> job(int number) {
        return [this, number] {
            const std::lock_guard hold(lock);
            order.push_back(number);
            threads.push_back(std::this_thread::get_id());
        };
    }
};

TEST(ChatBackgroundRunnerTest, JobsRunInTheirOrderOnOneWorkerAwayFromTheCaller) {
    Ran ran;
    {
        ChatBackgroundRunner runner;
        for (int number = 1; number <= 50; ++number) {
            runner.start(ran.job(number));
        }
    }
    ChatBackgroundRunner::waitForLeftWorkers();
    std::vector<int> expected(50);
    for (int i = 0; i < 50; ++i) {
        expected[static_cast<std::size_t>(i)] = i + 1;
    }
    EXPECT_EQ(ran.order, expected);
    ASSERT_FALSE(ran.threads.empty());
    EXPECT_NE(ran.threads.front(), std::this_thread::get_id());
    for (const std::thread::id thread : ran.threads) {
        EXPECT_EQ(thread, ran.threads.front());
    }
}

// Destroying the runner while a job runs returns at once; that job and the ones given after it still run, in
// their order, and the end of the run waits for them.
TEST(ChatBackgroundRunnerTest, DestroyingTheRunnerLeavesItsJobsToItsWorkerWithoutWaiting) {
    HeldJob held;
    Ran ran;
    std::optional<ChatBackgroundRunner> runner;
    runner.emplace();
    runner->start(ran.job(1));
    runner->start(held.job());
    runner->start(ran.job(2));
    while (!held.began->load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    runner.reset();
    EXPECT_FALSE(held.ended->load()) << "the runner waited for its running job";
    {
        const std::lock_guard hold(ran.lock);
        EXPECT_EQ(ran.order, std::vector<int>{1});
    }

    // A runner made and dropped meanwhile does not wait for the earlier one either.
    { ChatBackgroundRunner other; }
    EXPECT_FALSE(held.ended->load());

    held.released->store(true);
    ChatBackgroundRunner::waitForLeftWorkers();
    EXPECT_TRUE(held.ended->load());
    EXPECT_EQ(ran.order, (std::vector<int>{1, 2}));
}

}  // namespace chat_background_runner_test
