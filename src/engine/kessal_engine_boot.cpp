/*
 * Boots an engine into one of its scenes on a worker and shuts its GPU down again, reporting both
 * through futures. A boot copies its inputs on the calling thread, then the worker sets the
 * physics library, starts the GPU, applies the scene's settings and loads, with the first failing
 * init status ending it early. Release and shutdown refuse while a worker is inside the same
 * handle, and count an engine that isn't running as already released. After a completed shutdown
 * the handle becomes 0, which the running check and the later calls rely on.
 */
#include "engine/kessal_engine.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <QCoreApplication>
#include <QPromise>
#include <QTimer>

#include "engine/kessal_boot_worker.h"
#include "engine/kessal_workers.h"

namespace {

// What the common start of a boot needs, as plain values for the worker. The physics library path is worked
// out on the UI thread, where the application object answers for the executable's folder.
struct GpuStart {
    std::string joltLibPath;
    std::uint32_t width;
    std::uint32_t height;
    double devicePixelRatio;
};

// The GPU init on the worker. Returns its status when the boot stops there; a non-zero status while the init
// state reads 1 counts as success.
std::optional<int> initGpu(KessalEngine& engine, const GpuStart& start) {
    const int status = engine.init(start.width, start.height, start.devicePixelRatio);
    // Both conditions are needed to stop. Status 3 with init state 1 goes on with the boot, while
    // status 3 with init state 0 makes 3 the boot's result.
    if (status != 0 && engine.initState() != 1) {
        return status;
    }
    return std::nullopt;
}

// The common start of every boot: the physics library, then the GPU init.
std::optional<int> startGpu(KessalEngine& engine, const GpuStart& start) {
    // Has to come before the init; enterEmojiPowerLabAsync keeps the same order.
    engine.setJoltLib(start.joltLibPath);
    return initGpu(engine, start);
}

// Hands the worker the library and the handle instead of this object, so the work must use the
// engine it receives as its parameter. Every boot here shares the ShutDown choice for an abandoned
// run.
QFuture<int> runBoot(const KessalEngine& engine, int limitMs, kessal_boot_worker::Work work) {
    return kessal_boot_worker::run(engine.library(), engine.handle(), limitMs, kessal_boot_worker::OnAbandon::ShutDown,
                                   std::move(work));
}

// A boot with the common start: the physics library and the GPU init, then the boot's own steps.
QFuture<int> bootAfterStart(const KessalEngine& engine, int limitMs, GpuStart start,
                            std::function<int(KessalEngine&)> steps) {
    // The closure owns both the start values and the steps, since it runs after this function has
    // returned. Its int is the future's result: the init status if the start stopped, otherwise
    // whatever the steps return.
    return runBoot(engine, limitMs, [start = std::move(start), steps = std::move(steps)](KessalEngine& worker) {
        if (const auto stopped = startGpu(worker, start)) {
            return *stopped;
        }
        return steps(worker);
    });
}

// Done once ms have passed on the UI thread.
QFuture<void> settleFor(int ms) {
    // QPromise can't be copied, so a shared pointer lets the timer's callback hold it. It must
    // survive until the timer fires, because a promise destroyed unfinished cancels its future.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QTimer::singleShot(ms, QCoreApplication::instance(), [promise] { promise->finish(); });
    return promise->future();
}

bool workerInside(std::uint64_t handle) {
    // Handle 0 means there is no engine, so it never counts as busy and the worker registry isn't
    // asked.
    return handle != 0 && kessal_workers::busy(handle);
}

template <typename T>
QFuture<T> failedWith(std::exception_ptr error) {
    // Lets an exception thrown before any work starts reach the caller through the future, the
    // same way as a failure reported later.
    return QtFuture::makeExceptionalFuture<T>(std::move(error));
}

}  // namespace

QFuture<int> KessalEngine::bootMultiverseAsync(std::uint32_t width, std::uint32_t height,
                                               const std::string& charactersDir, const std::string& dataRoot,
                                               std::int32_t introAnimationId, double devicePixelRatio) {
    // The strings are captured by copy because the caller's references may be gone when the worker
    // runs. This boot has its own time limit, separate from the kBootLimitMs of the others.
    return bootAfterStart(*this, kMultiverseBootLimitMs, {joltLibPath(), width, height, devicePixelRatio},
                          [charactersDir, dataRoot, introAnimationId](KessalEngine& engine) {
                              // Optional settings are skipped rather than sent empty: an empty
                              // dataRoot, or an intro id of 0 or below, leaves its setter
                              // uncalled. Whatever is set must be in place before loadMultiverse.
                              if (!dataRoot.empty()) {
                                  engine.setDataRoot(dataRoot);
                              }
                              if (introAnimationId > 0) {
                                  engine.setIntroAnimation(introAnimationId);
                              }
                              engine.setCharactersRoot(charactersDir);
                              return int{engine.loadMultiverse()};
                          });
}

QFuture<int> KessalEngine::bootSceneAsync(std::uint32_t width, std::uint32_t height, const std::string& scenesDir,
                                          std::int32_t sceneIndex, double devicePixelRatio) {
    return bootAfterStart(*this, kBootLimitMs, {joltLibPath(), width, height, devicePixelRatio},
                          [scenesDir, sceneIndex](KessalEngine& engine) {
                              // The index is looked up by loadScene after the root is set, so the
                              // two steps must keep this order.
                              engine.setScenesRoot(scenesDir);
                              return int{engine.loadScene(sceneIndex)};
                          });
}

QFuture<int> KessalEngine::bootCharacterCreatorAsync(std::uint32_t width, std::uint32_t height,
                                                     double devicePixelRatio) {
    return bootAfterStart(*this, kBootLimitMs, {joltLibPath(), width, height, devicePixelRatio},
                          [](KessalEngine& engine) { return int{engine.loadCharacterCreator()}; });
}

