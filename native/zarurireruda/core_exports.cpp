// Lifecycle, boot loads, roots, last error and owned texts.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "zarurireruda/call_entry.h"
#include "zarurireruda/call_log.h"
#include "zarurireruda/clock.h"
#include "zarurireruda/engines.h"
#include "zarurireruda/last_error.h"
#include "zarurireruda/load_hooks.h"
#include "zarurireruda/owned_strings.h"
#include "zarurireruda/standin_api.h"
#include "zarurireruda/state_lock.h"
#include "zarurireruda/world_session.h"

using namespace zarurireruda;

namespace {

constexpr double kInitLatencyMs = 150.0;
constexpr double kLoadLatencyMs = 100.0;

// Init on a running engine: callers take a non-zero status as success while the init state reads 1.
constexpr int32_t kAlreadyRunning = 1;
constexpr int32_t kGpuBusy = -5;
constexpr int32_t kCoreFailed = -1;

constexpr const char* kHatchAnimation = "data/animations/1_hatch_fall.json";

// Null and "" both become an empty string, so the root setters accept either one and store an
// empty root.
std::string argText(const char* text) {
    return text == nullptr ? std::string() : std::string(text);
}

// The status that stops an init before it starts, checked again once the latency has passed.
std::optional<int32_t> refuseInit(const Held& held, uint64_t handle) {
    // The engine is looked up first, since the state test below needs one. An unknown handle ends
    // here with -1, a running engine with 1, and an empty optional means the init may go on.
    EngineState* engine = engineOrNoEngine(held, handle);
    if (engine == nullptr) {
        return kCoreFailed;
    }
    if (engine->initState == kInitRunning) {
        setError(held, handle, "engine already running");
        return kAlreadyRunning;
    }
    return std::nullopt;
}

// Works in two locked steps with the latency between them. A refused handle returns at once,
// without the wait. After the wait everything is decided and written under one lock, so other
// threads see either no init or a complete one.
int32_t initEngine(uint64_t handle, uint32_t width, uint32_t height) {
    if (const auto refused = refuseInit(lockState(), handle)) {
        return *refused;
    }
    // The lock taken for the first check was a temporary and is already released, so other exports
    // can run during this wait.
    sleepScaledMs(kInitLatencyMs);
    const Held held = lockState();
    // The first answer may be stale by now. If two threads init the same handle, both can pass the
    // first check; the one that locks second finds the engine running and returns 1. A shutdown
    // during the wait ends in -1.
    if (const auto refused = refuseInit(held, handle)) {
        return *refused;
    }
    // This handle is known not to be running, so a running engine counted here is another one. The
    // conflict is noted in either mode, but only strictGpu turns it into -5, and then this
    // engine's fields stay as they were. Otherwise the init carries on beside the other engine.
    if (runningEngines(held) > 0) {
        noteGpuConflict(held);
        if (overrides(held).strictGpu) {
            setError(held, handle, "GPU busy");
            return kGpuBusy;
        }
    }
    // The pointer cannot be null: refuseInit found the engine under this same lock.
    EngineState& engine = *findEngine(held, handle);
    engine.initState = kInitRunning;
    engine.width = width;
    engine.height = height;
    engine.frame = Frame{};
    noteGpuHolders(held);
    clearError(held, handle);
    return 0;
}

// Shared precondition of the loads: the handle has an engine and that engine is running. Both
// failures return -1, so callers need the last error to tell them apart.
std::optional<int32_t> refuseLoad(const Held& held, uint64_t handle) {
    EngineState* engine = engineOrNoEngine(held, handle);
    if (engine == nullptr) {
        return kCoreFailed;
    }
    if (engine->initState != kInitRunning) {
        setError(held, handle, "engine not initialised");
        return kCoreFailed;
    }
    return std::nullopt;
}

// Follows the same pattern as initEngine: check, wait unlocked, check again, then write. The
// second check matters because a shutdown during the wait would otherwise leave findEngine with
// nothing to return. A refused load leaves the engine's scene unchanged.
int32_t loadInto(uint64_t handle, int32_t scene) {
    if (const auto refused = refuseLoad(lockState(), handle)) {
        return *refused;
    }
    sleepScaledMs(kLoadLatencyMs);
    const Held held = lockState();
    if (const auto refused = refuseLoad(held, handle)) {
        return *refused;
    }
    EngineState& engine = *findEngine(held, handle);
    // The scene number is stored before sceneLoaded runs, so that call already sees the new scene
    // in the engine.
    engine.scene = scene;
    sceneLoaded(held, engine);
    clearError(held, handle);
    return 0;
}

}  // namespace

extern "C" uint64_t KessalEngineCreate(void) {
    return callExport<KessalExport::KessalEngineCreate>([] { return createEngine(lockState()); });
}

// Only the handle and the size reach initEngine. The reserved value and the pixel ratio are passed
// to callExport as arguments and have no effect on the engine.
extern "C" int32_t KessalInit(uint64_t handle, uint64_t reserved, uint32_t width, uint32_t height,
                              double devicePixelRatio) {
    return callExport<KessalExport::KessalInit>([&] { return initEngine(handle, width, height); }, handle, reserved,
                                                width, height, devicePixelRatio);
}

extern "C" int32_t KessalGetInitState(uint64_t handle) {
    return callExport<KessalExport::KessalGetInitState>(
        [&] {
            return readEngine(handle, kInitCreated, [](const Held&, EngineState& engine) { return engine.initState; });
        },
        handle);
}

