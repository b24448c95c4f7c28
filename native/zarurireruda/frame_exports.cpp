// Ticking, frames and input.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "zarurireruda/call_entry.h"
#include "zarurireruda/engines.h"
#include "zarurireruda/last_error.h"
#include "zarurireruda/overrides.h"
#include "zarurireruda/renderer.h"
#include "zarurireruda/scene_play.h"
#include "zarurireruda/standin_api.h"
#include "zarurireruda/state_lock.h"
#include "zarurireruda/surface_play.h"

using namespace zarurireruda;

namespace {

// A drag of 100 pixels turns the camera by 1 radian.
constexpr double kDragRadiansPerPixel = 0.01;
// In radians, about 69 degrees either way, so the camera stops short of looking straight up or
// down.
constexpr double kMaxPitch = 1.2;
// Used as an exponent: one scroll unit scales the zoom by e^0.1, about 1.105.
constexpr double kZoomPerScrollUnit = 0.1;
constexpr double kMinZoom = 0.25;
constexpr double kMaxZoom = 4.0;

// The member pointer lets the width and height exports share one path. The size is that of the
// last rendered frame, not the one asked for in engine.width and engine.height, so it matches the
// pixels that readFrame copies. It is 0 before the first render, for an unknown handle and under
// the Zero override.
uint32_t frameSide(uint64_t handle, uint32_t Frame::*side) {
    return readEngine(handle, uint32_t{0}, [side](const Held& held, EngineState& engine) {
        return overrides(held).frame == FrameFault::Zero ? uint32_t{0} : engine.frame.*side;
    });
}

// Copies the last frame and returns the bytes written, or 0 after setting an error. The buffer
// must match the frame exactly: at four bytes per RGBA pixel, a 640 × 480 frame needs 1228800
// bytes.
int32_t readFrame(uint64_t handle, uint8_t* buffer, int32_t bufferSize) {
    return readEngine(handle, int32_t{0}, [&](const Held& held, EngineState& engine) -> int32_t {
        const FrameFault fault = overrides(held).frame;
        if (engine.frame.pixels.empty() || fault == FrameFault::Zero) {
            // The handle serves directly as the error slot, because a live engine's handle has
            // been issued.
            setError(held, handle, "no frame yet");
            return 0;
        }
        // The sign is tested before the cast, which would turn -1 into a huge unsigned size.
        if (buffer == nullptr || bufferSize < 0 || static_cast<std::size_t>(bufferSize) != engine.frame.pixels.size()) {
            setError(held, handle, "frame buffer size mismatch");
            return 0;
        }
        // The Short override copies only the first half and sets no error: with a 1000-byte
        // buffer, 500 bytes are written and 500 is returned.
        const int32_t written = fault == FrameFault::Short ? bufferSize / 2 : bufferSize;
        std::memcpy(buffer, engine.frame.pixels.data(), static_cast<std::size_t>(written));
        return written;
    });
}

// Advances one engine by a step and renders it. A zero, negative or non-finite step adds nothing
// to the simulated time or the FPS average, but the frame is still counted and drawn.
void tick(uint64_t handle, double seconds) {
    withEngine(handle, [&](const Held& held, EngineState& engine) {
        if (engine.initState != kInitRunning) {
            setError(held, handle, "engine not initialised");
            return;
        }
        if (std::isfinite(seconds) && seconds > 0.0) {
            engine.simTime += seconds;
            engine.fps.addTick(seconds);
        }
        ++engine.frameCounter;
        // Receives the step unfiltered, including the values skipped above, and runs before the
        // frame is rendered.
        advanceSurface(held, handle, engine, seconds);
        renderFrame(engine);
    });
}

// Turns the camera by the distance from the last stored position: dragging x from 100 to 150 adds
// 0.5 to the yaw. Pitch is clamped, while yaw may grow without limit.
void movePointer(EngineState& engine, double x, double y) {
    if (engine.pointer.down && engine.pointer.x) {
        engine.camera.yaw += (x - *engine.pointer.x) * kDragRadiansPerPixel;
        engine.camera.pitch =
            std::clamp(engine.camera.pitch + (y - engine.pointer.y) * kDragRadiansPerPixel, -kMaxPitch, kMaxPitch);
    }
    // Stored after the camera has used the old position, and also while the pointer is up.
    engine.pointer.x = x;
    engine.pointer.y = y;
}

// Callers drop non-finite coordinates, because a NaN added to yaw or pitch would stay there;
// std::clamp does not remove it.
bool finite(double x, double y) {
    return std::isfinite(x) && std::isfinite(y);
}

}  // namespace

extern "C" void KessalTick(uint64_t handle, double seconds) {
    callExport<KessalExport::KessalTick>([&] { tick(handle, seconds); }, handle, seconds);
}

extern "C" uint32_t KessalFrameWidth(uint64_t handle) {
    return callExport<KessalExport::KessalFrameWidth>([&] { return frameSide(handle, &Frame::width); }, handle);
}

