// The world camera, its view settings and the two cell queries.

#include <cmath>
#include <cstdint>

#include "zarurireruda/call_entry.h"
#include "zarurireruda/cell_kind.h"
#include "zarurireruda/engines.h"
#include "zarurireruda/last_error.h"
#include "zarurireruda/standin_api.h"
#include "zarurireruda/state_lock.h"
#include "zarurireruda/world_session.h"

using namespace zarurireruda;

namespace {

// Distances are stored when they are finite and positive.
void setDistance(uint64_t handle, float distance, float WorldViewSettings::*setting) {
    withEngine(handle, [&](const Held& held, EngineState& engine) {
        // Zero, negative values, infinity and NaN are all refused, and the setting then keeps its
        // earlier value. The error goes to the slot of this handle, not to the global one.
        if (std::isfinite(distance) && distance > 0.0f) {
            engine.construct.settings.*setting = distance;
        } else {
            setError(held, handle, "a distance must be finite and positive");
        }
    });
}

// Each pointer is tested on its own, so a caller may pass null for the coordinates it does not
// need.
void writeCell(const Cell& cell, int32_t* x, int32_t* y, int32_t* z) {
    if (x != nullptr) {
        *x = cell.x;
    }
    if (y != nullptr) {
        *y = cell.y;
    }
    if (z != nullptr) {
        *z = cell.z;
    }
}

}  // namespace

// The export body goes in as a lambda, followed by the export's own arguments in signature order;
// keep that list in step with the signature when a parameter is added.
extern "C" void KessalMultiverseSetViewPreset(uint64_t handle, int32_t preset) {
    callExport<KessalExport::KessalMultiverseSetViewPreset>(
        [&] {
            withEngine(handle, [&](const Held& held, EngineState& engine) {
                // setViewPreset decides which presets are valid and gives back a message only when
                // it refuses one, so success leaves the error slot untouched here.
                if (const auto refused = setViewPreset(engine, preset)) {
                    setError(held, handle, *refused);
                }
            });
        },
        handle, preset);
}

extern "C" void KessalMultiverseReturnHome(uint64_t handle) {
    callExport<KessalExport::KessalMultiverseReturnHome>(
        [&] { withEngine(handle, [](const Held&, EngineState& engine) { returnHome(engine); }); }, handle);
}

extern "C" int32_t KessalMultiverseGetViewPreset(uint64_t handle) {
    return callExport<KessalExport::KessalMultiverseGetViewPreset>(
        [&] {
            // The reply type is spelled int32_t in the second argument as well, matching the
            // export's signature.
            return readEngine(handle, int32_t{0}, [](const Held&, EngineState& engine) { return engine.viewPreset; });
        },
        handle);
}

// The camera mode follows the preset.
extern "C" int32_t KessalMultiverseGetCameraMode(uint64_t handle) {
    return callExport<KessalExport::KessalMultiverseGetCameraMode>(
        [&] {
            // Reads the same field as KessalMultiverseGetViewPreset, so the two replies agree as
            // long as no preset is set between the calls.
            return readEngine(handle, int32_t{0}, [](const Held&, EngineState& engine) { return engine.viewPreset; });
        },
        handle);
}

// Each distance is checked by itself, not against the other two, so callers may set them in
// whatever order they like.
extern "C" void KessalMultiverseSetDetailDistance(uint64_t handle, float distance) {
    callExport<KessalExport::KessalMultiverseSetDetailDistance>(
        [&] { setDistance(handle, distance, &WorldViewSettings::detailDistance); }, handle, distance);
}

extern "C" void KessalMultiverseSetMaxOrbitDistance(uint64_t handle, float distance) {
    callExport<KessalExport::KessalMultiverseSetMaxOrbitDistance>(
        [&] { setDistance(handle, distance, &WorldViewSettings::maxOrbitDistance); }, handle, distance);
}

extern "C" void KessalMultiverseSetDrawDistance(uint64_t handle, float distance) {
    callExport<KessalExport::KessalMultiverseSetDrawDistance>(
        [&] { setDistance(handle, distance, &WorldViewSettings::drawDistance); }, handle, distance);
}

extern "C" void KessalMultiverseSetStreamMax(uint64_t handle, int32_t count) {
    callExport<KessalExport::KessalMultiverseSetStreamMax>(
        [&] {
            withEngine(handle, [&](const Held& held, EngineState& engine) {
                // Zero and negative counts are refused and the earlier maximum stays. There is no
                // upper bound other than that of int32_t.
                if (count > 0) {
                    engine.construct.settings.streamMax = count;
                } else {
                    setError(held, handle, "the stream maximum must be positive");
                }
            });
        },
        handle, count);
}

// Hidden background planets leave the orbit picture with the home planet alone.
extern "C" void KessalMultiverseSetBackgroundPlanetsVisible(uint64_t handle, int32_t visible) {
    callExport<KessalExport::KessalMultiverseSetBackgroundPlanetsVisible>(
        [&] {
            withEngine(handle, [&](const Held&, EngineState& engine) {
                // Every value other than 0 counts as visible, negative ones included.
                engine.construct.settings.backgroundPlanetsVisible = visible != 0;
            });
        },
        handle, visible);
}

// Nothing to rebuild: the background planets are drawn afresh every frame.
extern "C" int32_t KessalMultiverseRefreshBackground(uint64_t handle) {
    // The engine is not used, but the call still goes through readEngine, so the handle is looked
    // up as in the other exports; the body itself replies 0.
    return callExport<KessalExport::KessalMultiverseRefreshBackground>(
        [&] { return readEngine(handle, int32_t{-1}, [](const Held&, EngineState&) { return int32_t{0}; }); }, handle);
}

extern "C" void KessalMultiverseGetHomePlanet(uint64_t handle, int32_t* x, int32_t* y, int32_t* z) {
    // The coordinates are written inside the engine callback, so all three come from one
    // consistent state of the home cell.
    callExport<KessalExport::KessalMultiverseGetHomePlanet>(
        [&] { withEngine(handle, [&](const Held&, EngineState& engine) { writeCell(engine.world.home, x, y, z); }); },
        handle, x, y, z);
}

// Reports world.current, the cell the viewer is in, whereas KessalMultiverseGetHomePlanet reports
// world.home; the two can differ.
extern "C" void KessalMultiverseGetViewerCell(uint64_t handle, int32_t* x, int32_t* y, int32_t* z, int32_t* kind) {
    callExport<KessalExport::KessalMultiverseGetViewerCell>(
        [&] {
            withEngine(handle, [&](const Held&, EngineState& engine) {
                const Cell& cell = engine.world.current;
                writeCell(cell, x, y, z);
                // The kind is worked out from the coordinates at each call rather than stored, and
                // only when the caller asks for it. It describes the same cell as the coordinates
                // written just above.
                if (kind != nullptr) {
                    *kind = planetKind(cell.x, cell.y, cell.z);
                }
            });
        },
        handle, x, y, z, kind);
}
