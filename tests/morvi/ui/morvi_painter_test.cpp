// The HUD painter's decisions (fit, slabs, strokes, labels, repaints) over layouts built from feed lines, and the
// QPainter drawing of them into an image.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "morvi/morvi_event_map.h"
#include "morvi/morvi_layout.h"
#include "morvi/morvi_painter.h"
#include "morvi/morvi_pulse_map.h"
#include "morvi/morvi_receiver.h"
#include "morvi/ui/morvi_layout_painting.h"

namespace {

// JSON feed lines are parsed into events, gathered into a map and built into a layout, which a
// painter combines with a playhead, a glow map, a last layer, a run and a live flag. Most tests
// then take a fit for a canvas size and inspect the slabs or strokes computed from it, so no
// pixels are needed. One test takes the painter's inputs from a receiver's state instead, and the
// last one draws into an image and reads pixels back. Colours are written as alpha, red, green,
// blue.
constexpr std::uint32_t kDense = 0xFF3D8CFF;
constexpr std::uint32_t kAttention = 0xFF47E0FF;

// A line that does not parse fails the test but is left out of the map, so the remaining lines are
// still used.
MorviEventMap mapOf(const std::vector<std::string>& lines) {
    std::vector<MorviEvent> events;
    for (const std::string& line : lines) {
        const std::optional<MorviEvent> event = MorviEvent::parseLine(line);
        EXPECT_TRUE(event) << line;
        if (event) {
            events.push_back(*event);
        }
    }
    return MorviEventMap::fromEvents(events);
}

std::shared_ptr<const MorviLayout> layoutOf(const std::vector<std::string>& lines) {
    std::optional<MorviLayout> layout = MorviLayout::build(mapOf(lines));
    EXPECT_TRUE(layout);
    return std::make_shared<const MorviLayout>(std::move(*layout));
}

// With no lines the map is built from no events, which is how the scrubbing cases get a painter
// without glow.
std::shared_ptr<const MorviPulseMap> glowOf(const std::vector<std::string>& lines, double level) {
    return std::make_shared<const MorviPulseMap>(mapOf(lines), level);
}

// What a painter takes besides its layout. The cases fill it by position, so the order of the
// fields matters. The defaults are a live view with an empty glow map and a last index of -1,
// which matches none of the layers used here, as their indexes start at 0.
struct Look {
    std::int64_t playheadNs = 0;
    std::shared_ptr<const MorviPulseMap> glow = std::make_shared<const MorviPulseMap>();
    std::int64_t lastIdx = -1;
    std::int64_t runId = 0;
    bool live = true;
};

MorviPainter painterOf(std::shared_ptr<const MorviLayout> layout, const Look& look = {}) {
    return MorviPainter(std::move(layout), look.playheadNs, look.glow, look.lastIdx, look.runId, look.live);
}

const std::string kOneDense = R"({"v":"morvi1","idx":0,"layer":"Dense","t0_ns":100,"t1_ns":200})";
// A parallel layer at cell 0:0:0 with a Dense branch and a remote attention branch aimed at the layer at 1:0:0
// position 0; that layer links back to the parallel layer.
const std::vector<std::string> kParallelRun = {
    R"({"v":"morvi1","idx":0,"layer":"Parallel","combine":"add","links":[{"x":1}],)"
    R"("branches":[{"type":"Dense","slot":0},{"type":"MultiHeadAttention","slot":1,"remote":true,"tz":1,"tx":1}]})",
    R"({"v":"morvi1","idx":1,"x":1,"z":1,"layer":"LSTM","links":[{"z":0,"x":0}]})",
};

TEST(MorviPainter, OneLayerFitsTheCanvasCentredAndTheScaleStaysWithinItsLimits) {
    const MorviPainter painter = painterOf(layoutOf({kOneDense}));
    const std::optional<MorviFit> fit = painter.fit(QSizeF(500, 300));
    ASSERT_TRUE(fit);
    EXPECT_NEAR(fit->scale, 0.574, 0.0005);
    const MorviSlab slab = painter.slab(painter.layout().anchors().front(), *fit);
    EXPECT_NEAR(slab.box.width(), 63.1, 0.05);
    EXPECT_NEAR(slab.box.height(), 18.4, 0.05);
    EXPECT_NEAR(slab.box.center().x(), 250, 1e-9);
    EXPECT_NEAR(slab.box.center().y(), 150, 1e-9);

    // A canvas too small or too large for the layout stops at the nearest limit, so the scale is
    // compared with the limit itself and not with a rounded value.
    const struct {
        QSizeF canvas;
        double scale;
    } limits[] = {{QSizeF(120, 90), 0.35}, {QSizeF(5000, 4000), 2.5}};
    for (const auto& c : limits) {
        EXPECT_DOUBLE_EQ(painter.fit(c.canvas)->scale, c.scale) << c.canvas.width();
    }
}

// In the faint live case the playhead at 150 lies in the second layer's window and the last index
// names the third, yet no slab is active: a live view goes by glow alone.
TEST(MorviPainter, ASlabIsActiveByItsGlowWhenLiveAndByThePlayheadOrTheLastLayerWhenScrubbing) {
    // Three layers stacked in one cell, each with its own time window.
    const std::vector<std::string> run = {
        R"({"v":"morvi1","idx":0,"l":0,"layer":"Dense","t0_ns":0,"t1_ns":100})",
        R"({"v":"morvi1","idx":1,"l":1,"layer":"Dense","t0_ns":100,"t1_ns":200})",
        R"({"v":"morvi1","idx":2,"l":2,"layer":"Dense","t0_ns":200,"t1_ns":300})",
    };
    const std::shared_ptr<const MorviLayout> layout = layoutOf(run);
    // While scrubbing, 150 activates the second layer by its window and the third as the last
    // layer. At 100 the first two are both active, since a window includes both of its ends. At
    // 999 no window matches and a glow of 0.2 is enough by itself.
    const struct {
        const char* name;
        Look look;
        std::vector<bool> active;
        // An inactive slab is filled at 0.32, an active one at 0.62 plus 0.3 times its glow. At
        // the shared end the first layer's window is complete, which counts as a glow of 1 and
        // gives 0.92; a glow of 0.2 gives 0.68.
        double fillOfFirst;
    } cases[] = {
        {"live, faint glow", {150, glowOf(run, 0.05), 2, 0, true}, {false, false, false}, 0.32},
        {"live, fresh glow", {150, glowOf(run, 1.0), 2, 0, true}, {true, true, true}, 0.92},
        {"scrub, no glow", {150, glowOf({}, 0), 2, 0, false}, {false, true, true}, 0.32},
        {"scrub at a shared end", {100, glowOf({}, 0), -1, 0, false}, {true, true, false}, 0.62 + 0.3},
        {"scrub, glow over 0.15", {999, glowOf(run, 0.2), -1, 0, false}, {true, true, true}, 0.62 + 0.3 * 0.2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MorviPainter painter = painterOf(layout, c.look);
        const std::vector<MorviSlab> slabs = painter.slabs(*painter.fit(QSizeF(600, 400)));
        ASSERT_EQ(slabs.size(), 3U);
        for (std::size_t i = 0; i < slabs.size(); ++i) {
            EXPECT_EQ(slabs[i].active, c.active[i]) << i;
            EXPECT_DOUBLE_EQ(slabs[i].outlineWidth, c.active[i] ? 2.0 : 1.0) << i;
            EXPECT_DOUBLE_EQ(slabs[i].outlineOpacity, c.active[i] ? 1.0 : 0.45) << i;
            EXPECT_DOUBLE_EQ(slabs[i].textOpacity, c.active[i] ? 0.95 : 0.65) << i;
        }
        EXPECT_NEAR(slabs[0].fillOpacity, c.fillOfFirst, 1e-9);
    }
}

// In the stacked cell the lowest l is the input, the highest the output, and the one between has
// its type alone. The Sequential layer, alone in its cell, is called parallel, while the LSTM
// further down, also alone, is called input.
TEST(MorviPainter, LabelsNameTheRoleTheBranchesAndARemoteBranchsTargetDepth) {
    const std::shared_ptr<const MorviLayout> stack = layoutOf({
        R"({"v":"morvi1","idx":0,"l":0,"layer":"Dense"})",
        R"({"v":"morvi1","idx":1,"l":1,"layer":"MultiHeadAttention"})",
        R"({"v":"morvi1","idx":2,"l":2,"layer":"SwiGLU"})",
        R"({"v":"morvi1","idx":3,"x":4,"layer":"Sequential"})",
    });
    const MorviPainter stacked = painterOf(stack);
    std::vector<std::string> labels;
    for (const MorviSlab& slab : stacked.slabs(*stacked.fit(QSizeF(800, 600)))) {
        labels.push_back(slab.label);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"input · Dense", "MultiHeadAttention", "output · SwiGLU",
                                                "parallel · Sequential"}));

