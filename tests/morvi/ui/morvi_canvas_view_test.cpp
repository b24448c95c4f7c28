// The HUD canvas as shown: it opens fitted to the layout, frames copied from its cached pictures match the direct
// painting in every look, a frame shows what it has until its tiles are drawn, and a step that relights a few slabs
// repaints only their area.

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include "morvi/morvi_layout.h"
#include "morvi/morvi_painter.h"
#include "morvi/morvi_pulse_map.h"
#include "morvi/ui/morvi_canvas_view.h"
#include "morvi/ui/morvi_layout_painting.h"
#include "morvi/ui/morvi_theme.h"
#include "morvi_canvas_pixels.h"

namespace {

constexpr int kWaitMs = 15000;

std::string canvasLayerLine(int idx, int x, int l, int t0, const std::string& more = {}) {
    return R"({"v":"morvi1","idx":)" + std::to_string(idx) + R"(,"x":)" + std::to_string(x) + R"(,"l":)" +
           std::to_string(l) + R"(,"layer":")" + (idx % 2 == 0 ? "Dense" : "LSTM") + R"(","t0_ns":)" +
           std::to_string(t0) + R"(,"t1_ns":)" + std::to_string(t0 + 50) + more + "}";
}

// Three layers stacked in one cell and one two cells aside that links to the first: no slab covers another.
const std::vector<std::string> kRun = {
    canvasLayerLine(0, 0, 0, 0),
    canvasLayerLine(1, 0, 1, 100),
    canvasLayerLine(2, 0, 2, 200),
    canvasLayerLine(3, 2, 0, 300, R"(,"links":[{"x":0,"l":0}])"),
};

MorviEventMap runMapOf(const std::vector<std::string>& lines) {
    std::vector<MorviEvent> events;
    for (const std::string& line : lines) {
        events.push_back(*MorviEvent::parseLine(line));
    }
    return MorviEventMap::fromEvents(events);
}

std::shared_ptr<const MorviLayout> runLayoutOf(const std::vector<std::string>& lines) {
    return std::make_shared<const MorviLayout>(*MorviLayout::build(runMapOf(lines)));
}

MorviPainter framePainterOf(const std::shared_ptr<const MorviLayout>& layout, std::int64_t playheadNs, double glow,
                            bool live) {
    const auto pulses = glow > 0 ? std::make_shared<const MorviPulseMap>(runMapOf(kRun), glow)
                                 : std::make_shared<const MorviPulseMap>();
    return MorviPainter(layout, playheadNs, pulses, -1, 0, live);
}

// The painter's frame drawn directly, as the canvas shows it: over the canvas colour.
QImage paintedDirectly(const MorviPainter& painter, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor::fromRgba(AppColors::kMorviCanvas));
    QPainter canvas(&image);
    paintMorviLayout(canvas, painter, QSizeF(size));
    return image;
}

// The largest difference of a colour channel between two images of one size.
int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max(
                {largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

class MorviCanvasViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_view.resize(500, 300);
        m_view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
    }

    // The view once the tiles its frame asks for are drawn.
    QImage shown() {
        m_view.viewport()->grab();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !m_view.layers().drawing(); }, kWaitMs));
        return m_view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The painter on show at zoom 1, as the direct painting draws it (a new layout opens the view fitted to it).
    void showUnzoomed(const MorviPainter& painter) {
        m_view.setPainter(painter);
        m_view.resetTransform();
    }

    MorviCanvasView m_view;
};

