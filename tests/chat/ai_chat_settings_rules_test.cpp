/*
 * Checks the rules that tie each settings slider to a field of AIChatSettings. A step becomes a
 * slider position, setFromPosition stores that position in the field, and valueText and thumbStep
 * turn the field back into the shown text and a step. The tests follow that circle in both
 * directions, including fields whose values lie outside the slider's range. The last test covers
 * which sliders can be used while deterministic is on.
 */
#include "chat/ai_chat_settings_rules.h"

#include <gtest/gtest.h>

namespace ai_chat_settings_rules_test {

using Slider = ChatSettingsSlider;
namespace rules = chat_settings_rules;

TEST(ChatSettingsRules, EverySliderHasItsLabelRangeAndSteps) {
    struct Case {
        Slider slider;
        const char* label;
        double min;
        double max;
        int divisions;
        bool real;
    };
    const Case cases[] = {
        {Slider::maxReplyTokens, "Max reply tokens", 64, 512, 8, false},
        {Slider::minTokens, "Min tokens before stop", 1, 32, 31, false},
        {Slider::ragTopK, "Chunks per message (top-K)", 0, 12, 12, false},
        {Slider::temperature, "Temperature", 0.0, 1.5, 15, true},
        {Slider::topK, "Top-K sampling", 1, 80, 79, false},
        {Slider::repetitionPenalty, "Repetition penalty", 1.0, 1.5, 10, true},
        {Slider::repetitionWindow, "Repetition window", 16, 128, 14, false},
        {Slider::maxConsecutiveRepeats, "Max consecutive repeats", 1, 6, 5, false},
        {Slider::noRepeatNgram, "No-repeat n-gram", 0, 6, 6, false},
    };
    // A fatal check, because the loop below indexes kChatSettingsSliders by the table's size and
    // would read past its end if the table were longer.
    ASSERT_EQ(std::size(cases), kChatSettingsSliders.size());
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        const Case& c = cases[index];
        SCOPED_TRACE(c.label);
        EXPECT_EQ(kChatSettingsSliders[index], c.slider) << "the sheet's order";
        EXPECT_EQ(rules::label(c.slider), c.label);
        const ChatSettingsSliderRange range = rules::range(c.slider);
        EXPECT_DOUBLE_EQ(range.min, c.min);
        EXPECT_DOUBLE_EQ(range.max, c.max);
        EXPECT_EQ(range.divisions, c.divisions);
        EXPECT_EQ(range.real, c.real);
        // Steps run from 0 to divisions inclusive, so a slider with 8 divisions has 9 positions,
        // and both ends must land exactly on the range.
        EXPECT_DOUBLE_EQ(rules::stepPosition(c.slider, 0), c.min);
        EXPECT_DOUBLE_EQ(rules::stepPosition(c.slider, c.divisions), c.max);
    }
}

TEST(ChatSettingsRules, StepsStoreRoundedIntegersAndTheSlidersRealsAndTheTextShowsTheField) {
    struct Case {
        Slider slider;
        int step;
        const char* text;
    };
    // A position is min + step * (max - min) / divisions. For max reply tokens one step is (512 -
    // 64) / 8 = 56, so step 1 gives 120 and step 7 gives 456; for the repetition penalty it is 0.5
    // / 10 = 0.05, so step 3 gives 1.15.
    const Case cases[] = {
        {Slider::maxReplyTokens, 1, "120"},
        {Slider::maxReplyTokens, 7, "456"},
        {Slider::repetitionWindow, 3, "40"},
        {Slider::minTokens, 31, "32"},
        {Slider::ragTopK, 0, "0"},
        {Slider::temperature, 7, "0.70"},
        {Slider::temperature, 15, "1.50"},
        {Slider::repetitionPenalty, 1, "1.05"},
        {Slider::repetitionPenalty, 3, "1.15"},
        {Slider::noRepeatNgram, 6, "6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(rules::label(c.slider).toStdString()) + " step " + std::to_string(c.step));
        AIChatSettings settings;
        rules::setFromPosition(settings, c.slider, rules::stepPosition(c.slider, c.step));
        EXPECT_EQ(rules::valueText(settings, c.slider), c.text);
        EXPECT_EQ(rules::thumbStep(settings, c.slider), c.step) << "the thumb comes back to the step";
    }
    AIChatSettings settings;
    // Steps of this slider are whole numbers, so 40.5 lies between two of them. Rounding half to
    // even would give 40 here.
    rules::setFromPosition(settings, Slider::topK, 40.5);
    EXPECT_EQ(settings.top_k, 41) << "halves away from zero";
    // Steps are 0.1 apart, yet the field is not snapped to one; only the shown text is limited to
    // two decimals.
    rules::setFromPosition(settings, Slider::temperature, 0.123);
    EXPECT_DOUBLE_EQ(settings.temperature, 0.123) << "a real keeps the slider's position";
}

TEST(ChatSettingsRules, AFieldOutsideTheRangeShowsItselfWithTheThumbAtTheNearestEnd) {
    AIChatSettings settings;
    settings.max_reply_tokens = 2048;
    settings.min_tokens = -5;
    settings.temperature = 3.0;
    settings.repetition_penalty = 0.9;
    settings.top_k = 100;
    struct Case {
        Slider slider;
        const char* text;
        int step;
    };
    // Only the thumb is clamped. The text keeps the stored value, so 2048 reads "2048" with the
    // thumb at step 8, the 512 end, and looking at the settings does not change them.
    const Case cases[] = {
        {Slider::maxReplyTokens, "2048", 8},
        {Slider::minTokens, "-5", 0},
        {Slider::temperature, "3.00", 15},
        {Slider::repetitionPenalty, "0.90", 0},
        {Slider::topK, "100", 79},
        // Defaults that sit between two steps.
        {Slider::repetitionWindow, "64", 6},
        {Slider::repetitionPenalty, "0.90", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rules::label(c.slider).toStdString());
        EXPECT_EQ(rules::valueText(settings, c.slider), c.text);
        EXPECT_EQ(rules::thumbStep(settings, c.slider), c.step);
    }
    // Uses fresh defaults because the penalty above was set to 0.9. The default 1.1 is (1.1 - 1.0)
    // / 0.05 = 2 steps from the left end.
    EXPECT_EQ(rules::valueText(AIChatSettings::defaults(), Slider::repetitionPenalty), "1.10");
    EXPECT_EQ(rules::thumbStep(AIChatSettings::defaults(), Slider::repetitionPenalty), 2);
}

TEST(ChatSettingsRules, OnlyTheSamplingSlidersWaitForDeterministicToBeOff) {
    for (const bool deterministic : {true, false}) {
        AIChatSettings settings;
        settings.deterministic = deterministic;
        for (const Slider slider : kChatSettingsSliders) {
            SCOPED_TRACE(rules::label(slider).toStdString());
            // The repetition sliders and the token limits stay usable in both modes; a slider
            // added to the sampling group has to be added here too.
            const bool sampling = slider == Slider::temperature || slider == Slider::topK;
            EXPECT_EQ(rules::enabled(settings, slider), !(sampling && deterministic));
        }
    }
}

}  // namespace ai_chat_settings_rules_test
