#pragma once

#include <cstdint>
#include <string>

#include "zarurireruda/state_lock.h"

namespace zarurireruda {

// Last error slots: one per handle ever issued and one global slot (slot 0) for calls without a handle and for
// handles that were never issued. Every write carries a sequence number, so readers can pick the newer slot.
inline constexpr uint64_t kGlobalSlot = 0;

void setError(const Held&, uint64_t slot, std::string text);
// A successful status call empties its slot (also a write: it hides an older error in the other slot).
void clearError(const Held&, uint64_t slot);
// The newer of the handle's slot and the global slot.
std::string lastErrorFor(const Held&, uint64_t handle);
void resetErrors(const Held&);

// Copies the text into this thread's buffer and returns it; valid until this thread publishes again.
const char* publishForThread(std::string text);

}  // namespace zarurireruda