extern "C" uint32_t KessalFrameHeight(uint64_t handle) {
    return callExport<KessalExport::KessalFrameHeight>([&] { return frameSide(handle, &Frame::height); }, handle);
}

extern "C" int32_t KessalReadFrame(uint64_t handle, uint8_t* buffer, int32_t bufferSize) {
    return callExport<KessalExport::KessalReadFrame>([&] { return readFrame(handle, buffer, bufferSize); }, handle,
                                                     buffer, bufferSize);
}

// The next tick renders at the new size.
extern "C" void KessalResize(uint64_t handle, uint32_t width, uint32_t height) {
    callExport<KessalExport::KessalResize>(
        [&] {
            withEngine(handle, [&](const Held&, EngineState& engine) {
                // Only the request is stored. The current frame keeps its pixels and size, so
                // until the next render KessalReadFrame still expects a buffer of the old size.
                engine.width = width;
                engine.height = height;
            });
        },
        handle, width, height);
}

// The rate comes from the steps passed to KessalTick, not from a clock. It is 0 before the first
// positive finite step and for an unknown handle.
extern "C" double KessalGetFPS(uint64_t handle) {
    return callExport<KessalExport::KessalGetFPS>(
        [&] { return readEngine(handle, 0.0, [](const Held&, EngineState& engine) { return engine.fps.fps(); }); },
        handle);
}

extern "C" int32_t KessalGetBodyCount(uint64_t handle) {
    return callExport<KessalExport::KessalGetBodyCount>(
        [&] {
            return readEngine(handle, int32_t{0}, [](const Held&, EngineState& engine) { return bodyCount(engine); });
        },
        handle);
}

// The layer-event lines that KessalMorviIngestLine took as events.
extern "C" int32_t KessalGetMorviEventCount(uint64_t handle) {
    return callExport<KessalExport::KessalGetMorviEventCount>(
        [&] {
            return readEngine(handle, int32_t{0},
                              [](const Held&, EngineState& engine) { return engine.scenes.feed.events; });
        },
        handle);
}

// Storing the press position makes the drag start here; otherwise the first move would turn the
// camera by the distance from an older position. A press with a non-finite coordinate is ignored
// entirely.
extern "C" void KessalPointerDown(uint64_t handle, double x, double y) {
    callExport<KessalExport::KessalPointerDown>(
        [&] {
            withEngine(handle, [&](const Held&, EngineState& engine) {
                if (finite(x, y)) {
                    engine.pointer.down = true;
                    engine.pointer.x = x;
                    engine.pointer.y = y;
                }
            });
        },
        handle, x, y);
}

// While the pointer is down, dragging turns the camera.
extern "C" void KessalPointerMove(uint64_t handle, double x, double y) {
    callExport<KessalExport::KessalPointerMove>(
        [&] {
            withEngine(handle, [&](const Held&, EngineState& engine) {
                if (finite(x, y)) {
                    movePointer(engine, x, y);
                }
            });
        },
        handle, x, y);
}

// The last position is kept; only the down flag decides whether later moves turn the camera.
extern "C" void KessalPointerUp(uint64_t handle) {
    callExport<KessalExport::KessalPointerUp>(
        [&] { withEngine(handle, [](const Held&, EngineState& engine) { engine.pointer.down = false; }); }, handle);
}

// Positive deltas zoom in.
extern "C" void KessalScroll(uint64_t handle, double delta) {
    callExport<KessalExport::KessalScroll>(
        [&] {
            withEngine(handle, [&](const Held&, EngineState& engine) {
                if (std::isfinite(delta)) {
                    // The exponential makes opposite scrolls cancel: +5 and then -5 scale by about
                    // 1.649 and 0.607, back to the start unless a limit was hit. From zoom 1, a
                    // delta of 14 would give about 4.06 and is held at 4. An overflow to infinity
                    // also ends at the maximum.
                    engine.camera.zoom =
                        std::clamp(engine.camera.zoom * std::exp(delta * kZoomPerScrollUnit), kMinZoom, kMaxZoom);
                }
            });
        },
        handle, delta);
}

// One set of held keys for the whole process, whichever engine the key was sent on.
extern "C" void KessalKey(uint64_t handle, const char* name, int32_t down) {
    callExport<KessalExport::KessalKey>(
        [&] {
            // The engine only has to exist; its state is not touched. A key pressed through one
            // handle can therefore be released through another.
            withEngine(handle, [&](const Held& held, EngineState&) {
                // Checked first because a std::string cannot be built from a null pointer.
                if (name == nullptr) {
                    setError(held, handle, "no key name");
                } else if (down != 0) {
                    // Repeated presses keep a single entry, so one release clears the key however
                    // often it was pressed.
                    heldKeys(held).insert(name);
                } else {
                    heldKeys(held).erase(name);
                }
            });
        },
        handle, name, down);
}
