#pragma once

#include <cstdint>

#include <QFuture>

// Which engine handles have a boot or shutdown worker inside the engine right now (process-wide, thread-safe).
// One worker at a time per handle: a second boot or release is refused while one is inside, and a handle given
// up meanwhile is shut down by the worker when it leaves, so a late worker stays harmless.
namespace kessal_workers {

// Marks a worker inside the engine with that handle; false when one already is.
bool enter(std::uint64_t handle);
// The worker is done with its work: from now on the handle can no longer be given up. True when it was given up
// meanwhile; the worker then shuts it down before it leaves, so nobody waiting for it sees the engine still running.
bool finishing(std::uint64_t handle);
// The worker left the engine; its waiters are told on the UI thread. True when the handle was given up and finishing()
// was not called.
bool leave(std::uint64_t handle);
// Whether a worker is inside the engine with that handle.
bool busy(std::uint64_t handle);
// Gives the handle up while a worker is inside: the worker shuts it down on leaving. False when no worker is, or
// when the worker is already finishing.
bool abandon(std::uint64_t handle);
// UI thread. Finished once no worker is inside the engine with that handle (at once when none is); the leaving
// worker has it finished on the UI thread (kessal_ui_handoff), after it left.
QFuture<void> whenLeft(std::uint64_t handle);

}  // namespace kessal_workers
