// The search and filter rules of the dex and powers tabs, and the label the dex shows for a species.

#include <set>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/packaged_assets.h"
#include "echo/echo_dex_search.h"
#include "echo/echo_emoji_powers.h"

namespace {

using Json = nlohmann::ordered_json;

// Arguments come in a different order from EchoTrait, which takes hue before biome; hue sits last
// here so that it can default to 0. entry(2, "anchor", 0, "rift", 5) therefore has biome 0 and hue
// 5. The count is fixed at 1.
EchoCodexEntry entry(std::int64_t act, const std::string& cue, std::int64_t biome, const std::string& role,
                     std::int64_t hue = 0) {
    return EchoCodexEntry{EchoTrait{act, cue, hue, biome, role}, 1};
}

// Reduces entries to their trait keys in the given order, so comparing two results checks both
// which entries were kept and their order.
std::vector<std::string> keysOf(const std::vector<EchoCodexEntry>& entries) {
    std::vector<std::string> keys;
    for (const EchoCodexEntry& e : entries) {
        keys.push_back(e.trait.key());
    }
    return keys;
}

TEST(EchoDexSearch, MatchesTheLowerCasedLineOfNumberLabelBiomeRoleAndAct) {
    // The three entries differ in each searched field. Biome 9 has no name, which brings in
    // "unknown", and the capital in "Healer" shows that the line is lower-cased.
    const EchoCodexEntry water = entry(2, "anchor", 0, "rift", 5);
    const EchoCodexEntry forest = entry(1, "rotate_x", 1, "mend");
    const EchoCodexEntry unknown = entry(0, "😀", 9, "Healer");
    const std::vector<EchoCodexEntry> codex = {water, forest, unknown};

    EXPECT_EQ(echoDexSearchLine(unknown.trait),
              "#" + std::to_string(unknown.trait.dexNumber()) + " 😀 unknown healer emoji");
    const std::string number = std::to_string(forest.trait.dexNumber());
    struct Case {
        std::string search;
        std::vector<EchoCodexEntry> kept;
    };
    // A search is trimmed, lower-cased and looked up as one substring of the whole line. "rest
    // mend" starts inside "forest" and runs on into the role, so a match may cross from one field
    // to the next. A blank search keeps the full codex.
    const std::vector<Case> cases = {
        {"", codex},
        {" ", codex},
        {"FoReSt", {forest}},
        {"forest ", {forest}},
        {"rest mend", {forest}},
        {"#" + number, {forest}},
        {"unknown", {unknown}},
        {"😀", {unknown}},
        {"anchor", {water}},
        {"nothing", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("search \"" + c.search + "\"");
        EXPECT_EQ(keysOf(filterDexEntries(codex, c.search)), keysOf(c.kept));
    }
    // The line holds the number unpadded, so "#" and a first digit keep every number that begins with it.
    const std::string digit = number.substr(0, 1);
    // The expected keys are worked out from the numbers, since another entry may share the first
    // digit: if forest were 412, "#4" would also keep a 47. They are gathered in codex order
    // because the filter keeps that order.
    std::vector<std::string> beginning;
    for (const EchoCodexEntry& e : codex) {
        if (std::to_string(e.trait.dexNumber()).starts_with(digit)) {
            beginning.push_back(e.trait.key());
        }
    }
    EXPECT_EQ(keysOf(filterDexEntries(codex, "#" + digit)), beginning);
}

class EmojiPowersFilter : public ::testing::Test {
protected:
    void SetUp() override {
        // The catalog keeps its first load for the whole run, so a list cached by an earlier test
        // must go before this one is served.
        EmojiDestructionPowerCatalog::resetForTesting();
        QDir().mkpath(m_assets.path() + "/emoji");
        QFile out(m_assets.path() + "/emoji/emoji_destruction_powers.json");
        out.open(QIODevice::WriteOnly);
        out.write(R"([
            {"id": 1, "name": "Sunny", "cue": "e1", "power_title": "Solar Flare", "power_kind": "radial burst"},
            {"id": 2, "name": "Shades", "cue": "e2", "power_title": "Cool Front", "power_kind": "lateral sweep"},
            {"id": 3, "name": "Professor", "cue": "e3", "power_title": "Proof by Force", "power_kind": "vertical lift"}
        ])");
        // Closing flushes the text to disk; a test body that calls load() must find the complete
        // file.
        out.close();
        packaged_assets::setRootForTesting(m_assets.path());
    }
    void TearDown() override {
        // The root leaves the temporary folder before m_assets deletes it, and the reset drops the
        // powers read from there, so later tests see neither.
        packaged_assets::setRootForTesting(QString());
        EmojiDestructionPowerCatalog::resetForTesting();
    }
    static std::vector<std::int64_t> ids(const std::vector<EmojiDestructionPower>& powers) {
        std::vector<std::int64_t> out;
        for (const EmojiDestructionPower& p : powers) {
            out.push_back(p.id);
        }
        return out;
    }

    // Each test gets its own fixture and so its own folder, which is removed when the fixture is
    // destroyed, after TearDown.
    QTemporaryDir m_assets;
};

TEST_F(EmojiPowersFilter, FoundComesFromTheCapturedIdsOrTheCodexEntries) {
    const std::vector<EmojiDestructionPower>& powers = EmojiDestructionPowerCatalog::load();
    // All three entries carry "e2", but the first has act 1 and is no persona. The sample for
    // power 2 must skip it and take codex[1], not the later codex[2].
    const std::vector<EchoCodexEntry> codex = {entry(1, "e2", 0, "mend"), entry(0, "e2", 3, "rift", 4),
                                               entry(0, "e2", 5, "weft")};
    const std::set<std::int64_t> captured = {1};
    EXPECT_TRUE(emojiPowerFound(powers[0], codex, captured));
    EXPECT_FALSE(emojiPowerSample(powers[0], codex)) << "found by the store's ids alone: no sample";
    EXPECT_TRUE(emojiPowerFound(powers[1], codex, captured));
    EXPECT_EQ(emojiPowerSample(powers[1], codex), codex[1].trait) << "the first entry of that persona";
    EXPECT_FALSE(emojiPowerFound(powers[2], codex, captured));
    // Power 1 counts through the captured ids and power 2 through the codex; power 3 has neither,
    // which gives 2.
    EXPECT_EQ(countFoundEmojiPowers(powers, codex, captured), 2);
}

TEST_F(EmojiPowersFilter, TheFilterAndTheTrimmedCaseFreeSearchNarrowTheList) {
    const std::vector<EmojiDestructionPower>& powers = EmojiDestructionPowerCatalog::load();
    // Power 3 is found through its cue and power 1 through the captured ids, so unlocked means 1
    // and 3, and locked means 2.
    const std::vector<EchoCodexEntry> codex = {entry(0, "e3", 0, "mend")};
    const std::set<std::int64_t> captured = {1};
    struct Case {
        EmojiPowerFilter filter;
        std::string search;
        std::vector<std::int64_t> shown;
    };
    // The title and the kind are joined with a space: "flare radial" matches across "Solar Flare"
    // and "radial burst", while "flareradial" matches nothing. Filter and search must both hold,
    // so "sweep", found in power 2 alone, shows nothing under unlocked.
    const std::vector<Case> cases = {
        {EmojiPowerFilter::all, "", {1, 2, 3}},       {EmojiPowerFilter::unlocked, "", {1, 3}},
        {EmojiPowerFilter::locked, "", {2}},          {EmojiPowerFilter::all, "  SOLAR  ", {1}},
        {EmojiPowerFilter::all, "flare radial", {1}}, {EmojiPowerFilter::all, "flareradial", {}},
        {EmojiPowerFilter::all, "e2", {2}},           {EmojiPowerFilter::all, "LIFT", {3}},
        {EmojiPowerFilter::unlocked, "sweep", {}},    {EmojiPowerFilter::locked, "sweep", {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.search + "\" filter " + std::to_string(static_cast<int>(c.filter)));
        EXPECT_EQ(ids(filterEmojiPowers(powers, codex, captured, c.filter, c.search)), c.shown);
    }
}

TEST_F(EmojiPowersFilter, ASpeciesLabelIsItsPowersNameWhenThereIsOne) {
    EXPECT_EQ(echoTraitDisplayLabel(EchoTrait{0, "e2", 0, 0, "mend"}), "Shades");
    EXPECT_EQ(echoTraitDisplayLabel(EchoTrait{0, "e7", 0, 0, "mend"}), "e7") << "no power has that id";
    // The act decides first: "e2" does name a power, but with act 1 the label is the act's.
    EXPECT_EQ(echoTraitDisplayLabel(EchoTrait{1, "e2", 0, 0, "mend"}), "Spin") << "not a persona";
}

}  // namespace
