/*
 * Keeps one shared engine reference in a function-local static. The slot is an owner: an engine
 * given to set() stays alive until it is replaced or cleared.
 */
#include "engine/kessal_primary_viewport.h"

#include <utility>

#include "engine/kessal_engine.h"

namespace kessal_primary_viewport {
namespace {

std::shared_ptr<KessalEngine>& primarySlot() {
    static std::shared_ptr<KessalEngine> engine;
    return engine;
}

}  // namespace

void set(std::shared_ptr<KessalEngine> engine) {
    primarySlot() = std::move(engine);
}

void clearIf(const KessalEngine* engine) {
    // The comparison keeps a view that closes late from clearing an engine that a newer view has
    // set since.
    if (primarySlot().get() == engine) {
        primarySlot().reset();
    }
}

std::shared_ptr<KessalEngine> get() {
    return primarySlot();
}

QFuture<KessalGpuRelease> releaseGpu() {
    // This copy keeps the engine alive during the call, even if the slot is cleared meanwhile.
    const std::shared_ptr<KessalEngine> engine = primarySlot();
    if (!engine || engine->handle() == 0) {
        return QtFuture::makeReadyFuture(KessalGpuRelease::released);
    }
    return engine->releaseGpu();
}

}  // namespace kessal_primary_viewport
