#pragma once

#include <functional>

#include <QObject>

#include "app/page_poll.h"

// A page's controller without widgets over one PagePoll: start() queues boot() on the event loop, the poll runs
// runPoll() while the page is mounted, close() stops it (at the latest when the controller goes), and changed()
// tells the page, only while it is mounted.
class PolledPageController : public QObject {
    Q_OBJECT

public:
    ~PolledPageController() override;

    void start();
    // The page shows the controller: `refresh` now and at every change; then the boot starts.
    void startShowing(QObject* page, const std::function<void()>& refresh);
    // Stops the poll; afterwards nothing changes and nothing is shown.
    void close();
    bool mounted() const { return m_poll.mounted(); }
    // One poll; a failing one is logged and skipped.
    void pollTick();

signals:
    void changed();

protected:
    // `shown`: whether the page is still on screen (none: until close()); pollIntervalMs 0: no timer.
    PolledPageController(const char* pollEdge, int pollIntervalMs, std::function<bool()> shown, QObject* parent);

    PagePoll& poll() { return m_poll; }
    // changed(), while mounted.
    void notify();

private:
    virtual void boot() = 0;
    // One poll; may throw.
    virtual void runPoll() = 0;

    PagePoll m_poll;
};
