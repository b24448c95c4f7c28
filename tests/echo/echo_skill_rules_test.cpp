// What the skills tab shows over a codex: the sections' cards, the summary texts, the three card looks, the
// portrait and border choices and the detail sheet's chips.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "echo/echo_skill_rules.h"

namespace {

// The hue is fixed at 3, as the card rules tested with these entries don't turn on it. Biome comes
// last so that it can default to 0.
EchoCodexEntry skillRulesEntry(std::int64_t act, const std::string& cue, const std::string& role, std::int64_t count,
                               std::int64_t biome = 0) {
    return EchoCodexEntry{EchoTrait{act, cue, 3, biome, role}, count};
}

// Returns a reference into the list from echoSkillSections(), so that list has to outlive the
// call. A category without a section throws, which fails the test at once instead of letting it go
// on with a made-up section.
const EchoSkillSectionDef& skillRulesSection(EchoSkillCategory category) {
    for (const EchoSkillSectionDef& section : echoSkillSections()) {
        if (section.category == category) {
            return section;
        }
    }
    throw std::logic_error("no section");
}

// Keeps the order of the cards, so the comparisons below also pin the order in which a section
// shows them.
std::vector<std::string> skillRulesTitles(const std::vector<EchoSkillProgress>& cards) {
    std::vector<std::string> titles;
    for (const EchoSkillProgress& card : cards) {
        titles.push_back(card.def.title);
    }
    return titles;
}

TEST(EchoSkillSections, EachSectionShowsOneCardPerTitleWhereRowsShareTitles) {
    struct Case {
        EchoSkillCategory category;
        std::vector<std::string> titles;
    };
    using C = EchoSkillCategory;
    // With an empty codex no row is unlocked, so the first row of each title provides the card.
    // "Box" has two rows, part_box and part_box_mend, yet is listed once.
    const std::vector<Case> cases = {
        {C::part, {"Box", "Sphere", "Cylinder", "Capsule", "Cone"}},
        {C::motion, {"Static", "Dynamic", "Rotate X", "Hold"}},
        {C::joint, {"Fixed", "Hinge", "Point"}},
        {C::transform, {"Position", "Rotation", "Scale", "Material"}},
        {C::act, {"Emoji act", "Spin act", "Anchor act", "Pulse act"}},
        {C::role, {"Mend", "Rift", "Weft", "Bulwark"}},
        {C::reflexCue, {"rotate_x", "anchor", "pulse", "orbit", "hold"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(skillRulesSection(c.category).title);
        EXPECT_EQ(skillRulesTitles(echoSkillSectionCards(skillRulesSection(c.category), {})), c.titles);
    }
    // The reflex program keeps its 13 rows, "wake" and "pulse()" among them.
    EXPECT_EQ(echoSkillSectionCards(skillRulesSection(C::reflex), {}).size(), 13u);
}

TEST(EchoSkillSections, AnUnlockedTwinTakesTheTitlesCardWhileALockedFirstRowStays) {
    // One mend species unlocks part_box_mend but not part_box, so the unlocked twin takes over the
    // "Box" card although its row comes later.
    const std::vector<EchoCodexEntry> mendEmoji = {skillRulesEntry(0, "😀", "mend", 2)};
    const std::vector<EchoSkillProgress> parts =
        echoSkillSectionCards(skillRulesSection(EchoSkillCategory::part), mendEmoji);
    EXPECT_EQ(parts.front().def.id, "part_box_mend");
    EXPECT_EQ(echoSkillCardFace(parts.front()).secondLine, "Mend brick");
    const std::vector<EchoSkillProgress> motion =
        echoSkillSectionCards(skillRulesSection(EchoSkillCategory::motion), mendEmoji);
    // No row titled "Dynamic" is unlocked by this codex, so there is nothing to replace the first
    // row and its card stays locked.
    EXPECT_EQ(motion.at(1).def.id, "motion_dynamic");
    EXPECT_EQ(echoSkillCardFace(motion.at(1)).look, EchoSkillCardLook::locked);

    // Both "Box" rows unlocked: the busier one shows; on equal counts the first row stays.
    struct Case {
        std::int64_t anchorCaptures, mendSpinCaptures;
        const char* shown;
    };
    for (const Case& c : {Case{3, 5, "Mend brick"}, Case{5, 3, "Attach block"}, Case{4, 4, "Attach block"}}) {
        SCOPED_TRACE(c.shown);
        // The anchor entry feeds the first "Box" row and the mend entry feeds its twin. Captures
        // of 3 against 5 show "Mend brick", 5 against 3 show "Attach block", and at 4 against 4
        // the twin isn't busier, so "Attach block" stays.
        const std::vector<EchoCodexEntry> codex = {skillRulesEntry(2, "anchor", "bulwark", c.anchorCaptures),
                                                   skillRulesEntry(1, "rotate_x", "mend", c.mendSpinCaptures)};
        const EchoSkillProgress box = echoSkillSectionCards(skillRulesSection(EchoSkillCategory::part), codex).front();
        EXPECT_EQ(echoSkillCardFace(box).secondLine, c.shown);
    }
}

TEST(EchoSkillSummaryTexts, CountAndRoundedPercent) {
    struct Case {
        EchoSkillSummary summary;
        const char* count;
        const char* percent;
    };
    // 21 of 43 is 48.8 percent and shows as 49%, so the value is rounded and not cut off. A total
    // of 0 must give 0% without dividing by it.
    for (const Case& c : {Case{{0, 43}, "0 / 43 build skills", "0%"}, Case{{21, 43}, "21 / 43 build skills", "49%"},
                          Case{{43, 43}, "43 / 43 build skills", "100%"}, Case{{0, 0}, "0 / 0 build skills", "0%"}}) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(echoSkillSummaryCountText(c.summary), c.count);
        EXPECT_EQ(echoSkillSummaryPercentText(c.summary), c.percent);
    }
    // The total is the 43 discoverable rows, not the 45 rows of the full catalog.
    EXPECT_EQ(echoSkillSummaryCountText(EchoSkillCatalog::summary({})), "0 / 43 build skills");
}

TEST(EchoSkillCardFaces, UnlockedSimulatedAndLockedLooks) {
    EchoSkillDef plain;
    plain.subtitle = "Round cell";
    // Copied after the subtitle is set, so the two definitions differ in the advanced flag alone
    // and any difference between their faces comes from it.
    EchoSkillDef advanced = plain;
    advanced.advanced = true;
    struct Case {
        const char* name;
        EchoSkillProgress progress;
        EchoSkillCardFace face;
    };
    // The two numbers after the unlocked flag are the match count and the capture count; the mark
    // shows the second, so {1, 7} gives "×7". With 0 captures an unlocked card has no mark at all.
    // The advanced flag changes the face only while the card is locked: it then shows "Sim unlock"
    // and a clock in place of the magnet text and the lock.
    const std::vector<Case> cases = {
        {"unlocked with captures",
         {plain, true, 1, 7},
         {EchoSkillCardLook::unlocked, "Round cell", EchoSkillCardMark::count, "×7", 1.0, true}},
        {"unlocked without captures",
         {plain, true, 1, 0},
         {EchoSkillCardLook::unlocked, "Round cell", EchoSkillCardMark::none, "", 1.0, true}},
        {"advanced and unlocked",
         {advanced, true, 1, 2},
         {EchoSkillCardLook::unlocked, "Round cell", EchoSkillCardMark::count, "×2", 1.0, true}},
        {"advanced and locked",
         {advanced, false},
         {EchoSkillCardLook::simulated, "Sim unlock", EchoSkillCardMark::clock, "", 0.55, false}},
        {"locked",
         {plain, false},
         {EchoSkillCardLook::locked, "Magnet echo to unlock", EchoSkillCardMark::lock, "", 1.0, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(echoSkillCardFace(c.progress), c.face);
    }
}

TEST(EchoSkillCardFaces, AStarterCardCountsEveryCaptureOfTheCodex) {
    // A starter row has no requirement of its own, so its count is the sum over both species, 2 +
    // 5 = 7, though they share neither act, cue nor role.
    const std::vector<EchoCodexEntry> codex = {skillRulesEntry(1, "rotate_x", "rift", 2),
                                               skillRulesEntry(3, "pulse", "weft", 5)};
    const std::vector<EchoSkillProgress> parts =
        echoSkillSectionCards(skillRulesSection(EchoSkillCategory::part), codex);
    // Stops the test here if the order of the cards changes, since the next check would otherwise
    // read the mark of a different card.
    ASSERT_EQ(parts.at(1).def.title, "Sphere");
    EXPECT_EQ(echoSkillCardFace(parts.at(1)).markText, "×7");
}

TEST(EchoSkillCardFaces, OnlyAnUnlockedCardOfAPortraitSectionWithASampleShowsThePortrait) {
    const EchoTrait sample{1, "rotate_x", 2, 0, "mend"};
    struct Case {
        bool unlocked;
        bool sectionPortraits;
        bool hasSample;
        bool portrait;
    };
    // The first case meets all three conditions and each of the others drops exactly one, so every
    // condition is shown to be needed.
    for (const Case& c : {Case{true, true, true, true}, Case{true, false, true, false}, Case{true, true, false, false},
                          Case{false, true, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.unlocked << c.sectionPortraits << c.hasSample);
        EchoSkillProgress progress{{}, c.unlocked};
        // sampleTrait is an optional that stays empty unless it is set here; an empty one stands
        // for a card without a sample.
        if (c.hasSample) {
            progress.sampleTrait = sample;
        }
        EXPECT_EQ(echoSkillCardShowsPortrait(progress, c.sectionPortraits), c.portrait);
    }
    // The flag passed by hand above comes from the section in real use: parts go without
    // portraits, while acts and roles have them.
    EXPECT_FALSE(skillRulesSection(EchoSkillCategory::part).portraits);
    EXPECT_TRUE(skillRulesSection(EchoSkillCategory::act).portraits);
    EXPECT_TRUE(skillRulesSection(EchoSkillCategory::role).portraits);
}

TEST(EchoFoundBorder, TheSamplesHueOrTheAccentWhenFoundElseTheOtherInk) {
    const EchoTrait sample{0, "e1", 7, 0, "mend"};
    const QColor accent = QColor::fromRgba(0xFF49E5FF), other = QColor::fromRgba(0xFF9B6BFF);
    EXPECT_EQ(echoFoundBorderColor(true, sample, accent, other), sample.hueColor());
    // Guards the check above: if the sample's hue equalled the accent, a result that ignored the
    // sample would pass as well.
    EXPECT_NE(sample.hueColor(), accent);
    EXPECT_EQ(echoFoundBorderColor(true, std::nullopt, accent, other), accent);
    // When not found, the sample is ignored and the other ink wins, even though a hue is at hand.
    EXPECT_EQ(echoFoundBorderColor(false, sample, accent, other), other);
    EXPECT_EQ(echoFoundBorderColor(false, std::nullopt, accent, other), other);
}

TEST(EchoSkillDetailChips, CountsAboveZeroThenTheSamplesBiomeRoleAndAct) {
    struct Case {
        const char* name;
        EchoSkillProgress progress;
        std::vector<std::string> chips;
    };
    // After the unlocked flag come the match count, the capture count and the sample. A count of 0
    // gives no chip, and without a sample the biome, role and act chips are all left out. Values
    // outside the known ones still give chips: biome 42 reads "Unknown", act 9 reads "?", and the
    // role "odd" is shown as written, whereas "weft" becomes "Weft".
    const std::vector<Case> cases = {
        {"everything",
         {{}, true, 2, 5, EchoTrait{3, "pulse", 0, 4, "weft"}},
         {"2 matching echoes", "5 captures", "Volcanic", "Weft", "Pulse"}},
        {"no counts", {{}, true, 0, 0, EchoTrait{9, "x", 0, 42, "odd"}}, {"Unknown", "odd", "?"}},
        {"captures only", {{}, true, 0, 3}, {"3 captures"}},
        {"nothing", {{}, false}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(echoSkillDetailChips(c.progress), c.chips);
    }
}

}  // namespace
