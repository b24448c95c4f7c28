/*
 * Keeps the process-wide registry of engines by handle, along with the held keys and the GPU
 * counters. Each function takes a Held, as lockState returns it, so the registry is reached under
 * the state lock. Handles count up from 1, and the counter also tells which handles were ever
 * issued.
 */
#include "zarurireruda/engines.h"

#include <algorithm>
#include <map>

#include "zarurireruda/last_error.h"
#include "zarurireruda/surface_play.h"

namespace zarurireruda {
namespace {

struct Engines {
    uint64_t nextHandle = 1;
    std::map<uint64_t, EngineState> live;
    std::set<std::string> heldKeys;
    std::size_t gpuConflicts = 0;
    std::size_t maxGpuHolders = 0;
};

// Allocated once and never deleted, so no destructor runs at process exit and calls made during
// static destruction still find the registry.
Engines& engines(const Held&) {
    static Engines& all = *new Engines();
    return all;
}

}  // namespace

uint64_t createEngine(const Held& held) {
    Engines& all = engines(held);
    const uint64_t handle = all.nextHandle++;
    all.live.emplace(handle, EngineState{});
    return handle;
}

// The pointer stays valid while other engines are created or dropped, because map nodes do not
// move. It dangles once this engine is dropped or the registry is reset, so don't keep it past the
// lock.
EngineState* findEngine(const Held& held, uint64_t handle) {
    Engines& all = engines(held);
    const auto found = all.live.find(handle);
    return found == all.live.end() ? nullptr : &found->second;
}

EngineState* engineOrNoEngine(const Held& held, uint64_t handle) {
    EngineState* engine = findEngine(held, handle);
    if (engine == nullptr) {
        setError(held, errorSlotOf(held, handle), "no engine");
    }
    return engine;
}

void dropEngine(const Held& held, uint64_t handle) {
    dropSurfacePlay(held, handle);
    engines(held).live.erase(handle);
}

// With handles 1 and 2 issued, nextHandle is 3: handle 2 keeps its own slot even after dropEngine,
// while 0 and 3 use the global slot.
uint64_t errorSlotOf(const Held& held, uint64_t handle) {
    return handle != 0 && handle < engines(held).nextHandle ? handle : kGlobalSlot;
}

std::size_t runningEngines(const Held& held) {
    const auto& live = engines(held).live;
    return static_cast<std::size_t>(std::count_if(
        live.begin(), live.end(), [](const auto& entry) { return entry.second.initState == kInitRunning; }));
}

std::vector<uint64_t> runningHandles(const Held& held) {
    std::vector<uint64_t> handles;
    for (const auto& [handle, engine] : engines(held).live) {
        if (engine.initState == kInitRunning) {
            handles.push_back(handle);
        }
    }
    return handles;
}

void noteGpuConflict(const Held& held) {
    ++engines(held).gpuConflicts;
}

// Records a high-water mark of the engines running at this moment, so a newly started engine
// counts only once its initState is kInitRunning.
void noteGpuHolders(const Held& held) {
    Engines& all = engines(held);
    all.maxGpuHolders = std::max(all.maxGpuHolders, runningEngines(held));
}

std::size_t gpuConflicts(const Held& held) {
    return engines(held).gpuConflicts;
}

std::size_t maxGpuHolders(const Held& held) {
    return engines(held).maxGpuHolders;
}

std::set<std::string>& heldKeys(const Held& held) {
    return engines(held).heldKeys;
}

void resetEngines(const Held& held) {
    Engines& all = engines(held);
    all.live.clear();
    all.heldKeys.clear();
    all.gpuConflicts = 0;
    all.maxGpuHolders = 0;
}

}  // namespace zarurireruda
