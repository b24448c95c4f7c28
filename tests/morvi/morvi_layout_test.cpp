/*
 * Builds layouts from small maps and compares node positions, roles, cells and link targets with
 * values worked out by hand; the pulse of an event is checked apart, without a layout. Expected
 * positions are centred on the origin, so adding a layer can move the others. Lookups by index or
 * link are compared by address with the layout's own anchors, so a layout has to outlive the
 * pointers it gives.
 */
#include "morvi/morvi_layout.h"

#include <cmath>

#include <gtest/gtest.h>

#include "morvi_test_lines.h"

namespace {

MorviLayout built(const std::vector<std::string>& layers) {
    auto layout = MorviLayout::build(morviMapOf(layers));
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns void.
    EXPECT_TRUE(layout.has_value());
    // After a failure the caller still gets a layout to read; the fallback has one entry because
    // an empty map gives none.
    return layout ? *layout : *MorviLayout::build(morviMapOf({""}));
}

// Layers of one cell stand 72 apart by rank, not by the value of l: l values 1, 1 and 0 give y 0,
// 72 and -72. The first in rank is input, the last output, those between hidden, and a lone layer
// is input; Parallel and Sequential layers are parallel at either rank. In the oblique case the
// two nodes differ by 1.2 in x and 15.84 in y, and each lies half of that from the origin.
TEST(MorviLayoutTest, PlacesLayersByCellAndPosition) {
    EXPECT_FALSE(MorviLayout::build(MorviEventMap()).has_value());

    const struct {
        const char* name;
        std::vector<std::string> layers;
        // (idx, x, y, role) of every layer node
        std::vector<std::tuple<std::int64_t, double, double, std::string>> nodes;
    } cases[] = {
        {"one layer at the origin", {R"("idx":0)"}, {{0, 0, 0, "input"}}},
        {"a stack of three in the order of l",
         {R"("idx":0,"l":2)", R"("idx":1,"l":0)", R"("idx":2,"l":1)"},
         {{0, 0, 72, "output"}, {1, 0, -72, "input"}, {2, 0, 0, "hidden"}}},
        {"neighbours in x", {R"("idx":0,"x":3)", R"("idx":1,"x":4)"}, {{0, -36, 0, "input"}, {1, 36, 0, "input"}}},
        {"depth and row fold into an oblique view",
         {R"("idx":0,"z":1)", R"("idx":1,"y":1)"},
         {{0, 0.6, -7.92, "input"}, {1, -0.6, 7.92, "input"}}},
        {"Parallel and Sequential layers",
         {R"("idx":0,"layer":"Parallel")", R"("idx":1,"l":1,"layer":"Sequential")"},
         {{0, 0, -36, "parallel"}, {1, 0, 36, "parallel"}}},
        {"the same l keeps map order",
         {R"("idx":5,"l":1)", R"("idx":3,"l":1)", R"("idx":4,"l":0)"},
         {{5, 0, 0, "hidden"}, {3, 0, 72, "output"}, {4, 0, -72, "input"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MorviLayout layout = built(c.layers);
        // The loop below indexes the anchors by the number of expected nodes, so a wrong count has
        // to stop the test here.
        ASSERT_EQ(layout.anchors().size(), c.nodes.size());
        for (std::size_t i = 0; i < c.nodes.size(); ++i) {
            const auto& [idx, x, y, role] = c.nodes[i];
            const MorviAnchor& anchor = layout.anchors()[i];
            EXPECT_EQ(anchor.idx(), idx);
            EXPECT_NEAR(anchor.x(), x, 1e-9);
            EXPECT_NEAR(anchor.y(), y, 1e-9);
            EXPECT_EQ(anchor.role(), role);
            // A parent of -1 marks a layer node.
            EXPECT_EQ(anchor.parentIdx(), -1);
            EXPECT_EQ(layout.layerNode(idx), &anchor);
        }
    }
}

// Three branches are 96 apart and centred on their layer, so the offsets are -96, 0 and 96. The
// row is 52 above the layer, and above means a smaller y.
TEST(MorviLayoutTest, BranchesSitInARowAboveTheirLayer) {
    const MorviLayout layout = built({R"("idx":0,"layer":"Dense","l":0)",
                                      R"("idx":1,"l":1,"layer":"Parallel","branches":[{"type":"MultiHeadAttention"},)"
                                      R"({"type":"Dense","remote":true},{"type":"LSTM"}])"});
    ASSERT_EQ(layout.anchors().size(), 5u);
    const MorviAnchor& parallel = layout.anchors()[1];
    EXPECT_EQ(parallel.displayType(), "Parallel");
    const double xs[] = {-96, 0, 96};
    for (std::size_t j = 0; j < 3; ++j) {
        const MorviAnchor& branch = layout.anchors()[2 + j];
        ASSERT_TRUE(branch.isBranch());
        // A branch carries its layer's index as its own idx, so idx alone cannot tell the two
        // kinds of node apart.
        EXPECT_EQ(branch.idx(), 1);
        EXPECT_EQ(branch.parentIdx(), 1);
        EXPECT_EQ(branch.role(), "");
        EXPECT_NEAR(branch.x(), parallel.x() + xs[j], 1e-9);
        EXPECT_NEAR(branch.y(), parallel.y() - 52, 1e-9);
        EXPECT_EQ(branch.branch(), &branch.event().branches()[j]);
    }
    EXPECT_EQ(layout.anchors()[2].displayType(), "MHA");
    // Four anchors have idx 1 here, and the lookup must give the layer, not a branch.
    EXPECT_EQ(layout.layerNode(1), &layout.anchors()[1]);
    ASSERT_EQ(layout.cells().size(), 1u);
    EXPECT_EQ(layout.cells()[0].key(), "0:0:0");
    // Branches add no entry to the cell.
    EXPECT_EQ(layout.cells()[0].layers, (std::vector<std::int64_t>{0, 1}));
}

// A cell's key is z:y:x, cells come in order of first appearance, and layers within a cell are
// sorted by l. Layer 2 has no l and counts as 0, so it goes before layer 0 with l 1; layers 1 and
// 3 tie at 0 and keep map order.
TEST(MorviLayoutTest, CellsAndLinkAnchors) {
    const MorviLayout layout = built({R"("idx":0,"z":0,"y":1,"x":2,"l":1)", R"("idx":1,"z":-1,"y":0,"x":0)",
                                      R"("idx":2,"z":0,"y":1,"x":2)", R"("idx":3,"z":-1,"y":0,"x":0,"l":0)"});
    ASSERT_EQ(layout.cells().size(), 2u);
    EXPECT_EQ(layout.cells()[0].key(), "0:1:2");
    EXPECT_EQ(layout.cells()[0].layers, (std::vector<std::int64_t>{2, 0}));
    EXPECT_EQ(layout.cells()[1].key(), "-1:0:0");
    EXPECT_EQ(layout.cells()[1].layers, (std::vector<std::int64_t>{1, 3}));

    // The event is only a way to get link objects; its second link names a cell that holds no
    // layer.
    const MorviEvent link = morviEvent(R"("links":[{"z":0,"y":1,"x":2,"l":1},{"z":5}])");
    EXPECT_EQ(layout.anchorForLink(link.links()[0]), layout.layerNode(0));
    EXPECT_EQ(layout.anchorForLink(link.links()[1]), nullptr);
    // Two layers at one cell and position: the first in build order.
    EXPECT_EQ(layout.anchorForLink(-1, 0, 0, 0), layout.layerNode(1));
}

// The distance from INT64_MIN to INT64_MAX does not fit in int64, so differences taken in integers
// would overflow; as doubles they stay finite.
TEST(MorviLayoutTest, ExtremeCoordinatesGiveFinitePositions) {
    const MorviLayout layout = built({R"("idx":0,"z":9223372036854775807,"x":9223372036854775807)",
                                      R"("idx":1,"z":9223372036854775807,"y":-9223372036854775808)"});
    for (const MorviAnchor& anchor : layout.anchors()) {
        EXPECT_TRUE(std::isfinite(anchor.x()) && std::isfinite(anchor.y()));
    }
}

// Outside the span the pulse is 0.08; inside, both ends included, it rises evenly from 0.35 to 1,
// so halfway gives 0.35 + 0.65 * 0.5 = 0.675. A span of no length gives 0.35 at its one moment,
// and a reversed span is never entered. The widest span is 2^64 - 1 long, which int64 cannot hold,
// yet playhead 0 must still come out as its middle.
TEST(MorviLayoutTest, PulseAtThePlayhead) {
    const struct {
        std::int64_t t0, t1, playhead;
        double pulse;
    } cases[] = {
        {100, 200, 99, 0.08},
        {100, 200, 100, 0.35},
        {100, 200, 150, 0.675},
        {100, 200, 200, 1.0},
        {100, 200, 201, 0.08},
        {100, 100, 100, 0.35},
        {200, 100, 150, 0.08},
        {200, 100, 200, 0.08},
        {INT64_MIN, INT64_MAX, INT64_MAX, 1.0},
        {INT64_MIN, INT64_MAX, 0, 0.675},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.t0 << ".." << c.t1 << " at " << c.playhead);
        const MorviEvent event =
            morviEvent(R"("t0_ns":)" + std::to_string(c.t0) + R"(,"t1_ns":)" + std::to_string(c.t1));
        EXPECT_NEAR(eventPulseAt(c.playhead, event), c.pulse, 1e-9);
    }
}

}  // namespace
