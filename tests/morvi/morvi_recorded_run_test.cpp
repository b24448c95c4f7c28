#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "morvi/morvi_panel_status.h"
#include "morvi/morvi_receiver.h"

namespace {

std::string recordedRun() {
    std::ifstream file(std::string(ZZ_MORVI_TEST_DATA) + "/recorded_run.jsonl", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The recorded run (a labelled sweep, 32 layers in 4 cells of two depths, one Parallel layer with a local and a
// remote branch, links from each layer to the next) as one datagram, then the panel's view of it.
TEST(MorviRecordedRunTest, ARecordedRunFoldsIntoACompleteLabelledLayout) {
    const std::string run = recordedRun();
    ASSERT_FALSE(run.empty());
    MorviReceiver receiver;
    receiver.ingestDatagram(QByteArrayView(run.data(), static_cast<qsizetype>(run.size())));
    const MorviState& state = receiver.state();
    EXPECT_EQ(state.eventCount(), 33);
    EXPECT_EQ(state.runId(), 1);
    EXPECT_EQ(state.runLabel(), "mixer-demo lpc=32");
    EXPECT_TRUE(state.topologyComplete());
    EXPECT_EQ(state.latestByIdx()->size(), 32u);
    EXPECT_EQ(state.timeMinNs(), 1000);
    EXPECT_EQ(state.timeMaxNs(), 32800);
    EXPECT_EQ(state.playheadNs(), 32800);
    ASSERT_TRUE(state.parallelLayer().has_value());
    EXPECT_EQ(state.parallelLayer()->idx(), 12);
    EXPECT_EQ(morviStatusText(state), "mixer-demo lpc=32 · 33 pkts");

    const MorviLayoutHold hold = morviFoldLayout({}, state);
    ASSERT_NE(hold.shown(), nullptr);
    const MorviLayout& layout = *hold.shown();
    EXPECT_EQ(layout.anchors().size(), 34u);
    EXPECT_EQ(layout.cells().size(), 16u);
    // Every layer but the last links to the next one, and every link finds its node.
    for (const MorviEvent& event : *state.latestByIdx()) {
        SCOPED_TRACE(event.idx());
        ASSERT_EQ(event.links().size(), event.idx() == 31 ? 0u : 1u);
        if (!event.links().empty()) {
            const MorviAnchor* target = layout.anchorForLink(event.links()[0]);
            ASSERT_NE(target, nullptr);
            EXPECT_EQ(target->idx(), event.idx() + 1);
        }
    }
    const MorviBranch& remote = state.parallelLayer()->branches()[1];
    const MorviAnchor* regional = layout.anchorForLink(remote.tz(), remote.ty(), remote.tx(), remote.tl());
    ASSERT_NE(regional, nullptr);
    EXPECT_EQ(regional->event().z(), 1);
}

}  // namespace
