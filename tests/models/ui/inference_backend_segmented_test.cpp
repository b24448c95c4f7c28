/*
 * Drives the backend picker and its buttons as live widgets: which buttons each form shows, what a
 * click reports, and how a change of form or pick is animated. The picker tests act through clicks
 * or setters and then read the buttons back through backendsOf or selectedOf, with a QSignalSpy on
 * chosen where reporting matters. The animation tests do not wait for real time; they set the
 * running animation's current time and read the size or colour at that point. The last test stacks
 * several forms in one window and looks for widgets past its right edge.
 */
#include "models/ui/inference_backend_segmented.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include "base/app_palette.h"
#include "models/ui/backend_choice_button.h"
#include "support/screen_fit.h"
#include "support/widget_shot.h"

namespace {

using Backend = AIInferenceBackend;
using Options = InferenceBackendSegmented::Options;

// Keeps the order of buttons(), so one comparison with a list checks order and count as well as
// membership.
std::vector<Backend> backendsOf(const InferenceBackendSegmented& picker) {
    std::vector<Backend> backends;
    for (const BackendChoiceButton* button : picker.buttons()) {
        backends.push_back(button->backend());
    }
    return backends;
}

// Goes through every button instead of stopping at the first hit, so two lit buttons, or none,
// fail a comparison with a one-element list. This asks the buttons, while picker.selected() asks
// the picker; the tests compare both.
std::vector<Backend> selectedOf(const InferenceBackendSegmented& picker) {
    std::vector<Backend> selected;
    for (const BackendChoiceButton* button : picker.buttons()) {
        if (button->isSelected()) {
            selected.push_back(button->backend());
        }
    }
    return selected;
}

TEST(InferenceBackendSegmented, BothFormsShowTiledSimdGpuInThatOrder) {
    const std::vector<Backend> order = {Backend::cpuTiled, Backend::cpuSimd, Backend::gpu};
    for (const bool compact : {false, true}) {
        SCOPED_TRACE(compact ? "compact" : "regular");
        InferenceBackendSegmented expanded(Backend::gpu, {.compact = compact});
        EXPECT_EQ(backendsOf(expanded), order);
        QStringList labels;
        for (const BackendChoiceButton* button : expanded.buttons()) {
            EXPECT_FALSE(button->isIconOnly());
            labels << button->text();
        }
        EXPECT_EQ(labels, QStringList({"Tiled", "SIMD", "WebGPU"}));
        QStringList captions;
        // Passes only if the captions are the only QLabels anywhere inside the picker, with CPU
        // met before GPU.
        for (const QLabel* caption : expanded.findChildren<QLabel*>()) {
            captions << caption->text();
        }
        EXPECT_EQ(captions, QStringList({"CPU", "GPU"}));

        InferenceBackendSegmented collapsed(Backend::gpu, {.compact = compact, .collapsed = true});
        EXPECT_EQ(backendsOf(collapsed), order) << "grid, speedometer, bolt";
        for (const BackendChoiceButton* button : collapsed.buttons()) {
            EXPECT_TRUE(button->isIconOnly());
            EXPECT_EQ(button->toolTip(), ai_backend::longLabel(button->backend()));
        }
        EXPECT_TRUE(collapsed.findChildren<QLabel*>().isEmpty()) << "no group captions";
    }
}

TEST(InferenceBackendSegmented, ATapPicksAndReportsTheBackendAlsoWhenAlreadyPicked) {
    for (const bool collapsed : {false, true}) {
        SCOPED_TRACE(collapsed ? "collapsed" : "expanded");
        InferenceBackendSegmented picker(Backend::cpuTiled, {.collapsed = collapsed});
        // 300 is a floor for the width alone: expandedTo takes the larger value in each dimension,
        // so the height stays that of the hint.
        picker.resize(picker.sizeHint().expandedTo(QSize(300, 0)));
        picker.show();
        QSignalSpy chosen(&picker, &InferenceBackendSegmented::chosen);
        // Each entry is an index into buttons() and the backend expected there. Button 2 comes
        // twice in a row because the second tap changes nothing and must still be reported; the
        // tap on 0 then returns to the starting backend.
        const std::pair<int, Backend> taps[] = {
            {2, Backend::gpu}, {2, Backend::gpu}, {1, Backend::cpuSimd}, {0, Backend::cpuTiled}};
        for (const auto& [index, backend] : taps) {
            QTest::mouseClick(picker.buttons()[static_cast<std::size_t>(index)], Qt::LeftButton);
            // Stops the test here if nothing was reported, since takeFirst needs a non-empty list.
            // Taking the entry out also lets the isEmpty check after it prove that one tap gives
            // exactly one signal.
            ASSERT_FALSE(chosen.isEmpty());
            EXPECT_EQ(chosen.takeFirst().at(0).value<Backend>(), backend);
            EXPECT_TRUE(chosen.isEmpty());
            EXPECT_EQ(picker.selected(), backend);
            EXPECT_EQ(selectedOf(picker), std::vector<Backend>{backend});
        }
    }
}

TEST(InferenceBackendSegmented, WithoutInteractionTapsChangeNothing) {
    InferenceBackendSegmented picker(Backend::cpuSimd, {.interactive = false});
    picker.show();
    QSignalSpy chosen(&picker, &InferenceBackendSegmented::chosen);
    // The loop includes the button that is already selected, so a repeated pick must stay as
    // silent as a new one.
    for (BackendChoiceButton* button : picker.buttons()) {
        QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_EQ(picker.selected(), Backend::cpuSimd);
    EXPECT_EQ(selectedOf(picker), std::vector<Backend>{Backend::cpuSimd});
}

TEST(InferenceBackendSegmented, ChangingTheFormOrTheSelectionKeepsTheOtherAndReportsNothing) {
    InferenceBackendSegmented picker(Backend::cpuTiled);
    QSignalSpy chosen(&picker, &InferenceBackendSegmented::chosen);
    // Setting the selection from code must not emit chosen, so a handler of chosen can call
    // setSelected without being called again.
    picker.setSelected(Backend::gpu);
    picker.setCollapsed(true);
    EXPECT_TRUE(picker.isCollapsed());
    // The buttons are fetched anew after each change of form, so the test does not depend on the
    // same button objects surviving it.
    EXPECT_TRUE(picker.buttons().front()->isIconOnly());
    EXPECT_EQ(selectedOf(picker), std::vector<Backend>{Backend::gpu});
    picker.setCollapsed(false);
    EXPECT_FALSE(picker.buttons().front()->isIconOnly());
    EXPECT_EQ(selectedOf(picker), std::vector<Backend>{Backend::gpu});
    EXPECT_TRUE(chosen.isEmpty());
}

TEST(InferenceBackendSegmented, ATapMayChangeTheFormFromItsOwnHandler) {
    InferenceBackendSegmented picker(Backend::cpuTiled);
    picker.show();
    // This runs while the clicked button is still handling its mouse release. A change of form
    // that deleted that button on the spot would let the click return into a destroyed object.
    QObject::connect(&picker, &InferenceBackendSegmented::chosen, &picker, [&picker] { picker.setCollapsed(true); });
    QTest::mouseClick(picker.buttons()[1], Qt::LeftButton);
    // No event loop runs here, so objects released with deleteLater would linger. Delivering the
    // deferred deletes by hand, for all receivers, makes the checks below see the picker after any
    // such button is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(picker.isCollapsed());
    EXPECT_EQ(selectedOf(picker), std::vector<Backend>{Backend::cpuSimd});
}

}  // namespace

namespace {

TEST(InferenceBackendSegmented, ChangingTheFormMovesTheSizeOver200MsAndBack) {
    InferenceBackendSegmented picker(Backend::cpuTiled);
    // The width is set by hand so that the animation has to start from the size the picker really
    // has, not from the hint of the expanded form.
    picker.resize(300, picker.sizeHint().height());
    picker.show();
    const QSize expanded = picker.size();
    // Fetched once and used for both directions, so the picker has to keep one animation object
    // and restart it.
    QVariantAnimation* run = picker.sizeAnimation();

    picker.setCollapsed(true);
    ASSERT_EQ(run->state(), QAbstractAnimation::Running);
    EXPECT_EQ(run->duration(), 200);
    EXPECT_EQ(run->easingCurve().type(), QEasingCurve::OutCubic);
    // Moving the time by hand, with no event loop running in between, makes each size depend on
    // the curve alone and not on the speed of the machine.
    run->setCurrentTime(0);
    EXPECT_EQ(picker.sizeHint(), expanded);
    run->setCurrentTime(100);
    const QSize halfway = picker.sizeHint();
    run->setCurrentTime(200);
    const QSize collapsed = picker.sizeHint();
    // Three marks of 32 px with two gaps of 6 px: 96 + 12 = 108 wide and 32 high.
    EXPECT_EQ(collapsed, QSize(3 * 32 + 2 * 6, 32));
    // From 300 to 108 the midpoint is 204. OutCubic has covered 1 - 0.5^3 = 0.875 of the way at
    // half time, which gives about 132; a linear run would sit at the midpoint and fail.
    EXPECT_LT(halfway.width(), (expanded.width() + collapsed.width()) / 2) << "ease-out: most of the way at half time";
    EXPECT_GT(halfway.width(), collapsed.width());
    EXPECT_EQ(picker.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);

    // No layout applies the new hint to this picker, so the test does it, and the way back starts
    // from the collapsed size.
    picker.resize(collapsed);
    picker.setCollapsed(false);
    ASSERT_EQ(run->state(), QAbstractAnimation::Running);
    run->setCurrentTime(0);
    EXPECT_EQ(picker.sizeHint(), collapsed);
    EXPECT_EQ(run->endValue().toSize().width(), expanded.width()) << "back to the width the expanded form had";
    // Reaching the full duration ends the run, and the policy is read only after that.
    run->setCurrentTime(200);
    EXPECT_EQ(picker.sizePolicy().horizontalPolicy(), QSizePolicy::Preferred) << "it fills its row again";
}

TEST(BackendChoiceButton, APickChangeMovesTheFillOver200MsAndCrossFadesOnlyTheMark) {
    const QColor slate = QColor::fromRgba(AppColors::kChatChoiceFill);
    const QColor amber = QColor::fromRgba(AppColors::kChatAmber);
    for (const bool iconOnly : {false, true}) {
        SCOPED_TRACE(iconOnly ? "mark" : "label");
        BackendChoiceButton button(Backend::gpu, {.iconOnly = iconOnly}, false);
        // Compared as 8-bit rgba because QColor's own equality also compares the colour spec and
        // the 16-bit components.
        EXPECT_EQ(button.fillColor().rgba(), slate.rgba());
        button.setSelected(true);
        QVariantAnimation* fill = button.fillAnimation();
        ASSERT_EQ(fill->state(), QAbstractAnimation::Running);
        EXPECT_EQ(fill->duration(), 200);
        fill->setCurrentTime(0);
        EXPECT_EQ(button.fillColor().rgba(), slate.rgba());
        // Halfway the colour must differ from both ends, which rules out a fill that simply
        // switches at some point.
        fill->setCurrentTime(100);
        EXPECT_NE(button.fillColor().rgba(), slate.rgba());
        EXPECT_NE(button.fillColor().rgba(), amber.rgba());
        fill->setCurrentTime(200);
        EXPECT_EQ(button.fillColor().rgba(), amber.rgba());
        // iconOnly is also the expected answer: only the mark form starts the cross-fade. The test
        // moved just the fill to its end, so the mark's own animation is still running there.
        EXPECT_EQ(button.markAnimation()->state() == QAbstractAnimation::Running, iconOnly);
        EXPECT_EQ(button.markAnimation()->duration(), 160);

        button.setSelected(false);
        fill->setCurrentTime(200);
        EXPECT_EQ(button.fillColor().rgba(), slate.rgba());
    }
}

}  // namespace

namespace {

// The picker's four forms in a column on the chat's sheet colour, at a wide and a narrow window.
class InferenceBackendScreensTest : public ::testing::TestWithParam<int> {
    // Held by the fixture, so it outlives the window that the test body creates.
    AppLookForScreens m_look;
};

TEST_P(InferenceBackendScreensTest, EveryFormFitsTheWindow) {
    QWidget window;
    window.setStyleSheet(QString("background: %1;").arg(AppColors::css(QColor::fromRgba(AppColors::kChatSheet))));
    auto* column = new QVBoxLayout(&window);
    for (const Options options : {Options{}, Options{.compact = true}, Options{.collapsed = true},
                                  Options{.compact = true, .collapsed = true}}) {
        // The layout hands each picker to the window, which deletes it. Without an alignment an
        // expanded form is stretched across the column; a collapsed one is centred at its own
        // size.
        column->addWidget(new InferenceBackendSegmented(Backend::cpuSimd, options), 0,
                          options.collapsed ? Qt::AlignHCenter : Qt::Alignment());
    }
    column->addStretch(1);
    // The narrowest the expanded forms get: their size hints.
    auto* narrow = new InferenceBackendSegmented(Backend::gpu, Options{.compact = true});
    // AlignLeft stops the column from stretching this one, so it keeps the width of its hint.
    column->addWidget(narrow, 0, Qt::AlignLeft);
    window.resize(GetParam(), 800);
    window.show();
    // Lets the pending show and layout events run, since the positions are read next.
    QCoreApplication::processEvents();
    EXPECT_EQ(widgetsPastRightEdge(window), QStringList());
    saveWidgetShot(window, "backend_picker_" + QString::number(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Widths, InferenceBackendScreensTest, ::testing::Values(1280, 440));

}  // namespace
