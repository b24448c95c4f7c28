// Pointer, wheel and key input.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "standin/standin_fixture.h"
#include "support/standin_control.h"

namespace {

class StandinInput : public StandinTest {
protected:
    // The orbit after one tick, with the pointer resting at (30, 30) after the gesture.
    static FrameRead orbitAfter(const std::function<void(uint64_t)>& gesture) {
        // Each call starts its own engine, so one gesture cannot add to another and the frames can
        // be compared byte by byte.
        const uint64_t handle = runningEngine(96, 96);
        EXPECT_EQ(call<KessalExport::KessalLoadMultiverse>(handle), 0);
        gesture(handle);
        // The last move puts the cross at the same place whatever the gesture did. Without it,
        // frames would differ by the cross alone and say nothing about the camera.
        call<KessalExport::KessalPointerMove>(handle, 30.0, 30.0);
        call<KessalExport::KessalTick>(handle, 0.25);
        return readFrame(handle);
    }
};

// The colour of the pointer's cross. A pixel of another colour is taken to mean that the cross is
// not there.
const Pixel kWhite{255, 255, 255, 255};

TEST_F(StandinInput, CrosshairMarksTheLastPointerPosition) {
    const uint64_t handle = runningEngine(64, 48);
    call<KessalExport::KessalTick>(handle, 1.0 / 60);
    // Shows that this spot is not white by itself, which the check after the press relies on.
    EXPECT_NE(readFrame(handle).pixel(20, 12), kWhite);

    call<KessalExport::KessalPointerDown>(handle, 20.0, 12.0);
    call<KessalExport::KessalTick>(handle, 1.0 / 60);
    FrameRead frame = readFrame(handle);
    EXPECT_EQ(frame.pixel(20, 12), kWhite);
    // The arms of the cross reach at least two pixels to the side.
    EXPECT_EQ(frame.pixel(22, 12), kWhite);

    call<KessalExport::KessalPointerMove>(handle, 40.0, 30.0);
    // The release carries no position, so the cross has to stay where the last move put it.
    call<KessalExport::KessalPointerUp>(handle);
    call<KessalExport::KessalTick>(handle, 1.0 / 60);
    frame = readFrame(handle);
    EXPECT_EQ(frame.pixel(40, 30), kWhite);
    EXPECT_NE(frame.pixel(22, 12), kWhite);
}

TEST_F(StandinInput, DragAndScrollMoveTheOrbitCamera) {
    const FrameRead resting = orbitAfter([](uint64_t) {});
    // The comparisons below mean something only if equal input gives equal bytes, so that is
    // settled first.
    EXPECT_EQ(orbitAfter([](uint64_t) {}).bytes, resting.bytes) << "the same input renders the same frame";

    const std::vector<std::pair<const char*, std::function<void(uint64_t)>>> gestures = {
        {"drag",
         [](uint64_t h) {
             call<KessalExport::KessalPointerDown>(h, 10.0, 30.0);
             call<KessalExport::KessalPointerMove>(h, 30.0, 40.0);
             call<KessalExport::KessalPointerUp>(h);
         }},
        {"scroll in", [](uint64_t h) { call<KessalExport::KessalScroll>(h, 3.0); }},
        {"scroll out", [](uint64_t h) { call<KessalExport::KessalScroll>(h, -3.0); }},
    };
    for (const auto& [name, gesture] : gestures) {
        SCOPED_TRACE(name);
        EXPECT_NE(orbitAfter(gesture).bytes, resting.bytes);
    }
}

TEST_F(StandinInput, MovingWithoutPressingDoesNotTurnTheCamera) {
    const FrameRead resting = orbitAfter([](uint64_t) {});
    // The pointer travels far but is never pressed, and ends at (30, 30) like the resting run.
    const FrameRead hovered = orbitAfter([](uint64_t h) {
        call<KessalExport::KessalPointerMove>(h, 10.0, 30.0);
        call<KessalExport::KessalPointerMove>(h, 80.0, 70.0);
    });
    EXPECT_EQ(hovered.bytes, resting.bytes);
}

TEST_F(StandinInput, HeldKeysAreOneSetForAllEngines) {
    const uint64_t world = runningEngine();
    // This engine is created but not initialised, and its key presses count all the same.
    const uint64_t shared = createEngine();
    call<KessalExport::KessalKey>(world, "w", 1);
    call<KessalExport::KessalKey>(shared, "shift", 1);
    call<KessalExport::KessalKey>(shared, "w", 1);  // a repeat
    // "w" went down first and twice, yet it is listed once and after "shift": the list does not
    // follow the order of pressing.
    EXPECT_EQ(standin::stats()["held_keys"], nlohmann::json::array({"shift", "w"}));

    // One release from either engine ends the hold, however many presses came before.
    call<KessalExport::KessalKey>(shared, "w", 0);
    EXPECT_EQ(standin::stats()["held_keys"], nlohmann::json::array({"shift"}));
    call<KessalExport::KessalKey>(world, "shift", 0);
    // Releasing a key that is no longer held changes nothing.
    call<KessalExport::KessalKey>(world, "shift", 0);
    EXPECT_TRUE(standin::stats()["held_keys"].empty());
}

}  // namespace
