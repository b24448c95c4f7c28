#include "engine/kessal_ui_handoff.h"

#include <deque>
#include <mutex>
#include <utility>

#include <QCoreApplication>
#include <QObject>

namespace kessal_ui_handoff {
namespace {

using Calls = std::deque<std::function<void()>>;

// The posted calls wait here, under the slot's lock, rather than inside Qt's event queue: the lock hands each call
// to the UI thread in a way ThreadSanitizer sees (Qt's own queue lock is not instrumented).
struct Slot {
    std::mutex mutex;
    QObject* home = nullptr;
    Calls calls;
};

Slot& handoffSlot() {
    // Leaked on purpose: a detached worker may still post after static destruction began.
    static Slot* const instance = new Slot;
    return *instance;
}

// Clears the slot before its posted calls are dropped, so no worker posts to it once it is being destroyed.
class Home : public QObject {
public:
    using QObject::QObject;
    ~Home() override {
        Slot& s = handoffSlot();
        Calls dropped;
        const std::lock_guard lock(s.mutex);
        s.home = nullptr;
        dropped.swap(s.calls);
    }
    Home(const Home&) = delete;
    Home& operator=(const Home&) = delete;
};

// UI thread. Runs the calls posted so far, in order; calls they post run in the next round.
void runPosted() {
    Slot& s = handoffSlot();
    Calls calls;
    {
        const std::lock_guard lock(s.mutex);
        calls.swap(s.calls);
    }
    for (std::function<void()>& call : calls) {
        call();
    }
}

}  // namespace

QObject* home() {
    QCoreApplication* const app = QCoreApplication::instance();
    Slot& s = handoffSlot();
    const std::lock_guard lock(s.mutex);
    if (s.home == nullptr && app != nullptr) {
        s.home = new Home(app);
    }
    return s.home;
}

void post(std::function<void()> call) {
    Slot& s = handoffSlot();
    const std::lock_guard lock(s.mutex);
    // A dropped call is destroyed with the parameter, after the lock is released.
    if (s.home == nullptr) {
        return;
    }
    s.calls.push_back(std::move(call));
    // One queued round at a time runs every call waiting.
    if (s.calls.size() == 1) {
        QMetaObject::invokeMethod(
            s.home, [] { runPosted(); }, Qt::QueuedConnection);
    }
}

}  // namespace kessal_ui_handoff
