/*
 * Stamps every error write from one counter shared by all slots, so a handle's slot and the global
 * slot can be compared by age. Clearing is a stamped write of an empty text.
 */
#include "zarurireruda/last_error.h"

#include <unordered_map>
#include <utility>

namespace zarurireruda {
namespace {

struct ErrorSlot {
    std::string text;
    // Zero means never written; real writes start at 1 and therefore win against it.
    uint64_t seq = 0;
};

struct ErrorSlots {
    uint64_t nextSeq = 1;
    ErrorSlot global;
    std::unordered_map<uint64_t, ErrorSlot> perHandle;

    ErrorSlot& slot(uint64_t id) { return id == kGlobalSlot ? global : perHandle[id]; }
};

ErrorSlots& slots(const Held&) {
    static ErrorSlots& all = *new ErrorSlots();
    return all;
}

}  // namespace

void setError(const Held& held, uint64_t slot, std::string text) {
    ErrorSlots& all = slots(held);
    ErrorSlot& target = all.slot(slot);
    target.text = std::move(text);
    target.seq = all.nextSeq++;
}

void clearError(const Held& held, uint64_t slot) {
    setError(held, slot, std::string());
}

std::string lastErrorFor(const Held& held, uint64_t handle) {
    ErrorSlots& all = slots(held);
    // Looks up with find, because operator[] would create a slot for each handle merely asked
    // about.
    const auto found = handle == kGlobalSlot ? all.perHandle.end() : all.perHandle.find(handle);
    if (found != all.perHandle.end() && found->second.seq > all.global.seq) {
        return found->second.text;
    }
    return all.global.text;
}

void resetErrors(const Held& held) {
    ErrorSlots& all = slots(held);
    all.global = ErrorSlot{};
    all.perHandle.clear();
}

const char* publishForThread(std::string text) {
    // Each thread has its own copy, so another thread's publishing cannot change the returned
    // text.
    thread_local std::string copy;
    copy = std::move(text);
    return copy.c_str();
}

}  // namespace zarurireruda
