// The scene catalog, the physics scenes' bodies, the character creator, the power lab and the layer-event feed.

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "standin/standin_fixture.h"
#include "support/standin_control.h"

namespace {

// Drives the built-in scenes, the character creator, the power lab and the layer-event feed
// through their exports and checks them by counters, error texts and the pixels of frames read
// back. A test gets a running engine with its content loaded from loaded() or sceneEngine(), acts
// on it, and lets frameAfter() tick and read a picture. pixelsOf() and squaresOn() turn that
// picture into counts, so the tests need no stored images. Calls meant for one kind of content are
// also tried on an engine that holds another, where the refusal shows in that engine's last error.
class StandinScenes : public StandinTest {
protected:
    static uint64_t loaded(const std::function<int32_t(uint64_t)>& load, uint32_t width = 160, uint32_t height = 120) {
        const uint64_t handle = runningEngine(width, height);
        // EXPECT is used because ASSERT cannot be used in a function that returns a value. A
        // failed load is reported, and the handle still goes back to the test.
        EXPECT_EQ(load(handle), 0);
        return handle;
    }
    static uint64_t sceneEngine(int32_t scene) {
        return loaded([scene](uint64_t h) { return call<KessalExport::KessalLoadScene>(h, scene); });
    }
    static int32_t bodies(uint64_t handle) { return call<KessalExport::KessalGetBodyCount>(handle); }
    static int32_t events(uint64_t handle) { return call<KessalExport::KessalGetMorviEventCount>(handle); }
    static FrameRead frameAfter(uint64_t handle, double seconds) {
        // The tick comes before the read, so the picture shows the state after those seconds.
        call<KessalExport::KessalTick>(handle, seconds);
        return readFrame(handle);
    }
};

// Pixels of that colour, left and right of the frame's middle column.
struct Halves {
    int left = 0;
    int right = 0;
};

Halves pixelsOf(const FrameRead& frame, Pixel colour) {
    Halves halves;
    for (uint32_t y = 0; y < frame.height; ++y) {
        for (uint32_t x = 0; x < frame.width; ++x) {
            // All four channels must match exactly, so a blended shade of the colour is not
            // counted. In a frame 160 wide, columns 0 to 79 are left and 80 to 159 right.
            if (frame.pixel(x, y) == colour) {
                (x < frame.width / 2 ? halves.left : halves.right) += 1;
            }
        }
    }
    return halves;
}

// Squares drawn over a picture whose rows are each one colour apart from them (the column x = 1 shows it):
// a square's top-left pixel differs from its row and has neither neighbour above nor to the left.
int squaresOn(const FrameRead& frame) {
    // Each row is compared with its own pixel in column 1, so the background may change from row
    // to row. A square that covers column 1 would spoil the reference for its rows.
    const auto body = [&](uint32_t x, uint32_t y) { return frame.pixel(x, y) != frame.pixel(1, y); };
    int squares = 0;
    for (uint32_t y = 0; y < frame.height; ++y) {
        // Starting at 2 keeps x - 1 from going below the reference column.
        for (uint32_t x = 2; x < frame.width; ++x) {
            // For a 3 by 3 square at (10, 20) just that corner counts: (11, 20) has body to its
            // left and (10, 21) has body above. Squares that touch side by side at the same height
            // count as one, so the drawn bodies must stay apart.
            if (body(x, y) && !body(x - 1, y) && (y == 0 || !body(x, y - 1))) {
                ++squares;
            }
        }
    }
    return squares;
}

// The two marker colours are compared exactly, alpha included, so they must equal what the engine
// draws for the power rings and the feed's cells.
const Pixel kPowerRing{255, 150, 40, 255};
const Pixel kFeedDot{90, 230, 170, 255};

TEST_F(StandinScenes, CatalogListsTheTwentyNineBuiltInScenes) {
    // The count is compared with this starting value at the end, so a catalog text left unfreed
    // would show.
    const auto liveBefore = standin::stats()["live_owned_strings"];
    EXPECT_EQ(call<KessalExport::KessalGetSceneCount>(), 29);
    char* text = call<KessalExport::KessalGetSceneCatalogJSON>();
    ASSERT_NE(text, nullptr);
    const auto rows = nlohmann::json::parse(text);
    call<KessalExport::KessalAIFreeString>(text);

    ASSERT_TRUE(rows.is_array());
    ASSERT_EQ(rows.size(), 29u);
    // The index in a row starts at 1 and the array at 0, so scene 29 is rows[28]. The first three
    // are of kind "go", the rest "json".
    for (int index = 1; index <= 29; ++index) {
        SCOPED_TRACE(index);
        const auto& row = rows[static_cast<std::size_t>(index - 1)];
        EXPECT_EQ(row["index"], index);
        EXPECT_TRUE(row["title"].is_string());
        EXPECT_EQ(row["kind"], index <= 3 ? "go" : "json");
    }
    EXPECT_EQ(rows[0]["title"], "Planet Stress (Go)");
    EXPECT_EQ(rows[3]["title"], "Planet (JSON radial)");
    EXPECT_EQ(rows[28]["title"], "Human with AI");
    EXPECT_EQ(standin::stats()["live_owned_strings"], liveBefore) << "every owned reply was freed";
}

TEST_F(StandinScenes, DropsAddBatchesOfEightAndDespawnRemovesTheLast) {
    // Scene 5 brings 13 bodies of its own. Two drops of eight make 13 + 16 = 29, and each removal
    // takes a whole batch: 21, then 13. The squares in the picture must agree with the body count
    // at each stage.
    const uint64_t handle = sceneEngine(5);
    EXPECT_EQ(bodies(handle), 13);
    EXPECT_EQ(squaresOn(frameAfter(handle, 0.1)), 13);

    call<KessalExport::KessalDropBatch>(handle);
    call<KessalExport::KessalDropBatch>(handle);
    EXPECT_EQ(bodies(handle), 29);
    EXPECT_EQ(squaresOn(frameAfter(handle, 0.1)), 29);

    call<KessalExport::KessalDespawnLast>(handle);
    EXPECT_EQ(bodies(handle), 21);
    EXPECT_EQ(squaresOn(frameAfter(handle, 0.1)), 21);

    // This one removes the first batch and brings the count from 21 to 13. The next finds no batch
    // and sets the error.
    call<KessalExport::KessalDespawnLast>(handle);
    call<KessalExport::KessalDespawnLast>(handle);  // nothing dropped is left: the scene's own bodies stay
    EXPECT_EQ(bodies(handle), 13);
    EXPECT_EQ(lastError(handle), "no dropped bodies to remove");

    // The new batch is there to be lost: loading the same scene again must not carry it over.
    call<KessalExport::KessalDropBatch>(handle);
    ASSERT_EQ(call<KessalExport::KessalLoadScene>(handle, 5), 0);
    EXPECT_EQ(bodies(handle), 13) << "a load starts the scene afresh";
}

TEST_F(StandinScenes, DropsNeedAPhysicsScene) {
    const uint64_t handle = loaded([](uint64_t h) { return call<KessalExport::KessalLoadCharacterCreator>(h); });
    // The test has no status to check for a drop, so the refusal is seen in the last error and in
    // a body count that stays at 1.
    call<KessalExport::KessalDropBatch>(handle);
    EXPECT_EQ(lastError(handle), "no physics scene loaded");
    EXPECT_EQ(bodies(handle), 1);
}

// One setting to try, with the status and error expected from an engine that has the creator
// loaded. The setter takes the handle as its argument, so the same case can run on a second
// engine.
struct CreatorCase {
    const char* name;
    std::function<int32_t(uint64_t)> set;
    int32_t status;
    const char* error;
};

TEST_F(StandinScenes, CreatorTakesKnownPartsAndOptionsInRange) {
    const auto colour = [](const char* key, double r, double g, double b) {
        // Captures by value, because the parameters are gone by the time the case runs. The key is
        // kept as a pointer, which is fine for the string literals passed here.
        return [=](uint64_t h) { return call<KessalExport::KessalSetCreatorColor>(h, key, r, g, b); };
    };
    const auto option = [](const char* key, int32_t value) {
        return [=](uint64_t h) { return call<KessalExport::KessalSetCreatorInt>(h, key, value); };
    };
    // NaN compares false with everything, so a test of the form "below 0 or above 1" would let it
    // through. It has a case of its own for that reason.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<CreatorCase> cases = {
        {"body", colour("body", 0.2, 0.4, 0.6), 0, ""},
        {"every part at the channel ends", colour("pedestal", 0.0, 1.0, 0.0), 0, ""},
        {"bg", colour("bg", 1.0, 1.0, 1.0), 0, ""},
        {"eye", colour("eye", 0.5, 0.5, 0.5), 0, ""},
        {"unknown part", colour("hair", 0.5, 0.5, 0.5), -1, "unknown colour part \"hair\""},
        {"channel above 1", colour("body", 1.2, 0.0, 0.0), -1, "colour channels go from 0 to 1"},
        {"channel below 0", colour("eye", 0.0, -0.1, 0.0), -1, "colour channels go from 0 to 1"},
        {"channel not a number", colour("bg", 0.0, 0.0, nan), -1, "colour channels go from 0 to 1"},
        {"eye style 0", option("eye_style", 0), 0, ""},
        {"eye style 2", option("eye_style", 2), 0, ""},
        {"eye style 3", option("eye_style", 3), -1, "eye_style goes from 0 to 2"},
        {"eye style -1", option("eye_style", -1), -1, "eye_style goes from 0 to 2"},
        {"scale 70", option("scale", 70), 0, ""},
        {"scale 140", option("scale", 140), 0, ""},
        {"scale 69", option("scale", 69), -1, "scale goes from 70 to 140"},
        {"scale 141", option("scale", 141), -1, "scale goes from 70 to 140"},
        {"unknown option", option("body_style", 1), -1, "unknown option \"body_style\""},
    };
    const uint64_t creator = loaded([](uint64_t h) { return call<KessalExport::KessalLoadCharacterCreator>(h); });
    // No creator is loaded here, so each case must fail with the same error, even one whose value
    // is bad too: the missing creator is reported before the value.
    const uint64_t scene = sceneEngine(4);
    for (const CreatorCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, an accepted case, which expects an empty error, would still see the text
        // left by a refused case before it.
        ASSERT_EQ(call<KessalExport::KessalLoadCharacterCreator>(creator), 0);  // clears the error slot
        EXPECT_EQ(c.set(creator), c.status);
        EXPECT_EQ(lastError(creator), c.error);
        EXPECT_EQ(c.set(scene), -1);
        EXPECT_EQ(lastError(scene), "character creator not loaded");
    }
}