// The recorded run of scripts/morvi-send (32 layers in 16 cells of two rows and two depths) at the size of the HUD
// in a 1280×800 window: the view opens zoomed so that the run fills it, centred, not as a knot in the middle.
TEST_F(MorviCanvasViewTest, TheViewOpensFittedToTheLayoutAndKeepsTheUsersZoomForTheSameLayout) {
    std::ifstream file(std::string(ZZ_MORVI_TEST_DATA) + "/recorded_run.jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        if (MorviEvent::parseLine(line) && line.find("sweep") == std::string::npos) {
            lines.push_back(line);
        }
    }
    ASSERT_EQ(lines.size(), 32u);
    const auto layout = runLayoutOf(lines);
    const struct { QSize size; } sizes[] = {{{615, 480}}, {{1000, 700}}, {{196, 520}}};
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.size.width());
        m_view.resize(c.size);
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_view.viewport()->size() == c.size; }, kWaitMs));
        const MorviPainter painter = framePainterOf(layout, 0, 0.5, true);
        m_view.setPainter(painter);
        const QRectF slabs = painter.slabsBox(*painter.fit(m_view.sceneRect().size()));
        const QRectF onScreen = m_view.mapFromScene(slabs).boundingRect();
        const QRectF view(QPointF(0, 0), QSizeF(c.size));
        EXPECT_GT(m_view.zoom(), 1.2);
        EXPECT_TRUE(view.adjusted(-1, -1, 1, 1).contains(onScreen)) << onScreen.x() << " " << onScreen.width();
        // Filled to the margin across or down.
        const double margin = 2 * MorviCanvasView::kFitMargin + 1;
        EXPECT_TRUE(onScreen.width() >= view.width() - margin || onScreen.height() >= view.height() - margin)
            << onScreen.width() << " × " << onScreen.height();
        EXPECT_LE(std::abs(onScreen.center().x() - view.center().x()), 2);
        EXPECT_LE(std::abs(onScreen.center().y() - view.center().y()), 2);
    }

    // The user zooms out; the next glow step of the same layout keeps it, a layout of another shape fits again.
    m_view.scale(0.5, 0.5);
    const double users = m_view.zoom();
    m_view.setPainter(framePainterOf(layout, 0, 0.2, true));
    EXPECT_DOUBLE_EQ(m_view.zoom(), users);
    lines.pop_back();
    m_view.setPainter(framePainterOf(runLayoutOf(lines), 0, 0.2, true));
    EXPECT_DOUBLE_EQ(m_view.zoom(), m_view.fittedZoom());
    EXPECT_GT(m_view.zoom(), users);
}

TEST_F(MorviCanvasViewTest, FramesFromTheCachedPicturesMatchTheDirectPaintingInEveryLook) {
    const auto layout = runLayoutOf(kRun);
    const auto grown = runLayoutOf({kRun[0], kRun[1], kRun[2], kRun[3], canvasLayerLine(4, 4, 0, 400)});
    const struct {
        const char* name;
        std::shared_ptr<const MorviLayout> layout;
        std::int64_t playheadNs;
        double glow;
        bool live;
        QSize size;
    } cases[] = {
        {"live, no glow", layout, 0, 0, true, {500, 300}},
        {"live, full glow", layout, 0, 1.0, true, {500, 300}},
        {"live, fading", layout, 0, 0.5, true, {500, 300}},
        {"live, below the active glow", layout, 0, 0.05, true, {500, 300}},
        {"scrub, one layer under the playhead", layout, 120, 0, false, {500, 300}},
        {"scrub, every layer lit by a fresh packet", layout, 320, 0.6, false, {500, 300}},
        {"another size", layout, 0, 0.7, true, {440, 380}},
        {"another layout", grown, 220, 0, false, {440, 380}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_view.resize(c.size);
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_view.viewport()->size() == c.size; }, kWaitMs));
        const MorviPainter painter = framePainterOf(c.layout, c.playheadNs, c.glow, c.live);
        showUnzoomed(painter);
        EXPECT_LE(largestDifference(shown(), paintedDirectly(painter, c.size)), 3);
    }
}

