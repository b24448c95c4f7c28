// The absorb effect's timing curves and what its layers draw, at known points of the run.

#include <gtest/gtest.h>

#include "echo/echo_magnet_curves.h"

namespace {

// Checks the numbers behind the absorb effect at three levels that build on one another. The
// Bézier curves are pinned first, then the four values the run derives at a time t (ring, glyph
// scale, glyph height, fade), and last the frame that turns them into opacities, scales and an
// offset. Expected values are fixed tables, so changing a curve's control points or a phase
// boundary shows up in several tests at once. Times below 0 and above 1 are included because the
// run has to hold its end values there.
constexpr double kCurveTolerance = 1e-4;

TEST(CubicBezierEasing, MatchesTheCssCurvesAndKeepsItsEnds) {
    struct CurveCase {
        const char* name;
        CubicBezierEasing curve;
        double x;
        double y;
    };
    // The linear row shows that the curve is solved for x, not evaluated with x as the Bézier
    // parameter: parameter 0.3 would give 3·0.7·0.09 + 0.027 = 0.216, not 0.3. The last four rows
    // fix the ends and the clamping outside 0 to 1.
    const CurveCase cases[] = {
        {"ease", {0.25, 0.1, 0.25, 1.0}, 0.5, 0.802403},
        {"ease at a quarter", {0.25, 0.1, 0.25, 1.0}, 0.25, 0.408511},
        {"ease-in", EchoMagnetEasing::kEaseIn, 0.5, 0.315357},
        {"ease-in late", EchoMagnetEasing::kEaseIn, 0.75, 0.621862},
        {"ease-out", EchoMagnetEasing::kEaseOut, 0.25, 0.378138},
        {"ease-out-cubic", EchoMagnetEasing::kEaseOutCubic, 0.25, 0.6003},
        {"ease-in-cubic", EchoMagnetEasing::kEaseInCubic, 0.75, 0.446686},
        {"linear", {0.0, 0.0, 1.0, 1.0}, 0.3, 0.3},
        {"the start", EchoMagnetEasing::kEaseInCubic, 0.0, 0.0},
        {"the end", EchoMagnetEasing::kEaseOutCubic, 1.0, 1.0},
        {"before the start", EchoMagnetEasing::kEaseOut, -0.5, 0.0},
        {"past the end", EchoMagnetEasing::kEaseIn, 1.5, 1.0},
    };
    for (const CurveCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.curve(c.x), c.y, kCurveTolerance);
    }
}

TEST(CubicBezierEasing, EaseOutMirrorsEaseInAndEveryCurveRisesSteadily) {
    const CubicBezierEasing curves[] = {EchoMagnetEasing::kEaseIn, EchoMagnetEasing::kEaseOut,
                                        EchoMagnetEasing::kEaseInCubic, EchoMagnetEasing::kEaseOutCubic};
    for (int step = 0; step <= 100; ++step) {
        const double x = step / 100.0;
        // Checks the mirror rule y_out(x) = 1 − y_in(1 − x). With the table above, ease-in at 0.75
        // is 0.621862, so ease-out at 0.25 must be 1 − 0.621862 = 0.378138.
        EXPECT_NEAR(EchoMagnetEasing::kEaseOut(x), 1.0 - EchoMagnetEasing::kEaseIn(1.0 - x), 1e-6) << x;
        for (const CubicBezierEasing& curve : curves) {
            // At the last step x + 0.01 is 1.01, so this also relies on the curve staying at 1
            // past its end. The 1e-12 slack absorbs rounding where the curve is nearly flat.
            EXPECT_LE(curve(x), curve(x + 0.01) + 1e-12) << x;
        }
    }
}

