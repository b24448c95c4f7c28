// The build-skill catalog: its rows, what unlocks them, the summary, the party hint and the per-title dedupe.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "echo/echo_unlock_catalog.h"

namespace {

// Role and count come before cue and hue because most rows here turn on act, role or captures. The
// biome is fixed at 0. Mind the order when adding a case: the third argument is the capture count,
// not the hue.
EchoCodexEntry catalogEntry(std::int64_t act, const std::string& role, std::int64_t count = 1,
                            const std::string& cue = "", std::int64_t hue = 0) {
    return EchoCodexEntry{EchoTrait{act, cue, hue, 0, role}, count};
}

// Asks progressFor about each row of all(), the advanced ones included, so an expected set has to
// name every unlocked row and not just the discoverable ones.
std::set<std::string> unlockedIds(const std::vector<EchoCodexEntry>& entries) {
    std::set<std::string> ids;
    for (const EchoSkillDef& def : EchoSkillCatalog::all()) {
        if (EchoSkillCatalog::progressFor(def, entries).unlocked) {
            ids.insert(def.id);
        }
    }
    return ids;
}

// Returns a copy, as the list it searches is local. An unknown id records a failure and gives a
// blank definition, so the end iterator is not dereferenced and the rest of the test still runs.
EchoSkillDef row(const std::string& id) {
    const std::vector<EchoSkillDef> rows = EchoSkillCatalog::all();
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const EchoSkillDef& d) { return d.id == id; });
    EXPECT_NE(found, rows.end()) << id;
    return found == rows.end() ? EchoSkillDef{} : *found;
}

TEST(EchoSkillCatalogRows, FortyFiveUniqueRowsInSectionOrderWithTheCuesLast) {
    const std::vector<EchoSkillDef> rows = EchoSkillCatalog::all();
    ASSERT_EQ(rows.size(), 45u);
    std::set<std::string> ids;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ids.insert(rows[i].id);
        if (i > 0) {
            // Categories compare by the order of their enumerators. Equal neighbours are fine, a
            // step back is not, so each section's rows stay together.
            EXPECT_LE(rows[i - 1].category, rows[i].category) << rows[i].id;
        }
    }
    // The set drops repeated ids, so equal sizes mean that no id occurs twice.
    EXPECT_EQ(ids.size(), rows.size());
    const std::vector<EchoSkillDef> cues = EchoSkillCatalog::reflexCueDefs();
    // Compares the cue definitions with the last five rows of the catalog, element by element. The
    // range is as long as the cue list, so a sixth cue would need the 5 raised or the comparison
    // would run past the end.
    EXPECT_TRUE(std::equal(cues.begin(), cues.end(), rows.end() - 5));
    EXPECT_EQ(EchoSkillCatalog::discoverable().size(), 43u);
    EXPECT_EQ(row("reflex_impulse").glyph, "\U0001F4A5");
    EXPECT_EQ(row("act_emoji").glyph, "\U0001F600");
    // Written as escapes because U+FF0B and U+301C are easily mistaken for a plain plus sign and
    // tilde, which are different characters.
    EXPECT_EQ(row("reflex_spawn").glyph, "\uFF0B");
    EXPECT_EQ(row("reflex_lowpass").glyph, "\u301C");
}

TEST(EchoSkillCatalogRows, ARowMatchesOnlyWhenItSetsARequirementAndAllHold) {
    // The two traits share the cue and differ in the act. Both rows below accept the first and
    // refuse the second, so a fitting cue is not enough when the row also asks for an act.
    const EchoTrait spinRotor{1, "rotate_x", 0, 0, "mend"};
    const EchoTrait anchorRotor{2, "rotate_x", 0, 0, "mend"};
    EXPECT_TRUE(row("motion_rotate_x").matchesEcho(spinRotor));
    EXPECT_TRUE(row("cue_rotate_x").matchesEcho(spinRotor));
    EXPECT_FALSE(row("motion_rotate_x").matchesEcho(anchorRotor));
    EXPECT_FALSE(row("cue_rotate_x").matchesEcho(anchorRotor));
    EXPECT_FALSE(row("part_box_mend").matchesEcho(EchoTrait{0, "", 0, 0, "Mend"})) << "texts compare exactly";
    // Having no requirement counts as no match, not as a match with everything. Starter rows
    // therefore have to be unlocked by another path, through the codex as a whole.
    EXPECT_FALSE(row("part_sphere").matchesEcho(EchoTrait{})) << "a starter row sets no requirement";
    EXPECT_FALSE(row("reflex_sequence").matchesEcho(EchoTrait{}));
}

TEST(EchoSkillCatalogProgress, AnEmptyCodexLocksEveryRow) {
    // Starter rows are locked here too: they need at least one entry, even though they don't care
    // which.
    EXPECT_TRUE(unlockedIds({}).empty());
    EXPECT_EQ(EchoSkillCatalog::summary({}), (EchoSkillSummary{0, 43}));
    EXPECT_EQ(EchoSkillCatalog::summary({}).percent(), 0);
    EXPECT_EQ(EchoSkillCatalog::buildPartyHint({}), "Magnet Anchor echoes for static box bricks.");
}