    const MorviPainter parallel = painterOf(layoutOf(kParallelRun));
    // The parallel layer's own label joins its branches with a plus, calls the remote one
    // regional, and puts the combine mode on a second line. The depth in the remote branch's label
    // comes from its tz of 1.
    const std::vector<MorviSlab> slabs = parallel.slabs(*parallel.fit(QSizeF(800, 600)));
    ASSERT_EQ(slabs.size(), 4U);
    // Branch nodes first, drawn smaller and in semi-bold; a remote one in the colour of "Dense".
    EXPECT_EQ(slabs[0].label, "Dense");
    EXPECT_EQ(slabs[1].label, "remote\n→ z1");
    EXPECT_EQ(slabs[1].colour, kDense);
    EXPECT_TRUE(slabs[1].branch && slabs[1].bold);
    EXPECT_EQ(slabs[2].label, "parallel · Dense + regional\nadd");
    EXPECT_EQ(slabs[3].label, "input · LSTM");
    EXPECT_LT(slabs[0].box.width(), slabs[2].box.width());

    // A local attention branch is shortened to MHA in both labels and keeps the attention colour,
    // unlike the remote one above. Without a combine mode the layer's label has no second line.
    const MorviPainter local = painterOf(layoutOf({
        R"({"v":"morvi1","idx":0,"layer":"Parallel","branches":[{"type":"MultiHeadAttention"}]})",
    }));
    const std::vector<MorviSlab> own = local.slabs(*local.fit(QSizeF(800, 600)));
    EXPECT_EQ(own[0].label, "MHA");
    EXPECT_EQ(own[0].colour, kAttention);
    EXPECT_EQ(own[1].label, "parallel · MHA");
}

