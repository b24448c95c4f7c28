/*
 * Keeps waiting actions in a deque and starts the next from the finished signal of the one before,
 * so run() starts an action itself only when none is under way.
 */
#include "chat/chat_action_queue.h"

#include <exception>
#include <utility>

#include <QDebug>
#include <QFutureWatcher>

void ChatActionQueue::run(std::function<QFuture<void>()> action) {
    m_actions.push_back(std::move(action));
    if (!m_running) {
        runNext();
    }
}

void ChatActionQueue::runNext() {
    if (m_actions.empty()) {
        m_running = false;
        return;
    }
    m_running = true;
    // Taken off the queue before the call, so an action that itself calls run() only appends.
    const std::function<QFuture<void>()> action = std::move(m_actions.front());
    m_actions.pop_front();
    QFuture<void> running;
    try {
        running = action();
    } catch (const std::exception& error) {
        qWarning().noquote() << "Chat: an action failed:" << error.what();
        running = QtFuture::makeReadyFuture();
    }
    // A watcher also sees a future that was cancelled, which would never run a continuation.
    auto* watcher = new QFutureWatcher<void>(m_context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, m_context, [this, watcher] {
        watcher->deleteLater();
        runNext();
    });
    // Set after connecting, so the finished signal cannot be missed.
    watcher->setFuture(running);
}