QFuture<int> KessalEngine::bootMorviFeedAsync(std::uint32_t width, std::uint32_t height, double devicePixelRatio) {
    return bootAfterStart(*this, kBootLimitMs, {joltLibPath(), width, height, devicePixelRatio},
                          [](KessalEngine& engine) { return int{engine.loadMorviFeed()}; });
}

QFuture<int> KessalEngine::bootEmojiPowerLabAsync(std::uint32_t width, std::uint32_t height, double devicePixelRatio) {
    return bootAfterStart(*this, kBootLimitMs, {joltLibPath(), width, height, devicePixelRatio},
                          [](KessalEngine& engine) { return int{engine.loadEmojiPowerLab()}; });
}

QFuture<int> KessalEngine::enterEmojiPowerLabAsync(std::uint32_t width, std::uint32_t height, double devicePixelRatio) {
    GpuStart start{joltLibPath(), width, height, devicePixelRatio};
    return runBoot(*this, kBootLimitMs, [start = std::move(start)](KessalEngine& engine) {
        engine.setJoltLib(start.joltLibPath);
        // A GPU that is already up is only resized, since a second init is not wanted; otherwise
        // the usual init runs and can end the boot with its status. This choice is why the method
        // goes to runBoot directly instead of through bootAfterStart.
        if (engine.initState() == 1) {
            engine.resize(start.width, start.height);
        } else if (const auto stopped = initGpu(engine, start)) {
            return *stopped;
        }
        return int{engine.loadEmojiPowerLab()};
    });
}

QFuture<int> KessalEngine::enterEmojiPowerLab(std::uint32_t width, std::uint32_t height, double devicePixelRatio) {
    bool running = false;
    try {
        running = isGpuRunning();
    } catch (...) {
        return failedWith<int>(std::current_exception());
    }
    return running ? enterEmojiPowerLabAsync(width, height, devicePixelRatio)
                   : bootEmojiPowerLabAsync(width, height, devicePixelRatio);
}

bool KessalEngine::isGpuRunning() const {
    // The handle is tested first, so initState isn't asked once shutdownAsync has set it to 0.
    return m_handle != 0 && initState() == 1;
}

// The engine's own message wins, then the timeout text, then the bare number: result 7 with no
// engine message gives "init failed (7)".
std::string KessalEngine::bootError(int bootResult) const {
    std::string text = lastError();
    if (!text.empty()) {
        return text;
    }
    if (bootResult == kBootTimedOut) {
        return "GPU init timed out \u2014 force-quit and reopen";
    }
    return "init failed (" + std::to_string(bootResult) + ")";
}

QFuture<KessalGpuRelease> KessalEngine::releaseGpu() {
    try {
        // Tested before isGpuRunning, so the engine's state isn't queried while a worker is using
        // the handle.
        if (workerInside(m_handle)) {
            return QtFuture::makeReadyFuture(KessalGpuRelease::refused);
        }
        if (!isGpuRunning()) {
            return QtFuture::makeReadyFuture(KessalGpuRelease::released);
        }
        pointerUp();
        // The pause lets a boot on another engine that follows the release start after the GPU settled. The
        // shutdown's future is completed on the UI thread, so the continuation is attached and run there.
        return shutdownAsync()
            .then(
                QtFuture::Launch::Sync,
                [](KessalGpuRelease shutdown) {
                    // A refusal shut nothing down, so it is passed on without the pause. Both
                    // branches return a future, which is why the chain ends in unwrap.
                    if (shutdown == KessalGpuRelease::refused) {
                        return QtFuture::makeReadyFuture(shutdown);
                    }
                    return settleFor(kGpuReleaseSettleMs).then(QtFuture::Launch::Sync, [shutdown] { return shutdown; });
                })
            .unwrap();
    } catch (...) {
        return failedWith<KessalGpuRelease>(std::current_exception());
    }
}

QFuture<KessalGpuRelease> KessalEngine::shutdownAsync() {
    try {
        if (workerInside(m_handle)) {
            return QtFuture::makeReadyFuture(KessalGpuRelease::refused);
        }
        if (!isGpuRunning()) {
            return QtFuture::makeReadyFuture(KessalGpuRelease::released);
        }
        constexpr int kShutDown = 0;
        // Keeps this engine alive until the continuation has cleared its handle. The object must
        // be owned by a shared_ptr; if it isn't, shared_from_this throws and the catch below
        // returns a failed future.
        auto self = shared_from_this();
        return kessal_boot_worker::run(m_library, m_handle, kessal_boot_worker::kNoLimit,
                                       kessal_boot_worker::OnAbandon::AlreadyDown,
                                       [](KessalEngine& engine) {
                                           engine.shutdown();
                                           return kShutDown;
                                       })
            .then(QtFuture::Launch::Sync, [self](int status) {
                // Anything else is the refusal while another worker is inside: that worker keeps the handle.
                if (status != kShutDown) {
                    return KessalGpuRelease::refused;
                }
                // Cleared only after the worker reports success, so a refused shutdown leaves the
                // handle usable for the worker that holds it.
                self->m_handle = 0;
                return KessalGpuRelease::released;
            });
    } catch (...) {
        return failedWith<KessalGpuRelease>(std::current_exception());
    }
}

// Runs on the calling thread and does nothing for handle 0. It leaves m_handle as it was;
// shutdownAsync clears it on the owning object afterwards.
void KessalEngine::shutdown() {
    if (m_handle != 0) {
        call<KessalExport::KessalShutdown>(m_handle);
    }
}