TEST(EchoSkillCatalogProgress, OneMendEmojiSpeciesUnlocksStartersRoleActAndCaptureRows) {
    // The 4 captures matter: they unlock xform_material, which a single capture of the same
    // species does not, as the last check shows.
    const std::vector<EchoCodexEntry> codex = {catalogEntry(0, "mend", 4)};
    EXPECT_EQ(unlockedIds(codex),
              (std::set<std::string>{"part_sphere", "part_capsule", "xform_pos", "reflex_wake", "part_box_mend",
                                     "xform_scale", "reflex_spawn", "role_mend", "act_emoji", "xform_material"}));
    // A starter row counts the whole codex, so the one species with 4 captures gives a match count
    // of 1 and a capture count of 4.
    const EchoSkillProgress starter = EchoSkillCatalog::progressFor(row("part_sphere"), codex);
    EXPECT_EQ(starter.matchCount, 1);
    EXPECT_EQ(starter.captureCount, 4);
    EXPECT_EQ(starter.sampleTrait, codex[0].trait);
    const EchoSkillProgress material = EchoSkillCatalog::progressFor(row("xform_material"), codex);
    // This row unlocks on the captures of the codex, not on a matching species, so both counts
    // stay 0. It still takes the first entry as its sample.
    EXPECT_EQ(material.matchCount, 0);
    EXPECT_EQ(material.captureCount, 0);
    EXPECT_EQ(material.sampleTrait, codex[0].trait);
    EXPECT_FALSE(EchoSkillCatalog::progressFor(row("xform_material"), {catalogEntry(0, "mend", 1)}).unlocked);
}

TEST(EchoSkillCatalogProgress, DistinctActsAndSamplesFollowTheCodexOrder) {
    // Three entries but two distinct acts, 1 and 2, as the last one repeats act 1. That is enough
    // for reflex_sequence, while reflex_truth stays locked until a third act appears.
    const std::vector<EchoCodexEntry> twoActs = {catalogEntry(1, "weft", 2, "", 3), catalogEntry(2, "rift", 5),
                                                 catalogEntry(1, "weft", 1)};
    const std::set<std::string> ids = unlockedIds(twoActs);
    EXPECT_TRUE(ids.contains("reflex_sequence"));
    EXPECT_FALSE(ids.contains("reflex_truth"));
    EXPECT_TRUE(unlockedIds({catalogEntry(1, "weft"), catalogEntry(2, "rift"), catalogEntry(3, "mend")})
                    .contains("reflex_truth"));

    const EchoSkillProgress spin = EchoSkillCatalog::progressFor(row("act_spin"), twoActs);
    // The entries with act 1 are the first and the third: 2 matches and 2 + 1 = 3 captures. The 5
    // captures of the act 2 entry stay out.
    EXPECT_EQ(spin.matchCount, 2);
    EXPECT_EQ(spin.captureCount, 3);
    EXPECT_EQ(spin.sampleTrait, twoActs[0].trait) << "the first matching species";
    const EchoSkillProgress sequence = EchoSkillCatalog::progressFor(row("reflex_sequence"), twoActs);
    EXPECT_EQ(sequence.sampleTrait, twoActs[0].trait);
    // Unlocked by the number of distinct acts, so no single species counts as its match, though a
    // sample is still given.
    EXPECT_EQ(sequence.matchCount, 0);
}

TEST(EchoSkillCatalogProgress, AdvancedRowsUnlockByTheirCueButNeverCount) {
    const std::vector<EchoCodexEntry> codex = {catalogEntry(0, "weft", 1, "orbit")};
    EXPECT_TRUE(EchoSkillCatalog::progressFor(row("cue_orbit"), codex).unlocked);
    EXPECT_FALSE(EchoSkillCatalog::progressFor(row("cue_hold"), codex).unlocked);
    // Rebuilds the unlocked count from the discoverable rows alone. The summary has to agree with
    // it, so an unlocked advanced row must not raise the number.
    std::int64_t discoverableUnlocked = 0;
    for (const EchoSkillDef& def : EchoSkillCatalog::discoverable()) {
        discoverableUnlocked += EchoSkillCatalog::progressFor(def, codex).unlocked ? 1 : 0;
    }
    EXPECT_EQ(EchoSkillCatalog::summary(codex).unlocked, discoverableUnlocked);
}

TEST(EchoSkillCatalogProgress, TheSummaryPercentIsRounded) {
    EXPECT_EQ((EchoSkillSummary{21, 43}).percent(), 49);
    // 1 of 8 is 12.5 percent, and the half goes up to 13.
    EXPECT_EQ((EchoSkillSummary{1, 8}).percent(), 13);
    EXPECT_EQ((EchoSkillSummary{43, 43}).percent(), 100);
    // A total of 0 gives the ratio 0.0 rather than a division by zero.
    EXPECT_EQ((EchoSkillSummary{3, 0}).ratio(), 0.0);
}

