// What the persona chip and the picker's "Keep current" say.

#include "persona/emoji_persona_picker_rules.h"

#include <gtest/gtest.h>

#include "persona/emoji_catalog.h"

namespace emoji_persona_picker_rules_test {

namespace rules = emoji_persona_picker_rules;

// The texts depend on whether there is a persona, not on whether it has a name. Null gives the
// default title and the invitation to pick; a persona gives its own name, even an empty one, and
// the hint to change it.
TEST(EmojiPersonaPickerRulesTest, ChipTextsSayWhatATapDoes) {
    const EmojiPersona sunny{1, "Sunny", "smiling_face_3d.png", "Be warm."};
    const EmojiPersona nameless{2, "", "robot_3d.png", ""};
    struct Case {
        const EmojiPersona* persona;
        QString title;
        QString hint;
    };
    const Case cases[] = {
        {nullptr, "Default assistant", "Tap to pick an emoji entity"},
        {&sunny, "Sunny", "Tap to change vibe"},
        {&nameless, "", "Tap to change vibe"},  // an empty name stays empty
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rules::chipTitle(c.persona), c.title);
        EXPECT_EQ(rules::chipHint(c.persona), c.hint);
    }
}

TEST(EmojiPersonaPickerRulesTest, KeepCurrentNamesThePersonaItKeeps) {
    struct Case {
        QString name;
        QString label;
    };
    // The separator belongs to the name: with an empty name it goes too, so the label does not end
    // in a dangling dot.
    for (const Case& c : {Case{"Sunny", "Keep current · Sunny"}, Case{"", "Keep current"}}) {
        EXPECT_EQ(rules::keepCurrentLabel(EmojiPersona{1, c.name, "f.png", ""}), c.label);
    }
}

}  // namespace emoji_persona_picker_rules_test
