#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "zarurireruda/engine_state.h"
#include "zarurireruda/state_lock.h"

namespace zarurireruda {

uint64_t createEngine(const Held&);
// The live engine of the handle, or null.
EngineState* findEngine(const Held&, uint64_t handle);
// The live engine, or null after setting "no engine" in the handle's error slot.
EngineState* engineOrNoEngine(const Held&, uint64_t handle);
void dropEngine(const Held&, uint64_t handle);

// The error slot of a handle: its own once issued (it outlives the engine), else the global slot.
uint64_t errorSlotOf(const Held&, uint64_t handle);

// Only one GPU: an init that starts a second running engine is a conflict.
std::size_t runningEngines(const Held&);
std::vector<uint64_t> runningHandles(const Held&);
void noteGpuConflict(const Held&);
void noteGpuHolders(const Held&);
std::size_t gpuConflicts(const Held&);
std::size_t maxGpuHolders(const Held&);

// Key names held down, one set for the whole process.
std::set<std::string>& heldKeys(const Held&);

// Runs `change(held, engine)` on the live engine of the handle; unknown handles only get "no engine".
template <typename Change>
void withEngine(uint64_t handle, Change&& change) {
    const Held held = lockState();
    if (EngineState* engine = engineOrNoEngine(held, handle)) {
        change(held, *engine);
    }
}

// `read(held, engine)` of the live engine of the handle; `absent` after "no engine".
template <typename T, typename Read>
T readEngine(uint64_t handle, T absent, Read&& read) {
    const Held held = lockState();
    if (EngineState* engine = engineOrNoEngine(held, handle)) {
        return read(held, *engine);
    }
    return absent;
}

// Drops every engine, the GPU counters and the held keys. Handles are never reused, so a stale handle from
// before the reset stays unknown.
void resetEngines(const Held&);

}  // namespace zarurireruda
