// The skill detail sheet on its own: the hero or the glyph, the texts and chips, and when the power block shows.

#include <optional>
#include <string>
#include <vector>

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include "app/packaged_assets.h"
#include "echo/emoji_destruction_power.h"
#include "echo/ui/echo_portrait.h"
#include "echo/ui/echo_skill_detail_sheet.h"

namespace {

// The counts 2 and 6 come back in the first two chips. They don't depend on the sample, so a test
// can leave the sample out and still expect both.
EchoSkillProgress skillSheetProgress(std::optional<EchoTrait> sample) {
    EchoSkillDef def;
    def.title = "Emoji act";
    def.subtitle = "Surface cue";
    def.description = "Expression glyph on the shell.";
    def.glyph = "😀";
    return EchoSkillProgress{def, true, 2, 6, std::move(sample)};
}

// findChildren walks the children in order, so comparing the result also checks the order in which
// the chips were added.
std::vector<QString> skillSheetChips(const QWidget& sheet) {
    std::vector<QString> chips;
    for (const QLabel* chip : sheet.findChildren<QLabel*>("skillChip")) {
        chips.push_back(chip->text());
    }
    return chips;
}

class EchoSkillDetailSheetTest : public ::testing::Test {
protected:
    // The power catalog is static state shared by the whole test program. It is reset before and
    // after each test so that nothing loaded in one is seen by the next.
    void SetUp() override {
        packaged_assets::setRootForTesting(QString());
        EmojiDestructionPowerCatalog::resetForTesting();
    }
    void TearDown() override { EmojiDestructionPowerCatalog::resetForTesting(); }
};

TEST_F(EchoSkillDetailSheetTest, TheSampleOrTheGlyphOverTheTextsAndChips) {
    // The trait's fields run act, cue, hue, biome, role. Biome 5 gives the chip "Jelly", the role
    // "Bulwark" and the cue "Pulse"; the hue gets no chip.
    const EchoSkillDetailSheet withSample(skillSheetProgress(EchoTrait{3, "pulse", 1, 5, "bulwark"}), {});
    EXPECT_NE(withSample.findChild<EchoPortraitHero*>(), nullptr);
    EXPECT_EQ(withSample.findChild<QLabel*>("skillGlyph"), nullptr);
    EXPECT_EQ(withSample.findChild<QLabel*>("skillTitle")->text(), "Emoji act");
    EXPECT_EQ(withSample.findChild<QLabel*>("skillSubtitle")->text(), "Surface cue");
    EXPECT_EQ(withSample.findChild<QLabel*>("skillDescription")->text(), "Expression glyph on the shell.");
    EXPECT_EQ(skillSheetChips(withSample),
              (std::vector<QString>{"2 matching echoes", "6 captures", "Jelly", "Bulwark", "Pulse"}));

    // Without a sample the glyph takes the hero's place and the three trait chips drop out,
    // leaving the two counts.
    const EchoSkillDetailSheet withoutSample(skillSheetProgress(std::nullopt), {});
    EXPECT_EQ(withoutSample.findChild<EchoPortraitHero*>(), nullptr);
    EXPECT_EQ(withoutSample.findChild<QLabel*>("skillGlyph")->text(), "😀");
    EXPECT_EQ(skillSheetChips(withoutSample), (std::vector<QString>{"2 matching echoes", "6 captures"}));
}

TEST_F(EchoSkillDetailSheetTest, OnlyASamplePersonaWithAPowerShowsThePowerBlock) {
    struct Case {
        const char* name;
        std::optional<EchoTrait> sample;
        const char* powerTitle;
    };
    // Each failing case breaks one condition: e5 has the form of a persona but no power, the plain
    // emoji is no persona cue, and e12 under act 1 shows that the act is checked as well as the
    // cue.
    const std::vector<Case> cases = {
        {"persona with a power", EchoTrait{0, "e12", 2, 1, "rift"}, "Fox Fire"},
        {"persona missing from the list", EchoTrait{0, "e5", 2, 1, "rift"}, nullptr},
        {"emoji cue that is no persona", EchoTrait{0, "😀", 2, 1, "rift"}, nullptr},
        {"another act", EchoTrait{1, "e12", 2, 1, "rift"}, nullptr},
        {"no sample", std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EchoSkillDetailSheet sheet(skillSheetProgress(c.sample), {});
        const auto* title = sheet.findChild<QLabel*>("skillPowerTitle");
        const auto* button = sheet.findChild<QPushButton*>("previewDestruction");
        // Title and button must appear or be absent together, so both are compared with the same
        // expectation.
        EXPECT_EQ(title != nullptr, c.powerTitle != nullptr);
        EXPECT_EQ(button != nullptr, c.powerTitle != nullptr);
        // A mismatch above doesn't end the test, so the text is read only when both pointers are
        // set.
        if (title && c.powerTitle) {
            EXPECT_EQ(title->text(), c.powerTitle);
        }
    }
}

}  // namespace