TEST_F(MorviCanvasViewTest, AFrameDrawsOnlyThePartsOfThePicturesItShows) {
    m_view.resize(500, 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_view.viewport()->size() == QSize(500, 300); }, kWaitMs));
    const auto layout = runLayoutOf(kRun);
    using Picture = MorviCanvasLayers::Picture;
    const MorviCanvasLayers& layers = m_view.layers();

    // Zoomed in, the view shows a corner of a picture 2.5 times the canvas.
    m_view.setPainter(framePainterOf(layout, 0, 0.5, true));
    const double zoom = MorviCanvasView::kMaxZoom / m_view.zoom();
    m_view.scale(zoom, zoom);
    m_view.centerOn(0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return layers.tilesDrawn(Picture::lit) > 0 && !layers.drawing(); }, kWaitMs));
    const double scale = m_view.zoom() * m_view.devicePixelRatioF();
    const auto tilesAcross = [](double pixels) {
        return static_cast<std::size_t>(std::ceil(pixels / MorviCanvasLayers::kTilePixels));
    };
    EXPECT_EQ(layers.tileCount(), tilesAcross(500 * scale) * tilesAcross(300 * scale));
    // The view's own pixels, and at most one tile more each way for a view that does not start on a tile's edge.
    const std::size_t visible =
        (tilesAcross(500 * m_view.devicePixelRatioF()) + 1) * (tilesAcross(300 * m_view.devicePixelRatioF()) + 1);
    for (const Picture picture : {Picture::unlit, Picture::lit}) {
        EXPECT_GT(layers.tilesDrawn(picture), 0u);
        EXPECT_LE(layers.tilesDrawn(picture), visible);
        EXPECT_LT(layers.tilesDrawn(picture), layers.tileCount());
    }
    EXPECT_EQ(layers.tilesDrawn(Picture::inactive), 0u);

    // A step that relights one slab draws only the tiles under it.
    m_view.resetTransform();
    m_view.setPainter(framePainterOf(layout, 0, 0, true));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return layers.tilesDrawn(Picture::inactive) > 0 && !layers.drawing(); }, kWaitMs));
    EXPECT_EQ(layers.tilesDrawn(Picture::inactive), layers.tileCount());
    m_view.setPainter(framePainterOf(layout, 120, 0, false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return layers.tilesDrawn(Picture::lit) > 0 && !layers.drawing(); }, kWaitMs));
    EXPECT_LT(layers.tilesDrawn(Picture::lit), layers.tileCount());
    EXPECT_LE(largestDifference(shown(), paintedDirectly(framePainterOf(layout, 120, 0, false), QSize(500, 300))), 3);
}

TEST_F(MorviCanvasViewTest, UntilItsPicturesAreMadeAndDrawnAFrameShowsTheLayoutInAnotherLookOrZoomOrElseItsPlainSlabs) {
    const auto layout = runLayoutOf(kRun);
    const auto fewer = runLayoutOf({kRun[0], kRun[1]});
    showUnzoomed(framePainterOf(layout, 0, 0, true));
    ASSERT_GT(labelPixels(shown()), 0);
    // Each change from the one before it; another zoom, size or layout has its pictures made on the worker.
    const struct {
        const char* name;
        std::function<void()> change;
        bool labelled;
        bool samePictures;
    } cases[] = {
        {"zoomed in: the last picture stretched", [&] { m_view.scale(1.5, 1.5); }, true, false},
        {"zoomed out again", [&] { m_view.resetTransform(); }, true, false},
        {"another size, so another fit: plain slabs",
         [&] {
             m_view.resize(440, 380);
             ASSERT_EQ(m_view.viewport()->size(), QSize(440, 380));
         },
         false, false},
        {"another layout: plain slabs", [&] { m_view.setPainter(framePainterOf(fewer, 0, 0, true)); }, false, false},
        {"lit by the glow: the unlit look until the lit one is drawn",
         [&] { m_view.setPainter(framePainterOf(fewer, 0, 0.5, true)); }, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        // Painted at once, before the worker hands a tile over.
        const QImage first = m_view.viewport()->grab().toImage();
        EXPECT_TRUE(m_view.layers().drawing());
        EXPECT_EQ(m_view.layers().tileCount() > 0, c.samePictures);
        EXPECT_GT(drawnPixels(first), 0);
        EXPECT_EQ(labelPixels(first) > 0, c.labelled);
        // Then the tiles.
        EXPECT_GT(labelPixels(shown()), 0);
    }
}

// Until its pictures are made a frame shows the plain slabs; drawn once and copied, they are the plain slabs as they
// are drawn directly over the canvas colour, unzoomed and zoomed.
TEST_F(MorviCanvasViewTest, TheStandInOfAFrameIsThePlainSlabsDrawnDirectly) {
    const auto layout = runLayoutOf(kRun);
    const auto fewer = runLayoutOf({kRun[0], kRun[1], kRun[3]});
    const struct {
        std::shared_ptr<const MorviLayout> layout;
        double zoom;
    } cases[] = {{layout, 1.0}, {fewer, 1.0}, {layout, 1.5}, {fewer, 2.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        const MorviPainter painter = framePainterOf(c.layout, 0, 0, true);
        showUnzoomed(painter);
        m_view.scale(c.zoom, c.zoom);
        // Painted at once, before the worker hands the pictures over; a second frame copies the same stand-in.
        const QImage first = m_view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage second = m_view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_TRUE(m_view.layers().drawing());
        ASSERT_EQ(m_view.layers().tileCount(), 0u);

        QImage direct(first.size(), QImage::Format_RGB32);
        direct.fill(QColor::fromRgba(AppColors::kMorviCanvas));
        QPainter canvas(&direct);
        canvas.setTransform(m_view.viewportTransform());
        const std::vector<MorviSlab> slabs = painter.plainSlabs(*painter.fit(m_view.sceneRect().size()), {false, 0});
        std::vector<std::uint32_t> every;
        for (std::uint32_t i = 0; i < slabs.size(); ++i) {
            every.push_back(i);
        }
        paintMorviBoxes(canvas, slabs, every, m_view.sceneRect());
        canvas.end();
        EXPECT_GT(drawnPixels(first), 0);
        EXPECT_EQ(largestDifference(first, direct), 0);
        EXPECT_EQ(largestDifference(second, direct), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_view.layers().drawing(); }, kWaitMs));
    }
}

