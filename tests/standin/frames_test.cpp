// Ticking and reading frames back.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "standin/standin_fixture.h"

namespace {

class StandinFrames : public StandinTest {};

TEST_F(StandinFrames, NoFrameBeforeTheFirstTick) {
    const uint64_t handle = runningEngine(64, 48);
    EXPECT_EQ(call<KessalExport::KessalFrameWidth>(handle), 0u);
    EXPECT_EQ(call<KessalExport::KessalFrameHeight>(handle), 0u);
    // The buffer has exactly the 64 * 48 * 4 = 12288 bytes that a frame of this engine needs, so
    // the 0 comes from the missing frame and not from a wrong size.
    std::vector<uint8_t> buffer(64 * 48 * 4);
    EXPECT_EQ(call<KessalExport::KessalReadFrame>(handle, buffer.data(), static_cast<int32_t>(buffer.size())), 0);
}

TEST_F(StandinFrames, ReadCopiesTheWholeFrameAtItsSize) {
    // The sizes include a single pixel, where the first and the last pixel are the same one, and a
    // frame far wider than it is high. The largest takes 2048 * 2048 * 4 = 16777216 bytes, which
    // still fits the int32_t byte count.
    const std::vector<std::pair<uint32_t, uint32_t>> sizes = {{64, 48}, {1, 1}, {2048, 2048}, {2048, 64}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const uint64_t handle = runningEngine(width, height);
        ASSERT_EQ(call<KessalExport::KessalLoadMultiverse>(handle), 0);
        call<KessalExport::KessalTick>(handle, 1.0 / 60);
        const FrameRead frame = readFrame(handle);
        EXPECT_EQ(frame.width, width);
        EXPECT_EQ(frame.height, height);
        EXPECT_EQ(frame.written, static_cast<int32_t>(width * height * 4));
        // Red is the frame count, 1 after the first tick. Green is the scene index cut to eight
        // bits: the multiverse reports index -3, and 256 - 3 = 253.
        EXPECT_EQ(frame.pixel(0, 0), (Pixel{1, 253, 0, 255}));
        // Only the alpha is checked here, because the colour of the last pixel depends on the
        // picture.
        EXPECT_EQ(frame.pixel(width - 1, height - 1)[3], 255);
        // The next turn starts another engine, and two running at once would count as a GPU
        // conflict, so this one ends first.
        call<KessalExport::KessalShutdown>(handle);
    }
}

TEST_F(StandinFrames, ReadOfAnotherSizeCopiesNothing) {
    const uint64_t handle = runningEngine(64, 48);
    call<KessalExport::KessalTick>(handle, 1.0 / 60);
    const int32_t whole = 64 * 48 * 4;
    // None of these sizes equals 12288. They include one byte and one whole pixel too few, one
    // byte too many, double the size and a negative one, so a read must match exactly and a larger
    // buffer is refused as well.
    for (const int32_t size : {0, 1, whole - 1, whole - 4, whole + 1, whole * 2, -whole}) {
        SCOPED_TRACE(size);
        // Twice the frame, so even the largest size passed stays inside the buffer. The 0xAB fill
        // makes a stray write visible.
        std::vector<uint8_t> buffer(static_cast<std::size_t>(whole * 2), 0xAB);
        EXPECT_EQ(call<KessalExport::KessalReadFrame>(handle, buffer.data(), size), 0);
        EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](uint8_t byte) { return byte == 0xAB; }));
    }
    // The size is right this time, so the null pointer alone accounts for the 0.
    EXPECT_EQ(call<KessalExport::KessalReadFrame>(handle, nullptr, whole), 0);
}

// One way to fill an engine, with the green value that pixel (0, 0) must then show. It is the low
// byte of the scene index, so 7 stays 7 and the character creator's -10 becomes 246.
struct SceneCase {
    const char* name;
    std::function<int32_t(uint64_t)> load;
    uint8_t sceneByte;
};

