#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QFuture>

class KessalEngine;
class KessalLibrary;

// Runs blocking engine calls for one handle on a detached worker thread, without the UI thread ever waiting
// on it. Internal to the binding's boots and shutdowns.
namespace kessal_boot_worker {

// The worker's native calls, on its own engine object for the handle; returns a status.
using Work = std::function<int(KessalEngine& engine)>;

// What the worker does when the handle was given up (kessal_workers::abandon) while it was inside.
enum class OnAbandon {
    ShutDown,     // sends KessalShutdown before it ends
    AlreadyDown,  // nothing: the work itself shut the handle down
};

// No time limit: the future waits for the worker however long it takes.
inline constexpr int kNoLimit = 0;

// Must be called on the UI thread (the application object's thread). Registers a worker inside the handle and
// runs work on it. The worker posts what work returned or raised to the UI thread (kessal_ui_handoff), and the
// future is completed there with that status or exception, or with KessalEngine::kBootTimedOut when limitMs
// passes first (the late result is then dropped). Refused at once with kBootTimedOut, without a native call, while
// another worker is inside the handle. The worker leaves the registry before the future resolves, so a follow-up
// boot or release is never refused by this worker.
QFuture<int> run(std::shared_ptr<const KessalLibrary> library, std::uint64_t handle, int limitMs, OnAbandon onAbandon,
                 Work work);

}  // namespace kessal_boot_worker
