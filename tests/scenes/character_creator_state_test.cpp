/*
 * Drives the state behind the character creator page without a window. Edits and saving are
 * refused until setReady, while the tab can change at any time. A running save then blocks a
 * second save and going back, but not further edits, until endSaving. The last test covers the
 * helpers that turn the name field and the size slider into what the page shows.
 */
#include "scenes/character_creator_state.h"

#include <gtest/gtest.h>

namespace character_creator_state_test {

TEST(CharacterCreatorState, NothingButTabsChangesBeforeTheViewIsReady) {
    CharacterCreatorState state;
    EXPECT_FALSE(state.canEdit());
    EXPECT_FALSE(state.canDone());
    EXPECT_TRUE(state.canGoBack());
    EXPECT_FALSE(state.updateLook([](CharacterLook& look) { look.scale = 70; }));
    EXPECT_FALSE(state.selectVoiceBubble(2));
    EXPECT_FALSE(state.beginSaving());
    EXPECT_EQ(state.look().scale, 100);
    EXPECT_EQ(state.look().voiceBubble, 0);
    EXPECT_EQ(state.revision(), 0U);
    state.selectTab(CharacterCreatorTab::face);
    EXPECT_EQ(state.tab(), CharacterCreatorTab::face);
}

TEST(CharacterCreatorState, LookChangesRaiseTheRevisionButTheVoiceBubbleDoesNot) {
    CharacterCreatorState state;
    state.setReady();
    EXPECT_TRUE(state.updateLook([](CharacterLook& look) { look.eyeStyle = 2; }));
    EXPECT_TRUE(state.updateLook([](CharacterLook& look) { look.bodyColor = 0xFFC4A1FF; }));
    EXPECT_EQ(state.revision(), 2U);
    EXPECT_EQ(state.look().eyeStyle, 2);
    EXPECT_EQ(state.look().bodyColor, 0xFFC4A1FFU);

    // Picks are clamped to 0..2, so 5 is kept as 2 and -1 as 0, and the call returns true even
    // when the value had to be changed.
    const std::pair<int, int> bubbles[] = {{1, 1}, {5, 2}, {-1, 0}, {2, 2}};
    for (const auto& [picked, kept] : bubbles) {
        EXPECT_TRUE(state.selectVoiceBubble(picked));
        EXPECT_EQ(state.look().voiceBubble, kept) << picked;
    }
    EXPECT_EQ(state.revision(), 2U);
}

TEST(CharacterCreatorState, ASecondDoneFindsThePageSavingUntilTheFirstEnds) {
    CharacterCreatorState state;
    state.setReady();
    ASSERT_TRUE(state.beginSaving());
    EXPECT_FALSE(state.beginSaving());
    EXPECT_FALSE(state.canDone());
    EXPECT_FALSE(state.canGoBack());
    EXPECT_TRUE(state.canEdit());
    state.endSaving();
    EXPECT_TRUE(state.canDone());
    EXPECT_TRUE(state.beginSaving()) << "a failed save leaves Done enabled again";
}

TEST(CharacterCreatorRules, HeadingAndSizeTexts) {
    const std::pair<const char*, const char*> headings[] = {
        {"  Zed  ", "Zed"}, {"", "Buddy"}, {" \t ", "Buddy"}, {"Buddy", "Buddy"}, {"A b", "A b"}};
    // The name is trimmed at both ends but not inside, and one that is blank after trimming falls
    // back to "Buddy".
    for (const auto& [field, heading] : headings) {
        EXPECT_EQ(characterCreatorHeading(field), heading) << field;
    }
    // The slider stops only on multiples of 5 from 70 to 140.
    const std::pair<int, int> steps[] = {{70, 0}, {100, 6}, {140, 14}, {102, 6}, {103, 7}, {60, 0}, {150, 14}};
    // Scales go to the nearest step: 102 is 0.4 of a step past 100 and stays at 6, 103 is 0.6 past
    // and becomes 7. 60 and 150 are held to the ends, 0 and 14.
    for (const auto& [scale, step] : steps) {
        EXPECT_EQ(characterScaleStep(scale), step) << scale;
    }
    for (int step = 0; step <= 14; ++step) {
        EXPECT_EQ(characterScaleOfStep(step), 70 + 5 * step);
    }
    EXPECT_EQ(characterScaleText(characterScaleOfStep(14)), "140%");
    EXPECT_EQ(characterScaleText(100), "100%");
}

}  // namespace character_creator_state_test
