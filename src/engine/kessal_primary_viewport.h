#pragma once

#include <memory>

#include <QFuture>

class KessalEngine;

// The primary viewport engine: the world view's engine, kept in one process-wide slot so that another 3D view
// can release its GPU before it boots its own. UI thread only.
namespace kessal_primary_viewport {

void set(std::shared_ptr<KessalEngine> engine);
// Clears the slot when it still holds that engine.
void clearIf(const KessalEngine* engine);
std::shared_ptr<KessalEngine> get();
// Awaits the primary engine's releaseGpu() when it is set and its handle is not 0; otherwise done at once.
QFuture<void> releaseGpu();

}  // namespace kessal_primary_viewport