TEST(MorviPainter, StrokesChainACellStemTheBranchesArcARemoteBranchAndSkipTheLinksOfALayerWithBranches) {
    const MorviPainter painter = painterOf(layoutOf(kParallelRun));
    const MorviFit fit = *painter.fit(QSizeF(800, 600));
    const MorviLayout& layout = painter.layout();
    // Node positions are in layout units, so they go through the same fit as the strokes before
    // the ends are compared.
    const auto at = [&](const MorviAnchor& node) { return fit.point(node.x(), node.y()); };
    const MorviAnchor& parallel = *layout.layerNode(0);
    const MorviAnchor& lstm = *layout.layerNode(1);
    // The branches are at 1 and 2 among the anchors but at 0 and 1 among the slabs, so an index
    // into one list does not serve for the other.
    const MorviAnchor& dense = layout.anchors()[1];
    const MorviAnchor& remote = layout.anchors()[2];
    ASSERT_TRUE(remote.isBranch() && remote.branch()->remote());

    const std::vector<MorviStroke> strokes = painter.strokes(fit);
    ASSERT_EQ(strokes.size(), 4U);
    // Two stems, the remote branch's arc to its target, then the LSTM's own link back; the parallel layer's link
    // to the LSTM is not drawn.
    EXPECT_EQ(strokes[0].kind, MorviStrokeKind::line);
    EXPECT_EQ(strokes[0].from, at(parallel));
    EXPECT_EQ(strokes[0].to, at(dense));
    EXPECT_EQ(strokes[0].colour, MorviPainter::kStemColour);
    EXPECT_DOUBLE_EQ(strokes[0].opacity, 0.85);
    EXPECT_EQ(strokes[1].to, at(remote));
    EXPECT_EQ(strokes[2].kind, MorviStrokeKind::arc);
    EXPECT_EQ(strokes[2].from, at(remote));
    EXPECT_EQ(strokes[2].to, at(lstm));
    EXPECT_EQ(strokes[2].colour, MorviPainter::kArcColour);
    EXPECT_DOUBLE_EQ(strokes[2].width, 3.0);
    EXPECT_EQ(strokes[3].from, at(lstm));
    EXPECT_EQ(strokes[3].to, at(parallel));

    // The layer with the higher l comes first in the feed and has the lower idx, so the chain's
    // direction can only come from l. Canvas y grows downwards, which puts l 0 above l 1.
    const MorviPainter chain = painterOf(layoutOf({
        R"({"v":"morvi1","idx":0,"l":1,"layer":"Dense","links":[{"x":9}]})",
        R"({"v":"morvi1","idx":1,"l":0,"layer":"Dense"})",
    }));
    const std::vector<MorviStroke> chained = chain.strokes(*chain.fit(QSizeF(400, 400)));
    ASSERT_EQ(chained.size(), 1U) << "a link to an empty cell draws nothing";
    EXPECT_EQ(chained[0].colour, MorviPainter::kChainColour);
    EXPECT_DOUBLE_EQ(chained[0].opacity, 0.75);
    EXPECT_DOUBLE_EQ(chained[0].width, 2.5);
    EXPECT_LT(chained[0].from.y(), chained[0].to.y()) << "from l 0 to l 1";

    // The midpoint is (50, 20) and the control point works out at (80, -13), to the right of it
    // and above, so the arc bends away from the straight line.
    EXPECT_EQ(MorviPainter::arcControl(QPointF(0, 0), QPointF(100, 40)), QPointF(50 + 6 + 24, 20 - 15 - 18));
}