// The list is built on the first call and kept until the program ends, so the returned reference
// stays valid. The entry that loads nothing returns 0 so that it passes the same status check as
// the real loads.
const std::vector<SceneCase>& sceneCases() {
    static const std::vector<SceneCase> cases = {
        {"nothing loaded", [](uint64_t) { return 0; }, 0},
        {"multiverse", [](uint64_t h) { return call<KessalExport::KessalLoadMultiverse>(h); }, 253},
        {"scene 7", [](uint64_t h) { return call<KessalExport::KessalLoadScene>(h, 7); }, 7},
        {"character creator", [](uint64_t h) { return call<KessalExport::KessalLoadCharacterCreator>(h); }, 246},
        {"layer-event feed", [](uint64_t h) { return call<KessalExport::KessalLoadMorviFeed>(h); }, 245},
        {"power lab", [](uint64_t h) { return call<KessalExport::KessalLoadEmojiPowerLab>(h); }, 244},
    };
    return cases;
}

TEST_F(StandinFrames, PixelZeroCountsFramesAndNamesTheScene) {
    for (const SceneCase& scene : sceneCases()) {
        SCOPED_TRACE(scene.name);
        const uint64_t handle = runningEngine(32, 32);
        ASSERT_EQ(scene.load(handle), 0);
        // Each tick makes one frame, so red reads 1, 2 and 3 while green and the rest stay the
        // same.
        for (uint8_t frame = 1; frame <= 3; ++frame) {
            call<KessalExport::KessalTick>(handle, 1.0 / 60);
            EXPECT_EQ(readFrame(handle).pixel(0, 0), (Pixel{frame, scene.sceneByte, 0, 255}));
        }
        call<KessalExport::KessalShutdown>(handle);
    }
}

TEST_F(StandinFrames, PictureMovesAsSimTimeAdvances) {
    for (const SceneCase& scene : sceneCases()) {
        // A green value of 0 marks the entry without a scene, which has no picture that must move.
        if (scene.sceneByte == 0) {
            continue;
        }
        SCOPED_TRACE(scene.name);
        const uint64_t handle = runningEngine(128, 96);
        ASSERT_EQ(scene.load(handle), 0);
        // Both ticks pass 0.4 s and nothing else happens between the reads, so a difference past
        // pixel 0 comes from the time that went by.
        call<KessalExport::KessalTick>(handle, 0.4);
        const FrameRead before = readFrame(handle);
        call<KessalExport::KessalTick>(handle, 0.4);
        const FrameRead after = readFrame(handle);
        // Pixel 0 changes anyway; the picture itself must move.
        EXPECT_FALSE(std::equal(before.bytes.begin() + 4, before.bytes.end(), after.bytes.begin() + 4));
        call<KessalExport::KessalShutdown>(handle);
    }
}

// A picture drawn over the one before (the planets spinning on, the pointer's cross gone elsewhere) leaves nothing
// of it behind: it is the picture a frame drawn afresh at that size shows in the same state.
TEST_F(StandinFrames, EachFrameShowsOnlyItsOwnPicture) {
    for (const SceneCase& scene : sceneCases()) {
        SCOPED_TRACE(scene.name);
        // Runs one engine through two frames. The first has the given size and pointer position,
        // the second is 128x90 with the pointer at (90, 70). Scene, tick count and time passed in
        // do not depend on the arguments, so the second frames of two runs must be equal.
        const auto run = [&](uint32_t firstWidth, uint32_t firstHeight, double firstX, double firstY) {
            const uint64_t handle = runningEngine(firstWidth, firstHeight);
            // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
            // returns void, and this lambda returns the frames.
            EXPECT_EQ(scene.load(handle), 0);
            call<KessalExport::KessalConstructSetAutoOrbit>(handle, 1);
            call<KessalExport::KessalPointerMove>(handle, firstX, firstY);
            call<KessalExport::KessalTick>(handle, 0.4);
            const FrameRead first = readFrame(handle);
            // For a run that began at 128x90 this asks for the size it already has, so its second
            // frame follows one of the same size.
            call<KessalExport::KessalResize>(handle, 128u, 90u);
            call<KessalExport::KessalPointerMove>(handle, 90.0, 70.0);
            call<KessalExport::KessalTick>(handle, 0.4);
            const FrameRead second = readFrame(handle);
            call<KessalExport::KessalShutdown>(handle);
            return std::make_pair(first, second);
        };
        // Drawn over the first frame at the same size, and drawn afresh after a first frame of another size.
        const auto [first, over] = run(128, 90, 12.0, 10.0);
        // Here the pointer is at (90, 70) from the start, so no cross was drawn at (12, 10) in
        // this run.
        const FrameRead afresh = run(100, 80, 90.0, 70.0).second;
        ASSERT_EQ(over.bytes.size(), afresh.bytes.size());
        EXPECT_TRUE(over.bytes == afresh.bytes);
        // The picture has to change between the two frames, or the equality above would also hold
        // for a drawing that never moves. The first four bytes are skipped because the frame count
        // in pixel 0 differs anyway.
        EXPECT_FALSE(std::equal(first.bytes.begin() + 4, first.bytes.end(), over.bytes.begin() + 4));
    }
}

