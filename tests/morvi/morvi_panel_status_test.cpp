/*
 * Checks what the panel shows for a given receiver state: status line, canvas placeholder, console
 * header, bind and listen texts, the layout hold and the scrub slider. The run tests push JSON
 * lines through ingestLine and read state() straight after, since folding happens inside the call
 * and needs no event loop. The layout tests pass a MorviLayoutHold from one morviFoldLayout call
 * to the next, so the order of ingest and fold decides what shown() returns.
 */
#include "morvi/morvi_panel_status.h"

#include <gtest/gtest.h>

#include "morvi/morvi_receiver.h"
#include "morvi/morvi_scrub_range.h"
#include "morvi_test_lines.h"

namespace {

// Fields without outer braces, spliced into a layer line as extra members. The status text is
// expected to shorten MultiHeadAttention to MHA and to call the remote branch regional.
const std::string kBranches =
    R"("combine":"add","branches":[{"type":"Dense","slot":0},{"type":"MultiHeadAttention","slot":1,"remote":true}])";

// The status line and the canvas placeholder after feeding the lines to a fresh receiver.
TEST(MorviPanelStatusTest, StatusLineAndPlaceholderFollowTheRun) {
    // Packets are accepted lines: "{}" and "x" leave the status as if nothing had come, while a
    // sweep counts, so a sweep and two layers give 3 pkts. Dense layers 0 to 2 complete a run; so
    // does a lone Parallel layer at 0.
    const struct {
        const char* name;
        std::vector<std::string> lines;
        std::string status;
        std::string placeholder;
    } cases[] = {
        {"no sender yet", {}, "listening — waiting for Brannix morvi1…", "waiting for morvi1 JSON…"},
        {"only invalid lines", {"{}", "x"}, "listening — waiting for Brannix morvi1…", "waiting for morvi1 JSON…"},
        {"a labelled sweep",
         {R"({"v":"morvi1","phase":"sweep","label":"mixer"})"},
         "mixer (loading…) · 1 pkts",
         "mixer\nloading topology…"},
        {"a labelled run loading",
         {R"({"v":"morvi1","phase":"sweep","label":"mixer"})", morviLayerLine(0, "Dense"), morviLayerLine(1, "Dense")},
         "mixer (loading…) · 3 pkts",
         "mixer\nloading topology…"},
        {"a labelled run complete",
         {R"({"v":"morvi1","phase":"sweep","label":"mixer"})", morviLayerLine(0, "Dense"), morviLayerLine(1, "Dense"),
          morviLayerLine(2, "Dense")},
         "mixer · 4 pkts",
         "building layout…"},
        {"a plain run that never completes",
         {morviLayerLine(0, "Dense"), morviLayerLine(1, "Dense")},
         "receiving layers… · 2 pkts",
         "building layout…"},
        {"a plain run complete",
         {morviLayerLine(0, "Dense"), morviLayerLine(1, "Dense"), morviLayerLine(2, "Dense")},
         "3 layers · 3 pkts",
         "building layout…"},
        {"an unlabelled parallel run",
         {morviLayerLine(0, "Dense"), morviLayerLine(1, "Parallel", kBranches), morviLayerLine(0, "Dense")},
         "Dense + regional · add · 3 pkts · [Dense+MHA]",
         "building layout…"},
        {"a labelled parallel run",
         {R"({"v":"morvi1","phase":"sweep","label":"L"})", morviLayerLine(0, "Parallel", kBranches)},
         "L · 2 pkts",
         "building layout…"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A receiver of its own for each case, since count and label run on from line to line.
        MorviReceiver receiver;
        for (const std::string& line : c.lines) {
            receiver.ingestLine(line);
        }
        EXPECT_EQ(morviStatusText(receiver.state()), c.status);
        EXPECT_EQ(morviCanvasPlaceholder(receiver.state()), c.placeholder);
    }
    // STREQ compares the characters; EQ on two C strings would compare addresses.
    EXPECT_STREQ(kMorviStatusWaitingForUdp, "waiting for UDP…");
}

TEST(MorviPanelStatusTest, ThePacketCountMatchesTheGivenExample) {
    MorviReceiver receiver;
    receiver.ingestLine(morviLayerLine(0, "Parallel", kBranches));
    // Starts at 1 because one line went in above: 1 + 41 = 42. All carry index 0, so the count is
    // of lines, not layers.
    for (int i = 1; i < 42; ++i) {
        receiver.ingestLine(morviLayerLine(0, "Parallel", kBranches));
    }
    receiver.clearLog();  // the console's clear leaves the count
    EXPECT_EQ(morviStatusText(receiver.state()), "Dense + regional · add · 42 pkts · [Dense+MHA]");
}

TEST(MorviPanelStatusTest, ARunsLayoutShowsOnceCompleteAndStaysUntilANewRunCompletes) {
    MorviReceiver receiver;
    MorviLayoutHold hold;
    // Starts each fold from the hold the previous one returned, which is how an earlier layout can
    // survive.
    const auto fold = [&] { hold = morviFoldLayout(hold, receiver.state()); };

    receiver.ingestLine(morviLayerLine(0, "Dense"));
    receiver.ingestLine(morviLayerLine(1, "Dense"));
    fold();
    EXPECT_EQ(hold.shown(), nullptr);
    receiver.ingestLine(morviLayerLine(2, "Dense"));
    fold();
    ASSERT_NE(hold.shown(), nullptr);
    EXPECT_EQ(hold.shown()->anchors().size(), 3u);

    const auto first = hold.shown();
    receiver.tickPulse();
    fold();
    EXPECT_EQ(hold.shown(), first);  // the same map: no new build

    receiver.ingestLine(morviLayerLine(9, "Dense"));  // the run is no longer complete: its layout stays
    fold();
    EXPECT_EQ(hold.shown(), first);
    // Filling the gap from 3 to 8 makes indexes 0 to 9 whole again, hence ten anchors.
    for (int idx = 3; idx < 9; ++idx) {
        receiver.ingestLine(morviLayerLine(idx, "Dense"));
    }
    fold();
    ASSERT_NE(hold.shown(), nullptr);
    EXPECT_EQ(hold.shown()->anchors().size(), 10u);

    // The sweep empties the run, and the next fold shows nothing rather than the previous ten
    // anchors.
    receiver.ingestLine(R"({"v":"morvi1","phase":"sweep","label":"next"})");
    fold();
    EXPECT_EQ(hold.shown(), nullptr);
    // One Parallel layer completes the run, where two Dense layers above did not.
    receiver.ingestLine(morviLayerLine(0, "Parallel"));
    fold();
    ASSERT_NE(hold.shown(), nullptr);
    EXPECT_EQ(hold.shown()->anchors().size(), 1u);
    EXPECT_EQ(hold.heldRun, 1);
}

TEST(MorviPanelStatusTest, OnlyALineThatChangesWhatTheLayoutDrawsBuildsItAgain) {
    // Times, shape and connection count may change without a new layout; type, cell, position,
    // links, branches and the set of layers may not.
    const struct {
        const char* name;
        std::string line;
        bool rebuilt;
    } cases[] = {
        {"new times", morviLayerLine(1, "Dense", R"("seq":7,"t0_ns":50,"t1_ns":90)"), false},
        {"another shape and count", morviLayerLine(1, "Dense", R"("shape":[2,3],"connections":9)"), false},
        {"another type", morviLayerLine(1, "LSTM"), true},
        {"another cell", morviLayerLine(1, "Dense", R"("x":1)"), true},
        {"another position in the cell", morviLayerLine(1, "Dense", R"("l":4)"), true},
        {"a link", morviLayerLine(1, "Dense", R"("links":[{"z":0,"y":0,"x":0,"l":0}])"), true},
        {"branches", morviLayerLine(1, "Dense", kBranches), true},
        {"a new layer", morviLayerLine(3, "Dense"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MorviReceiver receiver;
        for (int idx = 0; idx < 3; ++idx) {
            receiver.ingestLine(morviLayerLine(idx, "Dense"));
        }
        const MorviLayoutHold before = morviFoldLayout({}, receiver.state());
        ASSERT_NE(before.shown(), nullptr);
        receiver.ingestLine(c.line);
        // An incomplete run would keep the old layout, so a row expecting no rebuild could pass
        // without having tested anything.
        ASSERT_TRUE(receiver.state().topologyComplete());
        const MorviLayoutHold after = morviFoldLayout(before, receiver.state());
        EXPECT_EQ(after.shown() != before.shown(), c.rebuilt);
    }
}

TEST(MorviPanelStatusTest, ATakenPortAndDroppedDatagramsAreSaid) {
    // Only a taken port has a text; the other two values give an empty string.
    EXPECT_EQ(morviBindFailureText(MorviBindFailure::portInUse, 17481), "Port 17481 is in use by another program");
    EXPECT_EQ(morviBindFailureText(MorviBindFailure::other, 17481), "");
    EXPECT_EQ(morviBindFailureText(MorviBindFailure::none, 17481), "");

    // The dropped part appears from the first drop on, even when the console holds no lines.
    const struct {
        std::size_t lines;
        std::int64_t dropped;
        const char* header;
    } cases[] = {
        {0, 0, "console (0)"},
        {200, 0, "console (200)"},
        {200, 37, "console (200) · 37 dropped"},
        {0, 1, "console (0) · 1 dropped"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(morviConsoleHeaderText(c.lines, c.dropped), c.header);
    }
}

TEST(MorviPanelStatusTest, TheListenHelpSaysWhetherSendersOnOtherMachinesAreTaken) {
    const std::string loopback = morviListenHelpText(MorviListenConfig{MorviListenScope::loopback, 17481});
    EXPECT_EQ(loopback,
              "Listening on this machine only: lines sent from another machine are ignored. Start the app "
              "with ZZ_MORVI_LISTEN=lan to take them from the LAN.");
    EXPECT_EQ(morviListenHelpText(MorviListenConfig{MorviListenScope::lan, 17481}),
              "Listening on every network of this machine: lines from any sender on the LAN are taken.");
}

TEST(MorviScrubRangeTest, MapsAnyWindowOntoTheSliderAndBack) {
    // 150 lies halfway through 100..200, so it maps to 5000, half of kSteps. Times outside the
    // window land on its edges: 50 gives 0 and comes back as 100. A window that ends at or before
    // its start maps to 0 and back to its start.
    const struct {
        std::int64_t min, max, ns;
        int slider;
        std::int64_t back;
    } cases[] = {
        {0, 10000, 2500, 2500, 2500},
        {100, 200, 150, 5000, 150},
        {100, 200, 50, 0, 100},
        {100, 200, 900, MorviScrubRange::kSteps, 200},
        {INT64_MIN, INT64_MAX, INT64_MIN, 0, INT64_MIN},
        {INT64_MIN, INT64_MAX, INT64_MAX, MorviScrubRange::kSteps, INT64_MAX},
        {-1000, 1000, 0, MorviScrubRange::kSteps / 2, 0},
        {INT64_MIN, INT64_MAX, 0, MorviScrubRange::kSteps / 2, -1},  // the middle lies at -0.5
        {100, 1, 50, 0, 100},
        {7, 7, 7, 0, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " at " << c.ns);
        const MorviScrubRange range(c.min, c.max);
        EXPECT_EQ(range.toSlider(c.ns), c.slider);
        // Converts the expected slider value, not the computed one, so each direction is checked
        // by itself.
        EXPECT_EQ(range.fromSlider(c.slider), c.back);
    }
    // Slider positions outside 0..kSteps are held to the window's edges.
    EXPECT_EQ(MorviScrubRange(0, 10).fromSlider(-4), 0);
    EXPECT_EQ(MorviScrubRange(0, 10).fromSlider(MorviScrubRange::kSteps + 9), 10);
}

}  // namespace
