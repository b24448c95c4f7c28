#pragma once

#include <functional>
#include <memory>

struct ChatRunnerQueue;

// The chat hub's background: jobs run one after another, in the order given, on a worker thread of the runner's
// own. Destroying the runner never waits for its worker: the jobs it still holds run there after it (what they hand
// back finds its page gone and is dropped), and the worker then ends by itself. The application's end waits for
// such workers, so none is cut off inside a job.
class ChatBackgroundRunner {
public:
    ChatBackgroundRunner();
    ~ChatBackgroundRunner();
    ChatBackgroundRunner(const ChatBackgroundRunner&) = delete;
    ChatBackgroundRunner& operator=(const ChatBackgroundRunner&) = delete;

    void start(std::function<void()> job);

    // Waits until the workers of every destroyed runner have ended. For the end of the run and for tests, never
    // for the UI's own work.
    static void waitForLeftWorkers();

private:
    std::shared_ptr<ChatRunnerQueue> m_queue;
};