TEST_F(StandinFrames, ResizeTakesEffectWithTheNextFrame) {
    const uint64_t handle = runningEngine(64, 48);
    call<KessalExport::KessalTick>(handle, 1.0 / 60);
    // The resize falls between two ticks, and the frame read afterwards comes from the second one.
    // It has the new size, 80 * 40 * 4 = 12800 bytes.
    call<KessalExport::KessalResize>(handle, 80u, 40u);
    call<KessalExport::KessalTick>(handle, 1.0 / 60);
    const FrameRead frame = readFrame(handle);
    EXPECT_EQ(frame.width, 80u);
    EXPECT_EQ(frame.height, 40u);
    EXPECT_EQ(frame.written, 80 * 40 * 4);
}

TEST_F(StandinFrames, FrameFaultsCanBeForced) {
    const uint64_t handle = runningEngine(64, 48);
    call<KessalExport::KessalTick>(handle, 1.0 / 60);
    const int32_t whole = 64 * 48 * 4;
    std::vector<uint8_t> buffer(static_cast<std::size_t>(whole));

    ASSERT_EQ(control(R"({"frame": "zero"})"), 0);
    call<KessalExport::KessalTick>(handle, 1.0 / 60);
    EXPECT_EQ(call<KessalExport::KessalFrameWidth>(handle), 0u);
    EXPECT_EQ(call<KessalExport::KessalFrameHeight>(handle), 0u);
    EXPECT_EQ(call<KessalExport::KessalReadFrame>(handle, buffer.data(), whole), 0);

    // No tick follows this switch or the next one: the new mode already shows in the size and the
    // read that come right after it.
    ASSERT_EQ(control(R"({"frame": "short"})"), 0);
    EXPECT_EQ(call<KessalExport::KessalFrameWidth>(handle), 64u);
    const int32_t written = call<KessalExport::KessalReadFrame>(handle, buffer.data(), whole);
    EXPECT_GT(written, 0);
    // How much a short read copies is left open; it only has to lie strictly between 0 and 12288.
    EXPECT_LT(written, whole);

    ASSERT_EQ(control(R"({"frame": "normal"})"), 0);
    EXPECT_EQ(call<KessalExport::KessalReadFrame>(handle, buffer.data(), whole), whole);
}

TEST_F(StandinFrames, FpsAveragesTheTickRate) {
    const uint64_t handle = runningEngine();
    EXPECT_EQ(call<KessalExport::KessalGetFPS>(handle), 0.0);
    for (const double seconds : {0.02, 0.04, 0.02, 0.04}) {
        call<KessalExport::KessalTick>(handle, seconds);
    }
    // The mean is taken over the rates of the single ticks: 50, 25, 50 and 25 give 150 / 4 = 37.5.
    // Dividing 4 ticks by their 0.12 s would give about 33.3 and fail.
    EXPECT_NEAR(call<KessalExport::KessalGetFPS>(handle), 37.5, 1e-9);
}

}  // namespace