TEST(MorviPainter, RepaintsForAnotherPlayheadLastLayerRunLiveFlagGlowMapOrLayoutShapeOnly) {
    const std::shared_ptr<const MorviLayout> layout = layoutOf({kOneDense});
    const auto glow = glowOf({kOneDense}, 1.0);
    const Look base{5, glow, 0, 1, true};
    const MorviPainter before = painterOf(layout, base);
    // Copies the base look and changes one field, so each such case differs from the earlier
    // painter in a single input.
    const auto with = [&](auto change) {
        Look look = base;
        change(look);
        return look;
    };
    // The layout counts by its shape, so another layout object with the same layer in another cell
    // needs no repaint. The glow map counts by identity: a new map built from the same line at the
    // same level does repaint.
    const struct {
        const char* name;
        std::shared_ptr<const MorviLayout> layout;
        Look look;
        bool repaint;
    } cases[] = {
        {"same", layout, base, false},
        {"same shape elsewhere",
         layoutOf({R"({"v":"morvi1","idx":0,"x":7,"y":3,"layer":"Dense","t0_ns":100,"t1_ns":200})"}), base, false},
        {"playhead", layout, with([](Look& l) { l.playheadNs = 6; }), true},
        {"last layer", layout, with([](Look& l) { l.lastIdx = -1; }), true},
        {"run", layout, with([](Look& l) { l.runId = 2; }), true},
        {"live flag", layout, with([](Look& l) { l.live = false; }), true},
        {"an equal glow in a new map", layout, with([](Look& l) { l.glow = glowOf({kOneDense}, 1.0); }), true},
        {"another layer type", layoutOf({R"({"v":"morvi1","idx":0,"layer":"LSTM"})"}), base, true},
        {"another index", layoutOf({R"({"v":"morvi1","idx":3,"layer":"Dense"})"}), base, true},
        {"a branch more", layoutOf({R"({"v":"morvi1","idx":0,"layer":"Dense","branches":[{"type":"RNN"}]})"}), base,
         true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(painterOf(c.layout, c.look).shouldRepaint(before), c.repaint) << c.name;
    }
    // Each layer gives its index and type, followed by its branches. Both branches read b0
    // although their slots are 0 and 1, so that number is not the slot. A trailing R marks the
    // remote one; cells, links and the combine mode do not appear.
    EXPECT_EQ(painterOf(layoutOf(kParallelRun)).layoutSig(), "0:Parallel|b0:Dense|b0:MultiHeadAttentionR|1:LSTM");
}

TEST(MorviPainter, AHeldLayoutIsLitByTheTimesOfTheStatesLatestEvents) {
    MorviReceiver receiver;
    receiver.ingestLine(R"({"v":"morvi1","idx":0,"layer":"Dense","t0_ns":100,"t1_ns":200})");
    receiver.ingestLine(R"({"v":"morvi1","idx":1,"l":1,"layer":"Dense","t0_ns":200,"t1_ns":250})");
    const auto held = std::make_shared<const MorviLayout>(*MorviLayout::build(*receiver.state().latestByIdx()));
    // The next pass brings new times only; the held layout keeps the first ones.
    receiver.ingestLine(R"({"v":"morvi1","idx":0,"layer":"Dense","t0_ns":300,"t1_ns":400})");
    receiver.ingestLine(R"({"v":"morvi1","idx":1,"l":1,"layer":"Dense","t0_ns":400,"t1_ns":450})");
    // Any glow left from the ingested lines could make the layer active by itself, so it is faded
    // out completely first and only the playhead decides.
    while (!receiver.state().pulseByIdx()->empty()) {
        receiver.tickPulse();
    }
    receiver.setPlayhead(350, false);
    const MorviPainter painter(held, receiver.state());
    const MorviAnchor& first = *held->layerNode(0);
    EXPECT_TRUE(painter.look(first).active);
    // 350 is halfway through the new window of 300 to 400, so the glow is 0.35 + 0.65 * 0.5 =
    // 0.675.
    EXPECT_NEAR(painter.look(first).glow, 0.35 + 0.65 * 0.5, 1e-9);
    // 150 lies inside the window of 100 to 200 that the held layout was built with, so an inactive
    // layer here shows that those old times are not used.
    receiver.setPlayhead(150, false);
    EXPECT_FALSE(MorviPainter(held, receiver.state()).look(first).active);
}

TEST(MorviLayoutPainting, TheSlabIsFilledInItsColourOverTheStrokesAndNothingIsDrawnOutsideIt) {
    // A glow of 1 on a live view gives the fill opacity of 0.92 that the pixel checks rely on.
    const MorviPainter painter = painterOf(layoutOf({kOneDense}), {0, glowOf({kOneDense}, 1.0), 0, 0, true});
    QImage image(500, 300, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter canvas(&image);
    paintMorviLayout(canvas, painter, QSizeF(image.size()));
    // The painter is ended before the pixels are read, so the drawing is finished by then.
    canvas.end();
    // Left of the label, inside the slab: the Dense colour at 0.92 over black.
    const QColor inside = image.pixelColor(225, 150);
    // Over black each channel is just scaled: red 61 becomes about 56, green 140 about 129 and
    // blue 255 about 235. The tolerance of 3 leaves room for rounding.
    const QColor dense = QColor::fromRgba(kDense);
    EXPECT_NEAR(inside.red(), dense.red() * 0.92, 3);
    EXPECT_NEAR(inside.green(), dense.green() * 0.92, 3);
    EXPECT_NEAR(inside.blue(), dense.blue() * 0.92, 3);
    // At this canvas size the slab spans about 218 to 282 across and 141 to 159 down. The first
    // point is near the corner, the second straight above the slab's middle.
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(250, 100), QColor(Qt::black));
}

}  // namespace
