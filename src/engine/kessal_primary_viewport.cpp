#include "engine/kessal_primary_viewport.h"

#include <utility>

#include "engine/kessal_engine.h"

namespace kessal_primary_viewport {
namespace {

std::shared_ptr<KessalEngine>& slot() {
    static std::shared_ptr<KessalEngine> engine;
    return engine;
}

}  // namespace

void set(std::shared_ptr<KessalEngine> engine) {
    slot() = std::move(engine);
}

void clearIf(const KessalEngine* engine) {
    if (slot().get() == engine) {
        slot().reset();
    }
}

std::shared_ptr<KessalEngine> get() {
    return slot();
}

QFuture<KessalGpuRelease> releaseGpu() {
    const std::shared_ptr<KessalEngine> engine = slot();
    if (!engine || engine->handle() == 0) {
        return QtFuture::makeReadyFuture(KessalGpuRelease::released);
    }
    return engine->releaseGpu();
}

}  // namespace kessal_primary_viewport
