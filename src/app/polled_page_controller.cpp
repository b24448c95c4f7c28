/*
 * Leaves lifetime and timing to a PagePoll and supplies what it runs, the subclass's boot() and
 * runPoll().
 */
#include "app/polled_page_controller.h"

#include <utility>

PolledPageController::PolledPageController(const char* pollEdge, int pollIntervalMs, std::function<bool()> shown,
                                           QObject* parent)
    : QObject(parent),
      m_poll(
          this,
          {.edge = pollEdge, .intervalMs = pollIntervalMs, .poll = [this] { runPoll(); }, .shown = std::move(shown)}) {}

PolledPageController::~PolledPageController() {
    close();
}

void PolledPageController::start() {
    // Queues only the boot; the timer runs once a subclass calls poll().startTimer().
    m_poll.queueBoot([this] { boot(); });
}

void PolledPageController::startShowing(QObject* page, const std::function<void()>& refresh) {
    // With the page as context, the connection ends when the page is destroyed, even if the
    // controller lives on.
    connect(this, &PolledPageController::changed, page, refresh);
    refresh();
    start();
}

void PolledPageController::close() {
    m_poll.close();
}

void PolledPageController::pollTick() {
    m_poll.tick();
}

void PolledPageController::notify() {
    if (mounted()) {
        emit changed();
    }
}

#include "moc_polled_page_controller.cpp"
