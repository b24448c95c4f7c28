/*
 * Checks the rules that turn a ConstructHostStatus into what the construct panel shows: the
 * allowed player count, the enabled buttons, the view tiles, the texts and the panel's rectangle.
 * Most tests build a status with one small helper, pass it to a function in construct_panel and
 * compare the answer with a table row. The placement tests need no status; they work from the
 * window size, a top edge, a dock reserve and, in one variant, the bottom of the counters.
 */
#include "multiverse/construct_panel_rules.h"

#include <limits>

#include <gtest/gtest.h>

namespace {

namespace rules = construct_panel;

// Sets the four fields that most rules depend on and leaves the rest at their defaults; tests that
// need a port, a mode label or an active slot set them afterwards.
ConstructHostStatus constructRulesStatus(bool running, bool atHome, std::int32_t players, std::int32_t viewMode = 0) {
    ConstructHostStatus status;
    status.running = running;
    status.atHome = atHome;
    status.players = players;
    status.viewMode = viewMode;
    return status;
}

// Values outside the range go to the nearer bound, so 0 and -5 give 1 and 17 gives 16. The two
// extreme integers show that the clamp holds over the whole type.
TEST(ConstructPanelRules, ThePlayerCountStaysWithinOneToSixteen) {
    struct Case {
        std::int32_t asked, kept;
    };
    const Case cases[] = {
        {0, 1},
        {17, 16},
        {1, 1},
        {16, 16},
        {2, 2},
        {-5, 1},
        {std::numeric_limits<std::int32_t>::min(), 1},
        {std::numeric_limits<std::int32_t>::max(), 16},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rules::clampPlayers(c.asked), c.kept) << c.asked;
    }
}

// The rows with 0 and 17 players cover a status outside the allowed range: the button leading
// further out stays off and the one leading back stays on.
TEST(ConstructPanelRules, TheStepButtonsStopAtTheBoundsAndTheCycleButtonNeedsTwoPlayers) {
    struct Case {
        std::int32_t players;
        bool minus, plus, cycle;
    };
    const Case cases[] = {
        {1, false, true, false}, {2, true, true, true},   {15, true, true, true},
        {16, true, false, true}, {0, false, true, false}, {17, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.players);
        const ConstructHostStatus status = constructRulesStatus(true, true, c.players);
        EXPECT_EQ(rules::canRemovePlayer(status), c.minus);
        EXPECT_EQ(rules::canAddPlayer(status), c.plus);
        EXPECT_EQ(rules::showsPlayerCycle(status), c.cycle);
    }
}

// The slot counts from zero and the label from one, so slot 2 of 3 reads 3/3. With the largest
// 32-bit slot the expected 2147483648 no longer fits that type, so the addition has to be done in
// a wider one.
TEST(ConstructPanelRules, TheCycleLabelCountsTheActivePlayerFromOne) {
    struct Case {
        std::int32_t slot, players;
        const char* label;
    };
    const Case cases[] = {
        {0, 2, "P · 1/2"},
        {2, 3, "P · 3/3"},
        {std::numeric_limits<std::int32_t>::max(), 2, "P · 2147483648/2"},
    };
    for (const Case& c : cases) {
        ConstructHostStatus status = constructRulesStatus(true, true, c.players);
        status.activeSlot = c.slot;
        EXPECT_EQ(rules::playerCycleLabel(status), QString::fromUtf8(c.label));
    }
}

// Enabled and selected are separate answers. Orbit needs a running host, Walk also the home
// planet, and Split also a second player. Selection follows viewMode alone: with mode 2 away from
// home, Split is selected though disabled, and mode 3 selects no tile.
TEST(ConstructPanelRules, TheViewTilesNeedTheHostAndWalkAndSplitTheHomePlanet) {
    struct Case {
        bool running, atHome;
        std::int32_t players, viewMode;
        std::array<bool, 3> enabled, selected;  // Orbit, Walk, Split
    };
    const Case cases[] = {
        {false, true, 2, 0, {false, false, false}, {true, false, false}},
        {true, true, 2, 0, {true, true, true}, {true, false, false}},
        {true, true, 1, 1, {true, true, false}, {false, true, false}},
        {true, false, 3, 2, {true, false, false}, {false, false, true}},
        {false, false, 3, 1, {false, false, false}, {false, true, false}},
        {true, true, 2, 3, {true, true, true}, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.running << c.atHome << " players " << c.players << " mode " << c.viewMode);
        const auto tiles = rules::viewTiles(constructRulesStatus(c.running, c.atHome, c.players, c.viewMode));
        // The loop index ties each tile to its column in the row, so the order Orbit, Walk, Split
        // is part of what is checked.
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            EXPECT_EQ(tiles[i].enabled, c.enabled[i]) << tiles[i].label.toStdString();
            EXPECT_EQ(tiles[i].selected, c.selected[i]) << tiles[i].label.toStdString();
        }
    }
    // A default status is compared as whole tiles, which pins the action, the label and the key
    // text along with the two flags.
    const auto tiles = rules::viewTiles({});
    EXPECT_EQ(tiles[0], (rules::ViewTile{rules::ViewTileAction::orbit, "Orbit", "—", true, false}));
    EXPECT_EQ(tiles[1], (rules::ViewTile{rules::ViewTileAction::toggleWalk, "Walk", "F", false, false}));
    EXPECT_EQ(tiles[2], (rules::ViewTile{rules::ViewTileAction::toggleSplit, "Split", "V", false, false}));
}