TEST_F(StandinScenes, CreatorPictureShowsTheLook) {
    const uint64_t handle = loaded([](uint64_t h) { return call<KessalExport::KessalLoadCharacterCreator>(h); });
    ASSERT_EQ(call<KessalExport::KessalSetCreatorColor>(handle, "bg", 1.0, 0.0, 0.0), 0);
    ASSERT_EQ(call<KessalExport::KessalSetCreatorColor>(handle, "body", 0.0, 0.0, 1.0), 0);
    const FrameRead frame = frameAfter(handle, 1.0 / 60);
    EXPECT_EQ(frame.pixel(5, 0), (Pixel{255, 0, 0, 255})) << "the top band is the bg colour";
    EXPECT_EQ(frame.pixel(80, 66), (Pixel{0, 0, 255, 255})) << "the body disc fills the middle";

    // A larger scale reaches further out.
    const Pixel edge = frame.pixel(80 + 24, 66);
    ASSERT_EQ(call<KessalExport::KessalSetCreatorInt>(handle, "scale", 140), 0);
    EXPECT_NE(edge, (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(frameAfter(handle, 1.0 / 60).pixel(80 + 24, 66), (Pixel{0, 0, 255, 255}));
}

TEST_F(StandinScenes, PowerLabFiresRingsAtTheirBearing) {
    const uint64_t handle = loaded([](uint64_t h) { return call<KessalExport::KessalLoadEmojiPowerLab>(h); });
    // No pixel has the ring colour before a shot, so those counted later come from the shot.
    const Halves idle = pixelsOf(frameAfter(handle, 0.1), kPowerRing);
    EXPECT_EQ(idle.left + idle.right, 0);

    // A quarter turn in radians. With this bearing the ring pixels must lie in the right half
    // alone.
    const float east = static_cast<float>(1.5707963267948966);
    EXPECT_EQ(call<KessalExport::KessalEmojiPowerLabFireGenes>(handle, 1, 2, 3, 4, 5, 6, 40.0f, 10.0f, east), 0);
    const Halves fired = pixelsOf(frameAfter(handle, 2.0), kPowerRing);
    EXPECT_GT(fired.right, 0);
    EXPECT_EQ(fired.left, 0);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(call<KessalExport::KessalEmojiPowerLabFireGenes>(handle, 1, 2, 3, 4, 5, 6, nan, 10.0f, east), -1);
    EXPECT_EQ(lastError(handle), "power needs a finite magnitude, radius and bearing");

    const uint64_t world = loaded([](uint64_t h) { return call<KessalExport::KessalLoadMultiverse>(h); });
    EXPECT_EQ(call<KessalExport::KessalEmojiPowerLabFireGenes>(world, 1, 2, 3, 4, 5, 6, 40.0f, 10.0f, east), -1);
    EXPECT_EQ(lastError(world), "power lab not loaded");
}

TEST_F(StandinScenes, FeedCountsLayerEventLinesAndTheirDistinctCells) {
    // Both numbers are running totals, so an ignored line repeats those of the line before it. A
    // cell is told apart by z, y, x and l: the third line changes l from 3 to 4 and makes the
    // second cell. Missing coordinates count as 0, and so does null, so the fifth line is a fifth
    // event in the cell of the fourth. A wrong or missing v, a fraction or a string as coordinate,
    // and anything but an object add nothing. Blanks and a line end around the object do no harm.
    struct LineCase {
        const char* line;
        int32_t events;
        int32_t cells;
    };
    // Counts after each line, in order.
    const std::vector<LineCase> lines = {
        {R"({"v":"morvi1","seq":1,"z":0,"y":1,"x":2,"l":3,"layer":"Dense"})", 1, 1},
        {R"({"v":"morvi1","seq":2,"z":0,"y":1,"x":2,"l":3})", 2, 1},
        {R"({"v":"morvi1","seq":3,"z":0,"y":1,"x":2,"l":4})", 3, 2},
        {R"({"v":"morvi1"})", 4, 3},
        {R"({"v":"morvi1","z":null,"y":0,"x":0,"l":0})", 5, 3},
        {R"({"v":"morvi2","z":5})", 5, 3},
        {R"({"z":6})", 5, 3},
        {R"({"v":null,"z":6})", 5, 3},
        {R"({"v":"morvi1","z":1.5})", 5, 3},
        {R"({"v":"morvi1","x":"2"})", 5, 3},
        {R"(["morvi1"])", 5, 3},
        {"not json at all", 5, 3},
        {"", 5, 3},
        {"  {\"v\":\"morvi1\",\"z\":-2}\r\n", 6, 4},
    };
    const uint64_t handle = loaded([](uint64_t h) { return call<KessalExport::KessalLoadMorviFeed>(h); });
    EXPECT_EQ(events(handle), 0);
    // One engine takes the lines in table order, so moving or removing a row changes the numbers
    // expected after it.
    for (const LineCase& c : lines) {
        SCOPED_TRACE(c.line);
        call<KessalExport::KessalMorviIngestLine>(handle, c.line);
        EXPECT_EQ(events(handle), c.events);
        // In the feed the body count is the number of distinct cells.
        EXPECT_EQ(bodies(handle), c.cells);
    }

    const uint64_t scene = sceneEngine(3);
    call<KessalExport::KessalMorviIngestLine>(scene, lines[0].line);
    EXPECT_EQ(events(scene), 0);
    EXPECT_EQ(lastError(scene), "layer-event feed not loaded");
}

TEST_F(StandinScenes, FeedFitBringsEveryCellIntoViewAndZoomSteps) {
    const uint64_t handle = loaded([](uint64_t h) { return call<KessalExport::KessalLoadMorviFeed>(h); });
    // The two cells lie on opposite sides of x = 0 and at very different distances, so the first
    // view shows the near one alone and a fitted view must widen to show both.
    call<KessalExport::KessalMorviIngestLine>(handle, R"({"v":"morvi1","x":5})");
    call<KessalExport::KessalMorviIngestLine>(handle, R"({"v":"morvi1","x":-200})");
    const Halves unfitted = pixelsOf(frameAfter(handle, 0.1), kFeedDot);
    EXPECT_EQ(unfitted.left, 0) << "the far cell lies outside the first view";
    EXPECT_GT(unfitted.right, 0);

    call<KessalExport::KessalMorviFitView>(handle);
    const Halves fitted = pixelsOf(frameAfter(handle, 0.1), kFeedDot);
    EXPECT_GT(fitted.left, 0);
    EXPECT_GT(fitted.right, 0);

    // Direction 1 zooms in and 0 zooms out. Four steps push both cells out of the picture, and the
    // same number back must bring both in again.
    for (int step = 0; step < 4; ++step) {
        call<KessalExport::KessalMorviStepZoom>(handle, 1);
    }
    const Halves zoomedIn = pixelsOf(frameAfter(handle, 0.1), kFeedDot);
    EXPECT_EQ(zoomedIn.left + zoomedIn.right, 0) << "zoomed in on the middle, between the two cells";

    for (int step = 0; step < 4; ++step) {
        call<KessalExport::KessalMorviStepZoom>(handle, 0);
    }
    // Asks for both dots to be visible, not for the same pixel counts as in the fitted picture.
    const Halves back = pixelsOf(frameAfter(handle, 0.1), kFeedDot);
    EXPECT_GT(back.left, 0);
    EXPECT_GT(back.right, 0);
}

}  // namespace
