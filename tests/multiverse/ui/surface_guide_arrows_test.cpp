// The guide arrows as drawn: the chosen target's colour at the badge and the goal, nothing without a usable target
// or without area, and pointer input passing through to the world below.

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "multiverse/ui/surface_guide_arrows.h"
#include "multiverse/world_palette.h"

namespace {

// A black viewport with the arrows over it.
class GuideArrowsViewport final : public QWidget {
public:
    // At 1000 × 600 the poll's fractions turn into whole pixels, for example 0.9 × 1000 = 900.
    GuideArrowsViewport() {
        resize(1000, 600);
        arrows = new SurfaceGuideArrows(this);
        arrows->setGeometry(rect());
        show();
    }
    QColor pixelAt(QPointF point) { return grab().toImage().pixelColor(point.toPoint()); }

    SurfaceGuideArrows* arrows;

protected:
    // On black a translucent colour comes out as the colour times its opacity, which keeps the
    // expected pixel values easy to work out.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::black); }
};

SurfaceGuidePoll guideArrowsPoll(bool echo, bool instance) {
    SurfaceGuidePoll poll;
    // Both guides start at the centre, (0.5, 0.5). The echo's goal at (0.9, 0.5) becomes (900,
    // 300) and the instance's at (0.5, 0.1) becomes (500, 60).
    poll.echo = {echo, 0, 0.5, 0.5, 0.9, 0.5};
    poll.instance = {instance, 0, 0.5, 0.5, 0.5, 0.1};
    return poll;
}

TEST(SurfaceGuideArrows, TheChosenGuideIsDrawnInItsColourFromTheRingToTheGoal) {
    struct Case {
        const char* name;
        bool showEcho, showInstance;
        QPointF ring, goal;
        QRgb color;
    };
    // The ring's middle lies 38 from the centre towards the goal: 500 + 38 = 538 to the right for
    // the echo, 300 − 38 = 262 upwards for the instance.
    const Case cases[] = {
        {"echo", true, false, {538, 300}, {900, 300}, AppColors::kWorldCyan},
        {"instance", false, true, {500, 262}, {500, 60}, AppColors::kHudOrange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuideArrowsViewport viewport;
        // Both targets are active in the poll, so the two show flags alone decide which guide is
        // drawn.
        viewport.arrows->setState({guideArrowsPoll(true, true), c.showEcho, c.showInstance});
        ASSERT_TRUE(viewport.arrows->drawing().has_value());
        EXPECT_EQ(viewport.arrows->drawing()->line, (PlayerGuideLine{c.ring, c.goal, c.color}));

        const QColor expected = QColor::fromRgb(c.color);
        const QColor arrow = viewport.pixelAt(c.ring);
        EXPECT_NEAR(arrow.red(), expected.red(), 12) << "the arrow in the badge's middle";
        EXPECT_NEAR(arrow.green(), expected.green(), 12);
        EXPECT_NEAR(arrow.blue(), expected.blue(), 12);
        // The dot at half strength over the line's end at a fifth: 0.5 + 0.5 × 0.2.
        const QColor dot = viewport.pixelAt(c.goal);
        // The black below adds nothing, so a channel of 200 should read about 120 here.
        EXPECT_NEAR(dot.red(), expected.red() * 0.6, 12) << "the dot at the goal";
        EXPECT_NEAR(dot.green(), expected.green() * 0.6, 12);
        EXPECT_NEAR(dot.blue(), expected.blue() * 0.6, 12);
        EXPECT_EQ(viewport.pixelAt({100, 500}), QColor(Qt::black)) << "away from the guide the world shows";
    }
}

TEST(SurfaceGuideArrows, NothingIsDrawnWithoutAUsableTargetOrWithoutArea) {
    GuideArrowsViewport viewport;
    // The instance target is active but not asked for, and it must not take the inactive echo
    // target's place.
    viewport.arrows->setState({guideArrowsPoll(false, true), true, false});
    EXPECT_FALSE(viewport.arrows->drawing().has_value()) << "the echo target is not active";

    viewport.arrows->setState({guideArrowsPoll(true, false), true, false});
    ASSERT_TRUE(viewport.arrows->drawing().has_value());
    // No new state is set around the resizes, so the drawing has to be worked out again from the
    // state already held.
    viewport.arrows->resize(0, 600);
    EXPECT_FALSE(viewport.arrows->drawing().has_value()) << "a view without width";
    viewport.arrows->resize(1000, 600);
    EXPECT_TRUE(viewport.arrows->drawing().has_value()) << "drawn again once it has area";
}

TEST(SurfaceGuideArrows, PointerInputPassesThroughToTheWorld) {
    GuideArrowsViewport viewport;
    viewport.arrows->setState({guideArrowsPoll(true, false), true, false});
    // This is the middle of the echo's ring, where something is painted, and the arrows widget
    // covers the whole viewport. A null child therefore means that hit testing passes over it.
    EXPECT_EQ(viewport.childAt(538, 300), nullptr) << "the badge is not hit: the viewport below is";
}

}  // namespace
