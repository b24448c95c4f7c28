/*
 * Steps the line-by-line reveal of the training log by hand, with no timer, and checks the texts
 * that go with its phases. Ticks show one line at a time, one more tick completes the reveal, and
 * further ticks do nothing.
 */
#include "scenes/hatch_training_reveal.h"

#include <gtest/gtest.h>

namespace hatch_training_reveal_test {

TEST(HatchTrainingReveal, ShowsALineATickThenCompletesOnTheNextAndStaysComplete) {
    HatchTrainingReveal reveal(40);
    EXPECT_EQ(reveal.phase(), HatchTrainingPhase::training);
    for (int tick = 1; tick <= 40; ++tick) {
        ASSERT_EQ(reveal.tick(), HatchRevealStep::lineShown) << tick;
        EXPECT_EQ(reveal.shown(), tick);
        if (tick == 20) {
            EXPECT_DOUBLE_EQ(reveal.progress(), 0.5);
        }
        // The phase changes together with the 40th line, not one tick later. Completion needs a
        // 41st tick.
        EXPECT_EQ(reveal.phase(), tick < 40 ? HatchTrainingPhase::training : HatchTrainingPhase::revealed);
    }
    EXPECT_DOUBLE_EQ(reveal.progress(), 1.0);
    EXPECT_EQ(reveal.tick(), HatchRevealStep::completed);
    EXPECT_EQ(reveal.phase(), HatchTrainingPhase::complete);
    EXPECT_EQ(reveal.tick(), HatchRevealStep::none);
    EXPECT_EQ(reveal.shown(), 40);

    // With no lines, progress must be 1 and not the result of 0 / 0. The reveal starts out as
    // revealed, so its first tick already completes it.
    HatchTrainingReveal empty(0);
    EXPECT_DOUBLE_EQ(empty.progress(), 1.0);
    EXPECT_EQ(empty.phase(), HatchTrainingPhase::revealed);
    EXPECT_EQ(empty.tick(), HatchRevealStep::completed);
}

TEST(HatchTrainingReveal, EachPhaseHasItsTexts) {
    struct Case {
        HatchTrainingPhase phase;
        const char* title;
        const char* status;
        const char* button;
        bool canClose;
    };
    // The audience of 77 appears in the training status alone. Closing is allowed from revealed
    // on, before the completing tick.
    const Case cases[] = {
        {HatchTrainingPhase::training, "Neural hatch training", "Training in progress… Audience: 77 observing",
         "Training…", false},
        {HatchTrainingPhase::revealed, "Neural hatch training",
         "Training complete. Your buddy is linked to a zarnik thread.", "OK", true},
        {HatchTrainingPhase::complete, "Neural link established",
         "Connection sealed — your buddy is linked to a zarnik thread.", "OK", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(hatchTrainingTitle(c.phase), QString::fromUtf8(c.title));
        EXPECT_EQ(hatchTrainingStatus(c.phase, 77), QString::fromUtf8(c.status));
        EXPECT_EQ(hatchTrainingButton(c.phase), QString::fromUtf8(c.button));
        EXPECT_EQ(hatchTrainingCanClose(c.phase), c.canClose);
    }
}

}  // namespace hatch_training_reveal_test
