// The powers tab's list: when the shown powers are recomputed, and the header, pill and empty texts.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "echo/echo_emoji_powers_filter_state.h"

namespace {

// The cue is "e" plus the id, the same form filterStatePersona uses, so a power and a persona with
// the same number belong together.
EmojiDestructionPower filterStatePower(std::int64_t id, const std::string& name, const std::string& title) {
    EmojiDestructionPower power;
    power.id = id;
    power.name = name;
    power.powerTitle = title;
    power.powerKind = "radial burst";
    power.cue = "e" + std::to_string(id);
    return power;
}

EchoCodexEntry filterStatePersona(std::int64_t id) {
    return EchoCodexEntry{EchoTrait{0, "e" + std::to_string(id), 1, 0, "mend"}, 1};
}

// Keeps the order of the shown list, so the comparisons check order as well as content.
std::vector<std::int64_t> filterStateIds(const EchoEmojiPowersFilterState& state) {
    std::vector<std::int64_t> ids;
    for (const EmojiDestructionPower& power : state.shown()) {
        ids.push_back(power.id);
    }
    return ids;
}

// Of the three, only power 3 contains "pro", which lets the search below single it out.
const std::vector<EmojiDestructionPower> kFilterStateCatalog = {filterStatePower(1, "Sunny", "Solar Flare"),
                                                                filterStatePower(2, "Shades", "Cool Front"),
                                                                filterStatePower(3, "Professor", "Proof by Force")};

// Each setter returns whether the shown list was recomputed. The captured ids are passed in on
// every call but do not cause a recompute by themselves.
TEST(EchoEmojiPowersFilterState, TheShownListMovesOnlyWithTheCatalogTheSearchTheFilterOrOtherEntries) {
    EchoEmojiPowersFilterState state;
    std::set<std::int64_t> captured;
    EXPECT_TRUE(state.shown().empty());
    EXPECT_TRUE(state.setCatalog(kFilterStateCatalog, captured));
    EXPECT_EQ(filterStateIds(state), (std::vector<std::int64_t>{1, 2, 3}));

    // Nothing is captured and there are no entries yet, so the unlocked filter has nothing to
    // show.
    EXPECT_TRUE(state.setFilter(EmojiPowerFilter::unlocked, captured));
    EXPECT_TRUE(state.shown().empty());
    // `captured` is still empty here: an entry for a persona is enough to make its power count as
    // found.
    EXPECT_TRUE(state.setEntries({filterStatePersona(1)}, captured));
    EXPECT_EQ(filterStateIds(state), (std::vector<std::int64_t>{1}));

    // A refresh with the same entries keeps the selection, though the store found another emoji meanwhile.
    captured = {2};
    EXPECT_FALSE(state.setEntries({filterStatePersona(1)}, captured));
    EXPECT_FALSE(state.setFilter(EmojiPowerFilter::unlocked, captured));
    EXPECT_EQ(filterStateIds(state), (std::vector<std::int64_t>{1}));

    // Other entries, a new search text or another filter recompute with the found ids of the time.
    EXPECT_TRUE(state.setEntries({filterStatePersona(1), filterStatePersona(3)}, captured));
    EXPECT_EQ(filterStateIds(state), (std::vector<std::int64_t>{1, 2, 3}));
    // The search text is trimmed and compared without regard to case, so " PRO " finds
    // "Professor".
    EXPECT_TRUE(state.setQuery(" PRO ", captured));
    EXPECT_EQ(filterStateIds(state), (std::vector<std::int64_t>{3}));
    EXPECT_FALSE(state.setQuery(" PRO ", captured));
    // Power 3 is the only match and is already found, so the locked filter leaves nothing.
    EXPECT_TRUE(state.setFilter(EmojiPowerFilter::locked, captured));
    EXPECT_TRUE(state.shown().empty());
    // The search survives a change of filter, which is why only power 3 returns and not the whole
    // catalog.
    EXPECT_TRUE(state.setFilter(EmojiPowerFilter::all, captured));
    EXPECT_EQ(filterStateIds(state), (std::vector<std::int64_t>{3}));
}

// The text follows the filter alone. In the first row power 1 is captured and hidden by the
// search, and the text is the same as when nothing has been found.
TEST(EchoEmojiPowersFilterState, AnEmptyGridTellsWhyByFilter) {
    struct Case {
        EmojiPowerFilter filter;
        const char* search;
        std::set<std::int64_t> captured;
        const char* text;
    };
    const std::vector<Case> cases = {
        {EmojiPowerFilter::unlocked, "zzz", {1}, "No emoji echoes found yet — magnet wild capsules"},
        {EmojiPowerFilter::unlocked, "", {}, "No emoji echoes found yet — magnet wild capsules"},
        {EmojiPowerFilter::locked, "", {1, 2, 3}, "Nothing matches your search"},
        {EmojiPowerFilter::all, "zzz", {}, "No emoji powers match your search"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EchoEmojiPowersFilterState state;
        // The setters' results are not checked here; only the list after the last call matters.
        state.setCatalog(kFilterStateCatalog, c.captured);
        state.setFilter(c.filter, c.captured);
        state.setQuery(c.search, c.captured);
        EXPECT_TRUE(state.shown().empty());
        EXPECT_EQ(std::string(echoEmojiPowersEmptyText(state.filter())), c.text);
    }
    // A new state starts with the filter `all`, so an empty catalog gets that filter's text
    // without any search.
    EchoEmojiPowersFilterState empty;
    empty.setCatalog({}, {});
    EXPECT_TRUE(empty.shown().empty());
    EXPECT_EQ(std::string(echoEmojiPowersEmptyText(empty.filter())), "No emoji powers match your search");
}

// The pills take only found and total and derive the rest: 15 - 3 = 12 not found. The number shown
// appears in the header alone, so a search does not change the pills.
TEST(EchoEmojiPowersTexts, HeaderAndPillsCountTheWholeCatalog) {
    EXPECT_EQ(echoEmojiPowersHeaderText(0, 0, 0), "0 found · 0 catalog · 0 shown");
    EXPECT_EQ(echoEmojiPowersHeaderText(3, 15, 2), "3 found · 15 catalog · 2 shown");
    EXPECT_EQ(echoEmojiPowerPills(3, 15),
              (std::vector<EchoEmojiPowerPillRule>{{EmojiPowerFilter::all, "All", 15, false},
                                                   {EmojiPowerFilter::unlocked, "Found", 3, true},
                                                   {EmojiPowerFilter::locked, "Not found", 12, false}}));
}

}  // namespace
