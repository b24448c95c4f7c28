// The scene catalog, the physics scenes' sandbox, the character creator, the emoji power lab and the
// layer-event feed.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

#include "zarurireruda/call_entry.h"
#include "zarurireruda/engines.h"
#include "zarurireruda/feed_line.h"
#include "zarurireruda/last_error.h"
#include "zarurireruda/owned_strings.h"
#include "zarurireruda/scene_catalog.h"
#include "zarurireruda/standin_api.h"
#include "zarurireruda/state_lock.h"

using namespace zarurireruda;

namespace {

// Also handed to readEngine as its failure value, so a failed lookup and a refused change give the
// same status.
constexpr int32_t kSceneFailed = -1;
// Keeps the body count far from overflowing.
constexpr int32_t kMaxDroppedBatches = 100'000;
using Refusal = std::optional<std::string>;

// Both ends belong to the range.
bool isPhysicsScene(int32_t scene) {
    return scene >= kFirstScene && scene <= kLastScene;
}

// Returns a predicate, so that inLoadedScene can take a single scene and the physics range in the
// same way.
auto isScene(SceneId id) {
    return [id](int32_t scene) { return scene == static_cast<int32_t>(id); };
}

// Runs `change(engine)` when the handle's engine has the right scene loaded: 0 when it applies, -1 with the
// reason in the handle's error slot when the scene is not loaded or the change refuses.
template <typename Loaded, typename Change>
int32_t inLoadedScene(uint64_t handle, Loaded&& loaded, const char* notLoaded, Change&& change) {
    // The scene test and the change share one readEngine callback, so the change works on the same
    // engine whose scene was just tested.
    return readEngine(handle, kSceneFailed, [&](const Held& held, EngineState& engine) -> int32_t {
        if (!loaded(engine.scene)) {
            setError(held, handle, notLoaded);
            return kSceneFailed;
        }
        // A Refusal with text means failure and an empty one success. Nothing is rolled back here,
        // so a change has to make its checks before it alters the engine.
        if (const Refusal refused = change(engine)) {
            setError(held, handle, *refused);
            return kSceneFailed;
        }
        return 0;
    });
}

// Binds the scene test and the message shared by the feed exports, leaving them just the change to
// supply.
template <typename Change>
int32_t inFeed(uint64_t handle, Change&& change) {
    return inLoadedScene(handle, isScene(SceneId::MorviFeed), "layer-event feed not loaded",
                         std::forward<Change>(change));
}

Refusal firePower(EngineState& engine, const PowerFire& fire) {
    // The finite tests are needed besides the sign test, because a NaN radius is not less than
    // zero and would pass it. A radius of zero and a negative magnitude are accepted.
    if (!std::isfinite(fire.magnitude) || !std::isfinite(fire.radius) || !std::isfinite(fire.bearingRadians) ||
        fire.radius < 0.0f) {
        return "power needs a finite magnitude, radius and bearing";
    }
    std::vector<PowerFire>& fires = engine.scenes.fires;
    fires.push_back(fire);
    // Fires are kept oldest first, so trimming from the front drops the oldest. After each call
    // the list holds at most kShownFires entries.
    if (fires.size() > kShownFires) {
        fires.erase(fires.begin(), std::next(fires.begin(), static_cast<std::ptrdiff_t>(fires.size() - kShownFires)));
    }
    return std::nullopt;
}

void ingestLine(EngineState& engine, const char* line) {
    if (line == nullptr) {
        return;
    }
    // A line that yields no cell leaves both the event count and the cells untouched.
    if (const auto cell = feedEventCell(line)) {
        FeedGraph& feed = engine.scenes.feed;
        // The count stops at the int32_t maximum, as one more increment would be signed overflow.
        if (feed.events < std::numeric_limits<int32_t>::max()) {
            ++feed.events;
        }
        feed.cells.insert(*cell);
    }
}

}  // namespace

extern "C" char* KessalGetSceneCatalogJSON(void) {
    // The lock is a temporary in the call expression, so it lasts until makeOwnedText has
    // returned.
    return callExport<KessalExport::KessalGetSceneCatalogJSON>(
        [] { return makeOwnedText(lockState(), sceneCatalogJson(), TextOwner::Engine); });
}

extern "C" int32_t KessalGetSceneCount(void) {
    // One is added because both ends count: scenes 1 to 29 give 29, the same number as the catalog
    // has rows.
    return callExport<KessalExport::KessalGetSceneCount>([] { return kLastScene - kFirstScene + 1; });
}

