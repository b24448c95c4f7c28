// What the dex tab, its cards and the trait detail sheet show for a codex entry.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/packaged_assets.h"
#include "echo/echo_dex_rules.h"
#include "echo/emoji_destruction_power.h"

namespace {

// The power catalog keeps what it has read for the whole process. It is reset before each test so
// that it is read anew, and after each so that later tests do not inherit it.
class EchoDexRules : public ::testing::Test {
protected:
    // The packaged power list, read afresh.
    void SetUp() override {
        // The root is set before the reset, so the first lookup afterwards reads from it.
        packaged_assets::setRootForTesting(QString());
        EmojiDestructionPowerCatalog::resetForTesting();
    }
    void TearDown() override { EmojiDestructionPowerCatalog::resetForTesting(); }
};

// Both conditions count: no entries and no search text. A single space is already search text, so
// the search field stays.
TEST_F(EchoDexRules, OnlyAnEmptyCodexWithoutSearchShowsTheEmptyView) {
    EXPECT_TRUE(echoDexShowsEmptyCodex(true, ""));
    EXPECT_FALSE(echoDexShowsEmptyCodex(true, "zzz")) << "a search that matches nothing keeps the field";
    EXPECT_FALSE(echoDexShowsEmptyCodex(true, " "));
    EXPECT_FALSE(echoDexShowsEmptyCodex(false, ""));
}

TEST_F(EchoDexRules, ColumnsFollowTheWidthAtEachThreshold) {
    struct Case {
        double width;
        int columns;
    };
    // The steps at 480, 680 and 900 belong to the wider layout. The width is not rounded first:
    // 679.5 still gives 3 columns.
    const std::vector<Case> cases = {{0, 2},   {300, 2}, {479.9, 2}, {480, 3}, {679, 3}, {679.5, 3},
                                     {680, 4}, {899, 4}, {900, 5},   {901, 5}, {4000, 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(echoDexColumns(c.width), c.columns) << "width " << c.width;
    }
}

TEST_F(EchoDexRules, CellsFillTheWidthEightApartAtTheCardAspect) {
    struct Case {
        double width;
        int columns;
        double cellWidth;
    };
    // (width - 8 × (columns - 1)) / columns.
    const std::vector<Case> cases = {{400, 2, 196}, {680, 4, 164}, {904, 5, 174.4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const EchoDexGridGeometry grid = echoDexGridGeometry(c.width);
        EXPECT_EQ(grid.columns, c.columns);
        EXPECT_DOUBLE_EQ(grid.cellWidth, c.cellWidth);
        EXPECT_DOUBLE_EQ(grid.cellWidth / grid.cellHeight, 0.82);
        // The last cell of the first row ends at the right edge; the next index starts the second row.
        EXPECT_DOUBLE_EQ(grid.xOf(c.columns - 1) + grid.cellWidth, c.width);
        EXPECT_DOUBLE_EQ(grid.xOf(c.columns), 0.0);
        EXPECT_DOUBLE_EQ(grid.yOf(c.columns), grid.cellHeight + 8);
        // The argument is a number of cells, rounded up to whole rows. Gaps lie only between rows,
        // so one cell more than a full row gives two heights and one gap of 8.
        EXPECT_DOUBLE_EQ(grid.heightFor(0), 0.0);
        EXPECT_DOUBLE_EQ(grid.heightFor(1), grid.cellHeight);
        EXPECT_DOUBLE_EQ(grid.heightFor(c.columns), grid.cellHeight);
        EXPECT_DOUBLE_EQ(grid.heightFor(c.columns + 1), 2 * grid.cellHeight + 8);
    }
    // With two columns the formula would give (0 - 8) / 2 = -4, so the width has to be held at 0.
    EXPECT_DOUBLE_EQ(echoDexGridGeometry(0).cellWidth, 0.0) << "no negative cells before the first layout";
}

TEST_F(EchoDexRules, NumbersArePaddedToThreeDigitsAndCountsTakeTheTimesSign) {
    struct Case {
        std::int64_t value;
        std::string number;
        std::string chip;
    };
    // Three digits are a minimum: 1234 is neither cut nor padded. The chip is never padded, so 7
    // gives "#007" but "×7".
    const std::vector<Case> cases = {
        {1, "#001", "×1"}, {7, "#007", "×7"}, {42, "#042", "×42"}, {999, "#999", "×999"}, {1234, "#1234", "×1234"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(echoDexNumberText(c.value), c.number);
        EXPECT_EQ(echoCaptureCountChip(c.value), c.chip);
    }
}

// A card name has two parts, the name and the power title; the second is empty when the trait has
// no power. The detail title uses the first part only.
TEST_F(EchoDexRules, APersonaWithAPowerIsNamedByItAndEveryOtherTraitByItsLabel) {
    struct Case {
        EchoTrait trait;
        EchoDexCardName name;
        std::string title;
    };
    const EchoTrait sunny{0, "e1", 3, 2, "rift"};
    // The cue "e1" appears with act 0 and with act 1: the first finds the power, the second falls
    // back to the act's label "Spin". An act without a label gives "?".
    const std::vector<Case> cases = {
        {sunny, {"Smiling face", "Solar Flare"}, "Smiling face"},
        // Persona 5 has no destruction power.
        {{0, "e5", 0, 0, "mend"}, {"e5", ""}, "e5"},
        {{0, "😀", 0, 0, "mend"}, {"😀", ""}, "😀"},
        // The cue names a persona only for the emoji act.
        {{1, "e1", 0, 0, "mend"}, {"Spin", ""}, "Spin"},
        {{3, "pulse", 0, 0, "weft"}, {"Pulse", ""}, "Pulse"},
        {{7, "", 0, 0, "weft"}, {"?", ""}, "?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trait.key());
        EXPECT_EQ(echoDexCardName(c.trait), c.name);
        // The number in the title is unpadded, unlike the one on the card.
        EXPECT_EQ(echoTraitDetailTitle(c.trait), "#" + std::to_string(c.trait.dexNumber()) + " " + c.title);
    }
}

// The line needs only the trait, while the chips take the whole entry because the last one shows
// its count.
TEST_F(EchoDexRules, BiomeRoleLineAndChipsNameTheBiomeOrUnknown) {
    struct Case {
        EchoCodexEntry entry;
        std::string line;
        std::array<std::string, 4> chips;
    };
    // Biomes 9 and -1 lie outside the known range on either side and both give "Unknown". A role
    // such as "rift" gets a capital letter, and "Healer" passes through as it is.
    const std::vector<Case> cases = {
        {{{2, "anchor", 5, 1, "rift"}, 2}, "Forest · Rift", {"Forest", "Rift", "Hue 5", "2 captured"}},
        {{{1, "spin", 11, 6, "bulwark"}, 1}, "Void · Bulwark", {"Void", "Bulwark", "Hue 11", "1 captured"}},
        {{{0, "e1", 0, 9, "mend"}, 12}, "Unknown · Mend", {"Unknown", "Mend", "Hue 0", "12 captured"}},
        {{{3, "", 7, -1, "Healer"}, 3}, "Unknown · Healer", {"Unknown", "Healer", "Hue 7", "3 captured"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.trait.key());
        EXPECT_EQ(echoDexBiomeRoleLine(c.entry.trait), c.line);
        EXPECT_EQ(echoTraitDetailChips(c.entry), c.chips);
    }
}

}  // namespace