TEST(EchoSkillCatalogProgress, CaptureSumsSaturate) {
    // Adding 5 to INT64_MAX would overflow a signed integer, which is undefined behaviour in C++,
    // so the sum has to stop at the maximum. The cue "x" makes the second entry a different
    // species. Both ways of summing are checked: over matching species for role_mend and over the
    // whole codex for part_sphere.
    const std::vector<EchoCodexEntry> codex = {catalogEntry(0, "mend", INT64_MAX), catalogEntry(0, "mend", 5, "x")};
    EXPECT_EQ(EchoSkillCatalog::progressFor(row("role_mend"), codex).captureCount, INT64_MAX);
    EXPECT_EQ(EchoSkillCatalog::progressFor(row("part_sphere"), codex).captureCount, INT64_MAX);
}

TEST(EchoSkillCatalogHint, TheFirstRuleThatAppliesGivesTheText) {
    struct Case {
        std::vector<EchoCodexEntry> codex;
        const char* hint;
    };
    // Each codex passes the rules before the one it stops at. The first has Spin and Pulse but no
    // Anchor. The second has Anchor and Spin but too few block echoes, so that rule comes before
    // the rotor. The third has three Anchors and lacks both Spin and Pulse, and Spin is asked for
    // first. The fourth lacks just Pulse, and the last lacks nothing.
    const std::vector<Case> cases = {
        {{catalogEntry(1, "mend"), catalogEntry(3, "bulwark")}, "Magnet Anchor echoes for static box bricks."},
        {{catalogEntry(2, "rift"), catalogEntry(1, "rift")}, "Need more block echoes (~5 fixed + 1 rotor + 1 pulse)."},
        {{catalogEntry(2, "rift"), catalogEntry(2, "rift"), catalogEntry(2, "rift")},
         "Magnet a Spin echo — your X-axis rotor."},
        {{catalogEntry(2, "rift"), catalogEntry(0, "mend"), catalogEntry(1, "mend")},
         "Magnet a Pulse echo — reflex clock for echo-build."},
        {{catalogEntry(2, "rift"), catalogEntry(0, "bulwark"), catalogEntry(1, "mend"), catalogEntry(3, "weft")},
         "Party has block + rotor + pulse — ready for echo-build later."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EchoSkillCatalog::buildPartyHint(c.codex), c.hint);
    }
}

TEST(EchoSkillCatalogDedupe, OneCardPerTitleWithTheUnlockedOrBusierTwin) {
    // Collects ids despite its name: twins share a title, so only the id tells which of the two
    // rows was kept.
    const auto titles = [](const std::vector<EchoSkillProgress>& list) {
        std::vector<std::string> out;
        for (const EchoSkillProgress& p : list) {
            out.push_back(p.def.id);
        }
        return out;
    };
    // Deduping works on the finished progress list, since it needs each row's unlocked state and
    // capture count to choose between twins.
    const auto parts = [](const std::vector<EchoCodexEntry>& codex) {
        return EchoSkillCatalog::dedupeProgress(EchoSkillCatalog::progressList(codex, EchoSkillCategory::part));
    };
    EXPECT_EQ(titles(parts({})),
              (std::vector<std::string>{"part_box", "part_sphere", "part_cylinder", "part_capsule", "part_cone"}));
    EXPECT_EQ(titles(parts({catalogEntry(0, "mend")})).front(), "part_box_mend")
        << "an unlocked twin replaces a locked row";
    // The Anchor entry unlocks part_box and the mend entry its twin. At 2 against 2 the earlier
    // row stays; the twin has to be strictly ahead, as with 2 against 3 in the next check.
    EXPECT_EQ(titles(parts({catalogEntry(2, "rift", 2), catalogEntry(0, "mend", 2)})).front(), "part_box")
        << "equal counts";
    EXPECT_EQ(titles(parts({catalogEntry(2, "rift", 2), catalogEntry(0, "mend", 3)})).front(), "part_box_mend");
    EXPECT_EQ(titles(parts({catalogEntry(2, "rift", 3), catalogEntry(0, "mend", 2)})).front(), "part_box");

    const std::vector<EchoSkillProgress> motion = EchoSkillCatalog::dedupeProgress(
        EchoSkillCatalog::progressList({catalogEntry(0, "mend")}, EchoSkillCategory::motion));
    EXPECT_EQ(titles(motion),
              (std::vector<std::string>{"motion_static", "motion_dynamic", "motion_rotate_x", "motion_hold"}));
    // The mend species unlocks no row with this title, so the first one is kept and remains
    // locked.
    EXPECT_FALSE(motion[1].unlocked);
}

}  // namespace
