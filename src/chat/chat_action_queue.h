#pragma once

#include <deque>
#include <functional>

#include <QFuture>
#include <QObject>

// The user's actions, run one at a time in the order they were asked for; each goes on once the future the one
// before gave has finished (or was cancelled). An action that throws is logged and the next one runs.
class ChatActionQueue {
public:
    explicit ChatActionQueue(QObject* context) : m_context(context) {}
    ChatActionQueue(const ChatActionQueue&) = delete;
    ChatActionQueue& operator=(const ChatActionQueue&) = delete;

    void run(std::function<QFuture<void>()> action);
    bool running() const { return m_running; }

private:
    void runNext();

    QObject* m_context;
    std::deque<std::function<QFuture<void>()>> m_actions;
    bool m_running = false;
};
