#pragma once

#include <memory>

#include <QFuture>

#include "engine/kessal_gpu_release.h"

class KessalEngine;

// The primary viewport engine: the world view's engine, kept in one process-wide slot so that another 3D view
// can release its GPU before it boots its own. UI thread only.
namespace kessal_primary_viewport {

void set(std::shared_ptr<KessalEngine> engine);
// Clears the slot when it still holds that engine.
void clearIf(const KessalEngine* engine);
std::shared_ptr<KessalEngine> get();
// The primary engine's releaseGpu() when it is set and its handle is not 0; otherwise released at once. A view
// that is refused must not boot: the world's boot worker still holds the GPU.
QFuture<KessalGpuRelease> releaseGpu();

}  // namespace kessal_primary_viewport
