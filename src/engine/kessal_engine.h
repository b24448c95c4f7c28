#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <QFuture>

#include "engine/kessal_exports.h"
#include "engine/kessal_frame.h"
#include "engine/kessal_library.h"
#include "engine/kessal_reply.h"

// One engine handle over the opened engine library, with one lazily looked-up entry point per export.
// Objects live in shared_ptrs (pages, scopes and workers share them); the shared engine instance() is never
// shut down. Wrappers are named after their export without the "Kessal" prefix.
//
// Texts go to the engine as NUL-terminated UTF-8 that lives for the one call; owned replies are freed with
// KessalAIFreeString exactly once, also when decoding fails. Errors are raised as KessalError and kin.
class KessalEngine : public std::enable_shared_from_this<KessalEngine> {
public:
    KessalEngine(const KessalEngine&) = delete;
    KessalEngine& operator=(const KessalEngine&) = delete;
    ~KessalEngine() = default;

    // ---- Library and handles ----

    // A new engine instance inside the process-wide library (opened on first use); throws KessalLoadError.
    static std::shared_ptr<KessalEngine> create();
    static std::shared_ptr<KessalEngine> create(std::shared_ptr<const KessalLibrary> library);
    // An object over an existing handle value; no native call.
    static std::shared_ptr<KessalEngine> fromHandle(std::uint64_t handle);
    static std::shared_ptr<KessalEngine> fromHandle(std::shared_ptr<const KessalLibrary> library, std::uint64_t handle);
    // The process-wide shared engine: created on the first call, never shut down.
    static KessalEngine& instance();

    std::uint64_t handle() const { return m_handle; }
    const std::shared_ptr<const KessalLibrary>& library() const { return m_library; }

    // KessalShutdown on the calling thread and the handle becomes 0; nothing at handle 0. While a boot or
    // shutdown worker is still inside the engine with this handle, the shutdown is left to that worker.
    void destroy();
    std::int32_t init(std::uint32_t width, std::uint32_t height, double devicePixelRatio);
    std::int32_t initState() const;

    // The physics library beside the executable; the application never calls it.
    static std::string joltLibPath();
    void setJoltLib(const std::string& path);
    void bindJoltLibForNativeBoot();
    static void bindJoltLibForHandle(std::uint64_t handle);

    // The last error text of the handle; "" when there is none. Never throws for a null or malformed text.
    std::string lastError() const;

    // ---- Boots, shutdown and GPU release (kessal_engine_boot.cpp) ----

    static constexpr int kMultiverseBootLimitMs = 120'000;
    static constexpr int kBootLimitMs = 90'000;
    static constexpr int kBootTimedOut = -2;
    static constexpr int kGpuReleaseSettleMs = 48;

    // Each boot runs on a worker thread and resolves on the UI thread with the status of its last native call,
    // or kBootTimedOut when it outran its limit (the late result is dropped). A boot while a worker is still
    // inside the engine with this handle is refused with kBootTimedOut.
    QFuture<int> bootMultiverseAsync(std::uint32_t width, std::uint32_t height, const std::string& charactersDir,
                                     const std::string& dataRoot, std::int32_t introAnimationId,
                                     double devicePixelRatio);
    QFuture<int> bootSceneAsync(std::uint32_t width, std::uint32_t height, const std::string& scenesDir,
                                std::int32_t sceneIndex, double devicePixelRatio);
    QFuture<int> bootCharacterCreatorAsync(std::uint32_t width, std::uint32_t height, double devicePixelRatio);
    QFuture<int> bootMorviFeedAsync(std::uint32_t width, std::uint32_t height, double devicePixelRatio);
    QFuture<int> bootEmojiPowerLabAsync(std::uint32_t width, std::uint32_t height, double devicePixelRatio);
    // For an engine whose GPU may already run: resizes instead of initialising when it does.
    QFuture<int> enterEmojiPowerLabAsync(std::uint32_t width, std::uint32_t height, double devicePixelRatio);
    // enterEmojiPowerLabAsync when the GPU runs, else bootEmojiPowerLabAsync.
    QFuture<int> enterEmojiPowerLab(std::uint32_t width, std::uint32_t height, double devicePixelRatio);

    // Handle not 0 and init state 1; no native call at handle 0.
    bool isGpuRunning() const;
    // The text a page shows for a failed boot.
    std::string bootError(int bootResult) const;
    // When the GPU runs: pointer up, the worker shutdown, then kGpuReleaseSettleMs of waiting.
    QFuture<void> releaseGpu();
    // When the GPU runs: KessalShutdown on a worker (no limit), then the handle becomes 0.
    QFuture<void> shutdownAsync();
    // KessalShutdown at a non-zero handle; the handle is not changed.
    void shutdown();

    // Boot steps and reloads on a running engine.
    void setDataRoot(const std::string& path);
    void setCharactersRoot(const std::string& path);
    void setScenesRoot(const std::string& path);
    void setIntroAnimation(std::int32_t animationId);
    std::int32_t loadMultiverse();
    std::int32_t loadScene(std::int32_t sceneIndex);
    std::int32_t loadCharacterCreator();
    std::int32_t loadMorviFeed();
    std::int32_t loadEmojiPowerLab();
    // Index of the loaded scene; -3 while the multiverse is loaded.
    std::int32_t sceneIndex() const;

    // ---- Frames (kessal_engine_frames.cpp) ----

    void tick(double seconds);
    // The current frame, or none when the engine has no frame yet or wrote other than width × height × 4 bytes.
    std::optional<KessalFrame> readFrame();
    void resize(std::uint32_t width, std::uint32_t height);
    double fps() const;
    std::int32_t bodyCount() const;
    std::int32_t morviEventCount() const;

    // ---- Input (kessal_engine_input.cpp) ----

    void pointerDown(double x, double y);
    void pointerMove(double x, double y);
    void pointerUp();
    void scroll(double delta);
    void key(const std::string& name, bool down);

protected:
    KessalEngine(std::shared_ptr<const KessalLibrary> library, std::uint64_t handle);

    // The export's entry point, looked up on first use by this object.
    template <KessalExport E>
    typename KessalExportTraits<E>::Fn fn() const {
        KessalSymbol& slot = m_slots[static_cast<std::size_t>(E)];
        if (slot == nullptr) {
            slot = m_library->resolve(KessalExportTraits<E>::name);
        }
        return reinterpret_cast<typename KessalExportTraits<E>::Fn>(slot);
    }

    template <KessalExport E, typename... Args>
    auto call(Args&&... args) const {
        return fn<E>()(std::forward<Args>(args)...);
    }

    // Runs a call that returns an owned reply and takes its text: null is absent (nothing to free); otherwise
    // the bytes are decoded as strict UTF-8 and freed exactly once, before a decoding error is raised.
    template <KessalExport E, typename... Args>
    std::optional<std::string> takeOwned(Args&&... args) const {
        char* reply = call<E>(std::forward<Args>(args)...);
        return adoptOwned(reply);
    }

    // Runs a one-text call on a model repository id and returns its status.
    template <KessalExport E>
    std::int32_t withRepo(const std::string& repoId) const {
        return call<E>(repoId.c_str());
    }

private:
    std::optional<std::string> adoptOwned(char* reply) const;

    std::shared_ptr<const KessalLibrary> m_library;
    std::uint64_t m_handle = 0;
    mutable std::array<KessalSymbol, kKessalExportCount> m_slots{};
};
