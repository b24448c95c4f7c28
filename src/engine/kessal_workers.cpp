#include "engine/kessal_workers.h"

#include <map>
#include <mutex>

namespace kessal_workers {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::uint64_t, bool> abandoned;  // handle with a worker inside → given up meanwhile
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
    return r.abandoned.emplace(handle, false).second;
}

bool leave(std::uint64_t handle) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.abandoned.find(handle);
    if (it == r.abandoned.end()) {
        return false;
    }
    const bool abandoned = it->second;
    r.abandoned.erase(it);
    return abandoned;
}

bool busy(std::uint64_t handle) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.abandoned.contains(handle);
}

bool abandon(std::uint64_t handle) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.abandoned.find(handle);
    if (it == r.abandoned.end()) {
        return false;
    }
    it->second = true;
    return true;
}

}  // namespace kessal_workers
