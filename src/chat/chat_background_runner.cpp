#include "chat/chat_background_runner.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <QCoreApplication>

// The jobs of one runner, shared by the runner and its worker.
struct ChatRunnerQueue {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::function<void()>> jobs;
    bool closed = false;
    std::thread worker;
    // Set by the worker as its last step, under the left workers' lock.
    bool ended = false;
};

namespace {

// The workers of the destroyed runners, until they are joined. Never destroyed, so that a worker still running at
// the end of the process finds it.
struct LeftWorkers {
    std::mutex lock;
    std::vector<std::shared_ptr<ChatRunnerQueue>> queues;
};

LeftWorkers& leftWorkers() {
    static auto* left = new LeftWorkers;
    return *left;
}

// Takes the left workers, all or only those that ended, out of the list.
std::vector<std::shared_ptr<ChatRunnerQueue>> takeLeft(bool endedOnly) {
    LeftWorkers& left = leftWorkers();
    const std::lock_guard hold(left.lock);
    std::vector<std::shared_ptr<ChatRunnerQueue>> taken;
    std::erase_if(left.queues, [&](const std::shared_ptr<ChatRunnerQueue>& queue) {
        if (endedOnly && !queue->ended) {
            return false;
        }
        taken.push_back(queue);
        return true;
    });
    return taken;
}

void work(const std::shared_ptr<ChatRunnerQueue>& queue) {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock hold(queue->lock);
            queue->changed.wait(hold, [&] { return queue->closed || !queue->jobs.empty(); });
            if (queue->jobs.empty()) {
                break;
            }
            job = std::move(queue->jobs.front());
            queue->jobs.pop_front();
        }
        job();
    }
    const std::lock_guard hold(leftWorkers().lock);
    queue->ended = true;
}

}  // namespace

ChatBackgroundRunner::ChatBackgroundRunner() : m_queue(std::make_shared<ChatRunnerQueue>()) {
    static const bool waitedForAtTheEnd = [] {
        qAddPostRoutine(&ChatBackgroundRunner::waitForLeftWorkers);
        return true;
    }();
    (void)waitedForAtTheEnd;
    m_queue->worker = std::thread([queue = m_queue] { work(queue); });
}

ChatBackgroundRunner::~ChatBackgroundRunner() {
    // The workers left earlier that have ended are joined now: each has returned from its last job.
    for (const std::shared_ptr<ChatRunnerQueue>& ended : takeLeft(/*endedOnly=*/true)) {
        ended->worker.join();
    }
    {
        const std::lock_guard hold(leftWorkers().lock);
        leftWorkers().queues.push_back(m_queue);
    }
    {
        const std::lock_guard hold(m_queue->lock);
        m_queue->closed = true;
    }
    m_queue->changed.notify_one();
}

void ChatBackgroundRunner::start(std::function<void()> job) {
    {
        const std::lock_guard hold(m_queue->lock);
        m_queue->jobs.push_back(std::move(job));
    }
    m_queue->changed.notify_one();
}

void ChatBackgroundRunner::waitForLeftWorkers() {
    for (const std::shared_ptr<ChatRunnerQueue>& left : takeLeft(/*endedOnly=*/false)) {
        left->worker.join();
    }
}
