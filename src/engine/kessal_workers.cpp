#include "engine/kessal_workers.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <QPromise>

#include "engine/kessal_ui_handoff.h"

namespace kessal_workers {
namespace {

using Waiter = std::shared_ptr<QPromise<void>>;

struct Inside {
    bool abandoned = false;       // given up meanwhile: the worker shuts the handle down
    bool finishing = false;       // the work is done; the handle can no longer be given up
    std::vector<Waiter> waiters;  // finished when the worker leaves
};

struct Registry {
    std::mutex mutex;
    std::map<std::uint64_t, Inside> inside;  // handle with a worker inside
};

Registry& registry() {
    // Leaked on purpose: a detached worker may still leave after static destruction began.
    static Registry* const instance = new Registry;
    return *instance;
}

}  // namespace

bool enter(std::uint64_t handle) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.inside.try_emplace(handle).second;
}

bool finishing(std::uint64_t handle) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.inside.find(handle);
    if (it == r.inside.end()) {
        return false;
    }
    it->second.finishing = true;
    return it->second.abandoned;
}

bool leave(std::uint64_t handle) {
    Registry& r = registry();
    Inside left;
    {
        std::lock_guard lock(r.mutex);
        const auto it = r.inside.find(handle);
        if (it == r.inside.end()) {
            return false;
        }
        left = std::move(it->second);
        r.inside.erase(it);
    }
    // Finished on the UI thread, where their continuations were attached, so the two never race.
    if (!left.waiters.empty()) {
        kessal_ui_handoff::post([waiters = std::move(left.waiters)] {
            for (const Waiter& waiter : waiters) {
                waiter->finish();
            }
        });
    }
    return left.abandoned && !left.finishing;
}

bool busy(std::uint64_t handle) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.inside.contains(handle);
}

bool abandon(std::uint64_t handle) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.inside.find(handle);
    if (it == r.inside.end() || it->second.finishing) {
        return false;
    }
    it->second.abandoned = true;
    return true;
}

QFuture<void> whenLeft(std::uint64_t handle) {
    kessal_ui_handoff::home();
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.inside.find(handle);
    if (it == r.inside.end()) {
        return QtFuture::makeReadyFuture();
    }
    auto waiter = std::make_shared<QPromise<void>>();
    waiter->start();
    it->second.waiters.push_back(waiter);
    return waiter->future();
}

}  // namespace kessal_workers