extern "C" void KessalShutdown(uint64_t handle) {
    callExport<KessalExport::KessalShutdown>(
        [&] { withEngine(handle, [&](const Held& held, EngineState&) { dropEngine(held, handle); }); }, handle);
}

// The physics library is never opened; the call log records its path.
extern "C" void KessalSetJoltLib(const char* path) {
    callExport<KessalExport::KessalSetJoltLib>([] {}, path);
}

extern "C" const char* KessalGetLastError(uint64_t handle) {
    // The temporary lock lasts until publishForThread has returned, so the error text cannot
    // change while it is being published.
    return callExport<KessalExport::KessalGetLastError>(
        [&] { return publishForThread(lastErrorFor(lockState(), handle)); }, handle);
}

extern "C" void KessalAIFreeString(char* text) {
    // Replies of the control exports are freed here too, outside the counts and the log they report on.
    if (text != nullptr && releaseControlText(lockState(), text)) {
        return;
    }
    // Reached by engine texts and also by null, which skips the test above and still counts as a
    // call of this export. The lock of that test is released by now, so a new one is taken.
    callExport<KessalExport::KessalAIFreeString>([&] { releaseEngineText(lockState(), text); }, text);
}

extern "C" void KessalSetDataRoot(uint64_t handle, const char* path) {
    callExport<KessalExport::KessalSetDataRoot>(
        [&] {
            withEngine(handle, [&](const Held& held, EngineState& engine) {
                // The root is stored before it is checked and stays stored when the check fails;
                // the caller gets a warning in the stats, not a status. For a root "game" the file
                // looked for is "game/data/animations/1_hatch_fall.json".
                engine.dataRoot = argText(path);
                std::error_code error;
                // The empty root is tested first because joining it would give a relative path,
                // looked up from the working directory, where the file might happen to exist. The
                // error_code overload makes a file system error read as "not there" instead of
                // throwing.
                if (engine.dataRoot.empty() ||
                    !std::filesystem::exists(std::filesystem::path(engine.dataRoot) / kHatchAnimation, error)) {
                    recordWarning(held, "data root \"" + engine.dataRoot + "\" has no " + kHatchAnimation);
                }
            });
        },
        handle, path);
}

extern "C" void KessalSetIntroAnimation(uint64_t handle, int32_t animationId) {
    callExport<KessalExport::KessalSetIntroAnimation>(
        [&] {
            withEngine(handle, [&](const Held&, EngineState& engine) {
                // The id has to be stored before the replay call, which is given only the engine
                // and so can learn the new id only from it.
                engine.introAnimation = animationId;
                replayIntroIfSelected(engine);
            });
        },
        handle, animationId);
}

extern "C" void KessalSetCharactersRoot(uint64_t handle, const char* path) {
    callExport<KessalExport::KessalSetCharactersRoot>(
        [&] { withEngine(handle, [&](const Held&, EngineState& engine) { engine.charactersRoot = argText(path); }); },
        handle, path);
}

extern "C" void KessalSetScenesRoot(uint64_t handle, const char* path) {
    callExport<KessalExport::KessalSetScenesRoot>(
        [&] { withEngine(handle, [&](const Held&, EngineState& engine) { engine.scenesRoot = argText(path); }); },
        handle, path);
}

extern "C" int32_t KessalLoadMultiverse(uint64_t handle) {
    return callExport<KessalExport::KessalLoadMultiverse>(
        [&] { return loadInto(handle, static_cast<int32_t>(SceneId::Multiverse)); }, handle);
}

extern "C" int32_t KessalLoadScene(uint64_t handle, int32_t sceneIndex) {
    return callExport<KessalExport::KessalLoadScene>(
        [&] {
            // A bad index is refused at once, without the load latency and before the init state
            // is looked at, so an engine that is not running also gets "unknown scene". The error
            // is set only when the engine exists; both cases return -1.
            if (sceneIndex < kFirstScene || sceneIndex > kLastScene) {
                const Held held = lockState();
                if (engineOrNoEngine(held, handle) != nullptr) {
                    setError(held, handle, "unknown scene");
                }
                return kCoreFailed;
            }
            return loadInto(handle, sceneIndex);
        },
        handle, sceneIndex);
}

extern "C" int32_t KessalLoadCharacterCreator(uint64_t handle) {
    return callExport<KessalExport::KessalLoadCharacterCreator>(
        [&] { return loadInto(handle, static_cast<int32_t>(SceneId::CharacterCreator)); }, handle);
}

extern "C" int32_t KessalLoadMorviFeed(uint64_t handle) {
    return callExport<KessalExport::KessalLoadMorviFeed>(
        [&] { return loadInto(handle, static_cast<int32_t>(SceneId::MorviFeed)); }, handle);
}

extern "C" int32_t KessalLoadEmojiPowerLab(uint64_t handle) {
    return callExport<KessalExport::KessalLoadEmojiPowerLab>(
        [&] { return loadInto(handle, static_cast<int32_t>(SceneId::PowerLab)); }, handle);
}

// loadInto writes the scene only after its latency, so while a load is waiting another thread
// still reads the former scene here.
extern "C" int32_t KessalGetSceneIndex(uint64_t handle) {
    return callExport<KessalExport::KessalGetSceneIndex>(
        [&] {
            return readEngine(handle, static_cast<int32_t>(SceneId::None),
                              [](const Held&, EngineState& engine) { return engine.scene; });
        },
        handle);
}