TEST(EchoMagnetCurves, TheFourValuesAtKnownPointsOfTheRun) {
    struct ValueCase {
        double t;
        double ring;
        double glyphScale;
        double glyphY;
        double fade;
    };
    // The rows sit on the phase boundaries. The glyph is still at 40 at t = 0.15 and rises
    // afterwards; the ring reaches 1 at 0.55, where the fade is still 1 and then starts to drop.
    // The rows at -0.2 and 1.3 must equal those at 0 and 1.
    const ValueCase cases[] = {
        {-0.2, 0.0, 0.4, 40.0, 1.0},           {0.0, 0.0, 0.4, 40.0, 1.0},
        {0.15, 0.408954, 1.219745, 40.0, 1.0}, {0.3, 0.732069, 1.048247, 37.177517, 1.0},
        {0.55, 1.0, 0.908692, 24.895464, 1.0}, {0.8, 1.0, 0.859028, -16.802505, 0.622981},
        {1.0, 1.0, 0.85, -80.0, 0.0},          {1.3, 1.0, 0.85, -80.0, 0.0},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(echoMagnetRing(c.t), c.ring, kCurveTolerance);
        EXPECT_NEAR(echoMagnetGlyphScale(c.t), c.glyphScale, kCurveTolerance);
        EXPECT_NEAR(echoMagnetGlyphY(c.t), c.glyphY, kCurveTolerance);
        EXPECT_NEAR(echoMagnetFade(c.t), c.fade, kCurveTolerance);
    }
}

TEST(EchoMagnetCurves, TheGlyphPeaksAtItsLargestWhereTheEasedRunReachesItsGrowingShare) {
    // Ease-out-cubic passes 0.35 at t ≈ 0.12942.
    EXPECT_NEAR(echoMagnetGlyphScale(0.129418), 1.25, 1e-4);
    // The hundredth steps miss the exact peak, which is why it is checked separately above; this
    // loop guards against an overshoot anywhere else in the run.
    for (int step = 0; step <= 100; ++step) {
        EXPECT_LE(echoMagnetGlyphScale(step / 100.0), 1.25 + 1e-9);
    }
}

TEST(EchoMagnetFrame, TheLayersAtTheStartWhenTheRingIsGoneAndAtTheEnd) {
    struct FrameCase {
        double t;
        EchoMagnetFrame frame;
    };
    // The initialisers are positional, so reordering the frame's fields changes their meaning. The
    // rows follow from the curve values: at t = 0.15 the ring is 0.408954, giving scale 0.6 + 2.2
    // × 0.408954 = 1.499699 and border opacity 0.55 × (1 − 0.408954) = 0.325075. At t = 0.8 the
    // fade is 0.622981, giving scrim 0.25 × (1 − 0.622981) = 0.094255.
    const FrameCase cases[] = {
        // Small ring at full strength, clear scrim, the glyph 40 px below the centre at full opacity.
        {0.0, {0.0, 0.6, 0.55, 0.45, 1.0, 0.4, 40.0}},
        {0.15, {0.0, 1.499699, 0.325075, 0.265971, 1.0, 1.219745, 40.0}},
        // The ring has faded out at its largest; the scrim is still clear.
        {0.55, {0.0, 2.8, 0.0, 0.0, 1.0, 0.908692, 24.895464}},
        {0.8, {0.094255, 2.8, 0.0, 0.0, 0.622981, 0.859028, -16.802505}},
        // Full scrim; the glyph group invisible, 80 px above the centre, at 0.85.
        {1.0, {0.25, 2.8, 0.0, 0.0, 0.0, 0.85, -80.0}},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.t);
        const EchoMagnetFrame frame = EchoMagnetFrame::at(c.t);
        EXPECT_NEAR(frame.scrimOpacity, c.frame.scrimOpacity, kCurveTolerance);
        EXPECT_NEAR(frame.ringScale, c.frame.ringScale, kCurveTolerance);
        EXPECT_NEAR(frame.ringBorderOpacity, c.frame.ringBorderOpacity, kCurveTolerance);
        EXPECT_NEAR(frame.ringGlowOpacity, c.frame.ringGlowOpacity, kCurveTolerance);
        EXPECT_NEAR(frame.glyphOpacity, c.frame.glyphOpacity, kCurveTolerance);
        EXPECT_NEAR(frame.glyphScale, c.frame.glyphScale, kCurveTolerance);
        EXPECT_NEAR(frame.glyphOffsetY, c.frame.glyphOffsetY, kCurveTolerance);
    }
}

}  // namespace
