#include "engine/kessal_ui_handoff.h"

#include <mutex>
#include <utility>

#include <QCoreApplication>
#include <QObject>

namespace kessal_ui_handoff {
namespace {

struct Slot {
    std::mutex mutex;
    QObject* home = nullptr;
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
        const std::lock_guard lock(s.mutex);
        s.home = nullptr;
    }
    Home(const Home&) = delete;
    Home& operator=(const Home&) = delete;
};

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
    if (s.home != nullptr) {
        QMetaObject::invokeMethod(s.home, std::move(call), Qt::QueuedConnection);
    }
}

}  // namespace kessal_ui_handoff
