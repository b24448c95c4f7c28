/*
 * Runs a page's poll, and steps handed in from outside, through attempt(), which turns an
 * exception into a log entry and a returned text.
 */
#include "app/page_poll.h"

#include <exception>
#include <utility>

PagePoll::PagePoll(QObject* owner, Config config) : m_owner(owner), m_config(std::move(config)) {
    // The timer is a member, so it must be gone before the owner deletes its children; a PagePoll
    // held as a member of its owner meets that.
    m_timer.setParent(owner);
    m_timer.setInterval(m_config.intervalMs);
    QObject::connect(&m_timer, &QTimer::timeout, owner, [this] { tick(); });
}

void PagePoll::queueBoot(std::function<void()> boot) {
    QMetaObject::invokeMethod(m_owner, std::move(boot), Qt::QueuedConnection);
}

void PagePoll::startTimer() {
    if (mounted() && m_config.intervalMs > 0) {
        m_timer.start();
    }
}

void PagePoll::tick() {
    if (mounted()) {
        attempt(m_config.edge, m_config.poll);
    }
}

std::optional<std::string> PagePoll::attempt(const char* edge, const std::function<void()>& step) {
    try {
        step();
        m_failures.succeeded(edge);
        return std::nullopt;
    } catch (const std::exception& error) {
        m_failures.failed(edge, error);
        return error.what();
    }
}

void PagePoll::close() {
    m_timer.stop();
    m_open = false;
}