TEST(ConstructPanelRules, TheTextsFollowTheHost) {
    // Running but away from home, the one combination here that must show the away notice.
    ConstructHostStatus hosting = constructRulesStatus(true, false, 2, 1);
    hosting.port = 17004;
    hosting.modeLabel = "walk";
    EXPECT_EQ(rules::hostSubtitle(hosting), QString::fromUtf8("127.0.0.1:17004 · multiverse"));
    EXPECT_EQ(rules::statusTitle(hosting), QString::fromUtf8("Construct :17004 · walk"));
    EXPECT_EQ(rules::statusHelp(hosting), QString::fromUtf8("F=walk  V=split  P=player  ·  WASD+Space"));
    EXPECT_TRUE(rules::showsAwayNotice(hosting));
    // Only the port is looked for, so the rest of the command text may change without breaking
    // this test.
    EXPECT_TRUE(rules::clientCommand(hosting).contains("17004"));

    const ConstructHostStatus off = constructRulesStatus(false, false, 2);
    EXPECT_EQ(rules::hostSubtitle(off), "Same as kessal/scripts/run-construct-tcp.sh");
    EXPECT_EQ(rules::statusTitle(off), "Host off");
    EXPECT_EQ(rules::statusHelp(off), "16 planets in queries. Split-screen: set players then host.");
    EXPECT_FALSE(rules::showsAwayNotice(off)) << "the notice is for a running host only";
    EXPECT_FALSE(rules::showsAwayNotice(constructRulesStatus(true, true, 2)));
}

// All heights are 760 - 60 - 74 = 626. Below 520 the panel spans the window; from 520 on it is a
// column flush with the right edge, so x is the window width minus the column width. At 800 the
// column is 336, or 42 percent, while the table's smaller and larger windows stop at 280 and 380.
TEST(ConstructPanelRules, ANarrowWindowGivesThePanelTheWholeWidthAndAWideOneARightColumn) {
    struct Case {
        int width;
        QRect box;
    };
    // Under a top of 60 and above a dock reserve of 74, in a window 760 high.
    const Case cases[] = {
        {440, {0, 60, 440, 626}},    {519, {0, 60, 519, 626}},   {520, {240, 60, 280, 626}},
        {600, {320, 60, 280, 626}},  {800, {464, 60, 336, 626}}, {1000, {620, 60, 380, 626}},
        {1280, {900, 60, 380, 626}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rules::placement({c.width, 760}, 60, 74), c.box) << c.width;
    }
    // Here 100 - 60 - 74 is -34, which must become 0 rather than a negative height.
    EXPECT_EQ(rules::placement({1000, 100}, 60, 74).height(), 0) << "no room left gives no height";
}

// In a narrow window the panel starts at the top edge or 6 below the counters, whichever is lower:
// counters to 90 leave it at 96, counters to 150 move it to 156 and the height to 760 - 156 - 64 =
// 540. In a wide window the counters keep out of the column instead, so the panel ignores their
// bottom and the reserve equals its width.
TEST(ConstructPanelRules, TheCountersKeepLeftOfTheColumnAndAPanelAcrossTheWindowStartsUnderThem) {
    struct Case {
        QSize size;
        int countersBottom;  // 0: folded
        int rightReserve;
        QRect box;
    };
    // Under a top of 96 and above a dock reserve of 64.
    const Case cases[] = {
        {{440, 760}, 0, 0, {0, 96, 440, 600}},       {{440, 760}, 90, 0, {0, 96, 440, 600}},
        {{440, 760}, 150, 0, {0, 156, 440, 540}},    {{519, 320}, 150, 0, {0, 156, 519, 100}},
        {{440, 200}, 150, 0, {0, 156, 440, 0}},      {{520, 760}, 150, 280, {240, 96, 280, 600}},
        {{560, 320}, 190, 280, {280, 96, 280, 160}}, {{1280, 760}, 150, 380, {900, 96, 380, 600}},
    };
    for (const Case& c : cases) {
        // The reserve and the box are checked on the same row because they must agree; a reserve
        // smaller than the column would let the counters run under the panel.
        EXPECT_EQ(rules::countersRightReserve(c.size), c.rightReserve) << c.size.width();
        EXPECT_EQ(rules::placementUnderCounters(c.size, 96, 64, c.countersBottom), c.box)
            << c.size.width() << " x " << c.size.height() << ", counters to " << c.countersBottom;
    }
}

}  // namespace
