#pragma once

#include <cstdint>

#include <QFuture>

// Which engine handles have a boot or shutdown worker inside the engine right now (process-wide, thread-safe).
// One worker at a time per handle: a second boot or release is refused while one is inside, and a handle given
// up meanwhile is shut down by the worker when it leaves, so a late worker stays harmless.
namespace kessal_workers {

// Marks a worker inside the engine with that handle; false when one already is.
bool enter(std::uint64_t handle);
// The worker left the engine; true when the handle was given up meanwhile and the worker must shut it down.
bool leave(std::uint64_t handle);
// Whether a worker is inside the engine with that handle.
bool busy(std::uint64_t handle);
// Gives the handle up while a worker is inside: the worker shuts it down on leaving. False when no worker is.
bool abandon(std::uint64_t handle);
// Finished once no worker is inside the engine with that handle (at once when none is). It finishes on the
// leaving worker's thread: continue with whenFinished (when_finished.h) to be back on the UI thread.
QFuture<void> whenLeft(std::uint64_t handle);

}  // namespace kessal_workers
