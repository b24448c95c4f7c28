// The absorb effect: where it lies, what it draws along its run, that taps pass through it, and its end.

#include <memory>

#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include "echo/ui/echo_magnet_feedback.h"
#include "echo_ui_window.h"

namespace {

// Codex number 7, drawn in its hue with the cue as its glyph.
const EchoTrait kFeedbackTrait{0, "e3", 2, 6, "bulwark"};

EchoMagnetAbsorbOverlay* feedbackOverlayIn(const QWidget& window) {
    return window.findChild<EchoMagnetAbsorbOverlay*>();
}

// Holds the overlay's run at the given time.
void feedbackHoldAt(EchoMagnetAbsorbOverlay& overlay, int ms) {
    auto* run = overlay.findChild<QVariantAnimation*>();
    ASSERT_NE(run, nullptr);
    run->pause();
    run->setCurrentTime(ms);
}

class EchoMagnetFeedbackTest : public ::testing::Test {
protected:
    EchoUiWindow window;
};

TEST_F(EchoMagnetFeedbackTest, CoversTheWholeWindowAbovePageAndFollowsItsSize) {
    const QFuture<void> done = showEchoMagnetAbsorbFX(window.button, kFeedbackTrait, true);
    EchoMagnetAbsorbOverlay* overlay = feedbackOverlayIn(window.host);
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(done.isFinished());
    EXPECT_EQ(overlay->parentWidget(), &window.host);
    EXPECT_EQ(overlay->geometry(), window.host.rect());
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(window.host.children().last(), overlay) << "drawn above the navigator and the notice banner";
    EXPECT_EQ(overlay->accessibleName(), "New Echo!");
    EXPECT_EQ(overlay->accessibleDescription(), "#7 e3");

    window.host.resize(700, 500);
    EXPECT_EQ(overlay->geometry(), QRect(0, 0, 700, 500));
}

TEST_F(EchoMagnetFeedbackTest, TapsDuringTheEffectReachThePageBelow) {
    showEchoMagnetAbsorbFX(window.page, kFeedbackTrait, false);
    EchoMagnetAbsorbOverlay* overlay = feedbackOverlayIn(window.host);
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.host));
    const QPoint onButton = window.button->mapTo(&window.host, window.button->rect().center());
    ASSERT_TRUE(overlay->geometry().contains(onButton));
    EXPECT_EQ(window.host.childAt(onButton), window.button);

    // A real press through the window, routed to the widget under the pointer.
    QSignalSpy clicked(window.button, &QPushButton::clicked);
    QTest::mouseClick(window.host.windowHandle(), Qt::LeftButton, {}, onButton);
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(EchoMagnetFeedbackTest, DrawsTheLayersTheRunSaysOverWhatLiesBelow) {
    showEchoMagnetAbsorbFX(window.page, kFeedbackTrait, true);
    EchoMagnetAbsorbOverlay* overlay = feedbackOverlayIn(window.host);
    ASSERT_NE(overlay, nullptr);
    const QPoint centre = overlay->rect().center();
    const QColor below(128, 128, 128);
    const auto drawnAt = [&](int ms, QPoint at) {
        feedbackHoldAt(*overlay, ms);
        QImage image(overlay->size(), QImage::Format_ARGB32);
        image.fill(below);
        overlay->render(&image);
        return image.pixelColor(at);
    };

    // The start: a clear scrim; the small ring's cyan border (radius ≈ 35) tints what lies below.
    EXPECT_EQ(drawnAt(0, {2, 2}), below);
    const QColor smallRing = drawnAt(0, centre + QPoint(35, 0));
    EXPECT_GT(smallRing.blue(), smallRing.red() + 20);
    // At 15 % the ring has grown to a radius of ≈ 88.
    const QColor grownRing = drawnAt(135, centre + QPoint(87, 0));
    EXPECT_GT(grownRing.blue(), grownRing.red() + 20);
    // At 55 % the ring is gone (where its border would be, nothing is drawn) and the scrim is still clear.
    EXPECT_EQ(drawnAt(495, centre + QPoint(163, 0)), below);
    EXPECT_EQ(drawnAt(495, {2, 2}), below);
    // Just before the end the scrim darkens what lies below by a quarter and the glyph group has faded out.
    const QColor late = drawnAt(899, {2, 2});
    EXPECT_NEAR(late.red(), 96, 2);
    const QColor glyphPlace = drawnAt(899, centre + QPoint(0, -80));
    EXPECT_NEAR(glyphPlace.red(), late.red(), 2);
    EXPECT_NEAR(glyphPlace.blue(), late.blue(), 2);
}

TEST_F(EchoMagnetFeedbackTest, AtTheEndOfItsRunTheOverlayIsRemovedAndTheFutureCompletes) {
    const QFuture<void> done = showEchoMagnetAbsorbFX(window.page, kFeedbackTrait, false);
    QPointer<EchoMagnetAbsorbOverlay> overlay = feedbackOverlayIn(window.host);
    ASSERT_FALSE(overlay.isNull());
    feedbackHoldAt(*overlay, 900);
    ASSERT_FALSE(overlay.isNull()) << "removed from the event loop, not inside its own signal";
    EXPECT_FALSE(overlay->isVisible()) << "hidden at once";
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.isFinished(); }, 10'000));
    EXPECT_TRUE(overlay.isNull());
}

TEST_F(EchoMagnetFeedbackTest, ARunLeftAloneEndsByItself) {
    const QFuture<void> done = showEchoMagnetAbsorbFX(window.page, kFeedbackTrait, true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.isFinished(); }, 20'000));
    EXPECT_EQ(feedbackOverlayIn(window.host), nullptr);
}

TEST(EchoMagnetFeedback, AWindowClosedDuringTheEffectStillCompletesTheFuture) {
    auto window = std::make_unique<EchoUiWindow>();
    const QFuture<void> done = showEchoMagnetAbsorbFX(window->page, kFeedbackTrait, true);
    ASSERT_NE(feedbackOverlayIn(window->host), nullptr);
    window.reset();
    EXPECT_TRUE(done.isFinished());
}

TEST(EchoMagnetFeedback, AContextNoLongerMountedShowsNothing) {
    EchoUiWindow window;
    QWidget* second = new QWidget;
    window.navigator->push(RouteKind::Page, second, AppNavigator::Transition::None);
    ASSERT_TRUE(window.navigator->pop());
    // The popped route's content is deleted only later; until then it exists but is not mounted.
    const QFuture<void> popped = showEchoMagnetAbsorbFX(second, kFeedbackTrait, true);
    EXPECT_TRUE(popped.isFinished());
    const QFuture<void> none = showEchoMagnetAbsorbFX(nullptr, kFeedbackTrait, true);
    EXPECT_TRUE(none.isFinished());
    EXPECT_EQ(feedbackOverlayIn(window.host), nullptr);
}

}  // namespace