// Returns nothing, so the caller learns of a refusal from the handle's error slot. Only a counter
// changes here; no body objects are created.
extern "C" void KessalDropBatch(uint64_t handle) {
    callExport<KessalExport::KessalDropBatch>(
        [&] {
            inLoadedScene(handle, isPhysicsScene, "no physics scene loaded", [](EngineState& engine) -> Refusal {
                // Tested before the increment, so the counter can reach 100,000 but not pass it.
                if (engine.scenes.droppedBatches >= kMaxDroppedBatches) {
                    return "too many bodies";
                }
                ++engine.scenes.droppedBatches;
                return std::nullopt;
            });
        },
        handle);
}

// Undoes one KessalDropBatch by lowering the same counter. The zero test keeps the counter from
// going negative and reports an error instead.
extern "C" void KessalDespawnLast(uint64_t handle) {
    callExport<KessalExport::KessalDespawnLast>(
        [&] {
            inLoadedScene(handle, isPhysicsScene, "no physics scene loaded", [](EngineState& engine) -> Refusal {
                if (engine.scenes.droppedBatches == 0) {
                    return "no dropped bodies to remove";
                }
                --engine.scenes.droppedBatches;
                return std::nullopt;
            });
        },
        handle);
}

extern "C" int32_t KessalSetCreatorColor(uint64_t handle, const char* key, double red, double green, double blue) {
    return callExport<KessalExport::KessalSetCreatorColor>(
        [&] {
            return inLoadedScene(
                handle, isScene(SceneId::CharacterCreator), "character creator not loaded",
                [&](EngineState& engine) -> Refusal {
                    // A null key goes on as an empty one, so setCreatorColour gets no null
                    // pointer. Whatever reason it returns ends up in the error slot with status
                    // -1.
                    return setCreatorColour(engine.scenes.creator, key == nullptr ? "" : key, Rgb{red, green, blue});
                });
        },
        handle, key, red, green, blue);
}

extern "C" int32_t KessalSetCreatorInt(uint64_t handle, const char* key, int32_t value) {
    return callExport<KessalExport::KessalSetCreatorInt>(
        [&] {
            return inLoadedScene(handle, isScene(SceneId::CharacterCreator), "character creator not loaded",
                                 [&](EngineState& engine) -> Refusal {
                                     // Treats a null key as the colour setter does; whether the
                                     // value suits the key is left to setCreatorInt.
                                     return setCreatorInt(engine.scenes.creator, key == nullptr ? "" : key, value);
                                 });
        },
        handle, key, value);
}

extern "C" int32_t KessalEmojiPowerLabFireGenes(uint64_t handle, int32_t radial, int32_t vertical, int32_t lateral,
                                                int32_t spin, int32_t pattern, int32_t phase, float magnitude,
                                                float radius, float bearingRadians) {
    return callExport<KessalExport::KessalEmojiPowerLabFireGenes>(
        [&] {
            return inLoadedScene(handle, isScene(SceneId::PowerLab), "power lab not loaded", [&](EngineState& engine) {
                // The six integers are stored unchecked, while firePower tests the three floats.
                // The fire is stamped with the current sim time, from which drawPowerLab later
                // works out how far its ring has grown.
                return firePower(engine, PowerFire{{radial, vertical, lateral, spin, pattern, phase},
                                                   magnitude,
                                                   radius,
                                                   bearingRadians,
                                                   engine.simTime});
            });
        },
        handle, radial, vertical, lateral, spin, pattern, phase, magnitude, radius, bearingRadians);
}

// Lines that are not layer events (not JSON, no "v": "morvi1", a cell key of another type) are dropped.
extern "C" void KessalMorviIngestLine(uint64_t handle, const char* line) {
    callExport<KessalExport::KessalMorviIngestLine>(
        [&] {
            // A dropped line still counts as success: inLoadedScene sets an error when another
            // scene is loaded, not when ingestLine ignores the text.
            inFeed(handle, [&](EngineState& engine) -> Refusal {
                ingestLine(engine, line);
                return std::nullopt;
            });
        },
        handle, line);
}

extern "C" void KessalMorviFitView(uint64_t handle) {
    callExport<KessalExport::KessalMorviFitView>(
        [&] {
            // Ingesting a line leaves the view alone, so cells that arrive after this call do not
            // refit it; the caller has to ask again.
            inFeed(handle, [](EngineState& engine) -> Refusal {
                fitFeedView(engine.scenes.feed);
                return std::nullopt;
            });
        },
        handle);
}

extern "C" void KessalMorviStepZoom(uint64_t handle, int32_t zoomIn) {
    callExport<KessalExport::KessalMorviStepZoom>(
        [&] {
            inFeed(handle, [&](EngineState& engine) -> Refusal {
                // Any non-zero zoomIn counts as true, so 1 and -1 act alike. The view is passed
                // without the cells, which stay as they are.
                stepFeedZoom(engine.scenes.feed.view, zoomIn != 0);
                return std::nullopt;
            });
        },
        handle, zoomIn);
}