TEST_F(MorviCanvasViewTest, AScrubStepRepaintsOnlyTheSlabsWhoseLookChanged) {
    struct PaintRegions : QObject {
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint) {
                painted = painted.united(static_cast<QPaintEvent*>(event)->region());
            }
            return QObject::eventFilter(watched, event);
        }
        QRegion painted;
    } regions;
    const auto layout = runLayoutOf(kRun);
    showUnzoomed(framePainterOf(layout, 120, 0, false));
    m_view.viewport()->installEventFilter(&regions);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !regions.painted.isEmpty(); }, kWaitMs));
    // The first look's tiles are all handed over and their areas repainted before the step is watched.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_view.layers().drawing(); }, kWaitMs));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    // The playhead moves from layer 1's window into layer 2's: those two slabs change, the others keep their look.
    regions.painted = QRegion();
    const MorviPainter next = framePainterOf(layout, 220, 0, false);
    m_view.setPainter(next);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !regions.painted.isEmpty(); }, kWaitMs));
    const MorviFit fit = *next.fit(QSizeF(m_view.viewport()->size()));
    const auto centre = [&](std::int64_t idx) {
        return m_view.mapFromScene(MorviPainter::slabBox(*layout->layerNode(idx), fit).center());
    };
    EXPECT_TRUE(regions.painted.contains(centre(1)));
    EXPECT_TRUE(regions.painted.contains(centre(2)));
    EXPECT_FALSE(regions.painted.contains(centre(0)));
    EXPECT_FALSE(regions.painted.contains(centre(3)));
    EXPECT_LE(largestDifference(shown(), paintedDirectly(next, m_view.viewport()->size())), 3);

    // Live glow lights every slab alike: the whole canvas.
    regions.painted = QRegion();
    m_view.setPainter(framePainterOf(layout, 220, 1.0, true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !regions.painted.isEmpty(); }, kWaitMs));
    EXPECT_EQ(regions.painted.boundingRect(), m_view.viewport()->rect());
}

// Closed while its tiles are drawn and handed over, a canvas leaves nothing behind to reach it: the tiles still on
// their way go with it.
TEST(MorviCanvasViewClosingTest, ACanvasClosedWhileItsTilesAreHandedOverLeavesNothingToReachIt) {
    const auto layout = runLayoutOf(kRun);
    for (const int tilesBeforeClosing : {0, 1, 3}) {
        SCOPED_TRACE(tilesBeforeClosing);
        auto view = std::make_unique<MorviCanvasView>();
        view->resize(1200, 900);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->setPainter(framePainterOf(layout, 0, 0.5, true));
        view->scale(MorviCanvasView::kMaxZoom / view->zoom(), MorviCanvasView::kMaxZoom / view->zoom());
        view->viewport()->grab();
        const MorviCanvasLayers& layers = view->layers();
        const auto taken = [&] {
            return layers.tilesDrawn(MorviCanvasLayers::Picture::unlit) +
                   layers.tilesDrawn(MorviCanvasLayers::Picture::lit);
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return taken() >= static_cast<std::size_t>(tilesBeforeClosing); }, kWaitMs));
        view.reset();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

}  // namespace
