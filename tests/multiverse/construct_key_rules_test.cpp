/*
 * Checks two pure key-mapping functions against tables. A row goes through constructKeyPress with
 * a key, a surface flag and a callable that supplies the view preset; the returned outcome tells
 * whether the key is taken, which command it gives and whether the sync flag is set. The callable
 * counts its own calls, so the tests also pin when the preset is looked up. A second table covers
 * constructMoveKeyName, which turns held movement keys into names and answers null for other keys.
 */
#include "multiverse/construct_key_rules.h"

#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace {

using Command = ConstructKeyCommand;

// One row of the key table. Rows are filled by position, so a new field belongs at the end or
// every row below must change with it.
struct ConstructKeyCase {
    const char* label;
    int key;
    bool surfaceActive;
    std::int32_t viewPreset;
    ConstructKeyOutcome expected;
    // Whether the press has to ask for the view preset; it stays false where the key alone or the
    // surface flag already decides.
    bool readsPreset;
    // GoogleTest finds this overload by argument-dependent lookup and prints the label for a
    // failing row; without it the row would be dumped as raw bytes.
    friend void PrintTo(const ConstructKeyCase& c, std::ostream* out) { *out << c.label; }
};

// Builds the outcome of a key that is taken and gives a command. The braces fill
// ConstructKeyOutcome by position, so they rely on the order of its members.
ConstructKeyOutcome constructKeyActs(Command command, bool sync = false) {
    return {true, command, sync};
}
// Names only the handled member, so command and sync keep their defaults: the key is consumed, yet
// there is nothing to run.
constexpr ConstructKeyOutcome kConstructKeyTakenWithoutEffect{.handled = true};
// The default outcome, expected when the key should pass on to whoever else wants it.
constexpr ConstructKeyOutcome kConstructKeyLeftAlone{};

class ConstructKeyPressTest : public testing::TestWithParam<ConstructKeyCase> {};

TEST_P(ConstructKeyPressTest, GivesTheCommandAndWhetherTheKeyIsTaken) {
    const ConstructKeyCase& c = GetParam();
    int presetReads = 0;
    // The preset is passed as a callable rather than a value, so the function can decide not to
    // read it; the lambda captures by reference to raise the counter above.
    const ConstructKeyOutcome outcome = constructKeyPress(c.key, c.surfaceActive, [&] {
        ++presetReads;
        return c.viewPreset;
    });
    EXPECT_EQ(outcome, c.expected);
    // An exact count is compared, so a second read during one press fails just as a needless one
    // does.
    EXPECT_EQ(presetReads, c.readsPreset ? 1 : 0) << "the preset is read only for the player-view keys";
}

// Some rows set the two inputs against each other on purpose. "V in orbit" has the surface active
// but preset 0 and expects no effect, so the preset decides for that key. "M off the surface" has
// preset 1 but no surface and is left alone without a read, so there the surface flag decides.
INSTANTIATE_TEST_SUITE_P(
    Keys, ConstructKeyPressTest,
    testing::Values(
        // O and Escape act in any view, on the surface or not.
        ConstructKeyCase{"O in orbit", Qt::Key_O, false, 0, constructKeyActs(Command::playerView, true), false},
        ConstructKeyCase{"O on the surface", Qt::Key_O, true, 1, constructKeyActs(Command::playerView, true), false},
        ConstructKeyCase{"Escape in orbit", Qt::Key_Escape, false, 0, constructKeyActs(Command::orbitView), false},
        ConstructKeyCase{"Escape on the surface", Qt::Key_Escape, true, 1, constructKeyActs(Command::orbitView), false},
        // F, V and P act in the player view and are taken without effect in the orbit view.
        ConstructKeyCase{"F in player view", Qt::Key_F, true, 1, constructKeyActs(Command::firstPerson, true), true},
        ConstructKeyCase{"V in player view", Qt::Key_V, true, 1, constructKeyActs(Command::toggleSplit, true), true},
        ConstructKeyCase{"P in player view", Qt::Key_P, true, 1, constructKeyActs(Command::cyclePlayer), true},
        ConstructKeyCase{"F in orbit", Qt::Key_F, false, 0, kConstructKeyTakenWithoutEffect, true},
        ConstructKeyCase{"V in orbit", Qt::Key_V, true, 0, kConstructKeyTakenWithoutEffect, true},
        ConstructKeyCase{"P in orbit", Qt::Key_P, false, 0, kConstructKeyTakenWithoutEffect, true},
        // The surface commands act on the surface and are left to others elsewhere.
        ConstructKeyCase{"M on the surface", Qt::Key_M, true, 1, constructKeyActs(Command::magnet), false},
        ConstructKeyCase{"I on the surface", Qt::Key_I, true, 1, constructKeyActs(Command::spawnWildCapsule), false},
        ConstructKeyCase{"K on the surface", Qt::Key_K, true, 1, constructKeyActs(Command::befriendWild), false},
        ConstructKeyCase{"E on the surface", Qt::Key_E, true, 1, constructKeyActs(Command::spawnStarterSquad), false},
        ConstructKeyCase{"U on the surface", Qt::Key_U, true, 1, constructKeyActs(Command::spawnCapsuleSquad), false},
        ConstructKeyCase{"T on the surface", Qt::Key_T, true, 1, constructKeyActs(Command::echoesStay), false},
        ConstructKeyCase{"Y on the surface", Qt::Key_Y, true, 1, constructKeyActs(Command::echoesFollow), false},
        ConstructKeyCase{"L on the surface", Qt::Key_L, true, 1, constructKeyActs(Command::toggleSquadLimp), false},
        ConstructKeyCase{"M off the surface", Qt::Key_M, false, 1, kConstructKeyLeftAlone, false},
        ConstructKeyCase{"I off the surface", Qt::Key_I, false, 1, kConstructKeyLeftAlone, false},
        ConstructKeyCase{"K off the surface", Qt::Key_K, false, 0, kConstructKeyLeftAlone, false},
        ConstructKeyCase{"E off the surface", Qt::Key_E, false, 0, kConstructKeyLeftAlone, false},
        ConstructKeyCase{"U off the surface", Qt::Key_U, false, 0, kConstructKeyLeftAlone, false},
        ConstructKeyCase{"T off the surface", Qt::Key_T, false, 0, kConstructKeyLeftAlone, false},
        ConstructKeyCase{"Y off the surface", Qt::Key_Y, false, 0, kConstructKeyLeftAlone, false},
        ConstructKeyCase{"L off the surface", Qt::Key_L, false, 0, kConstructKeyLeftAlone, false},
        // Movement keys off the surface and keys without a command are left alone.
        ConstructKeyCase{"W off the surface", Qt::Key_W, false, 0, kConstructKeyLeftAlone, false},
        ConstructKeyCase{"Q", Qt::Key_Q, true, 1, kConstructKeyLeftAlone, false},
        ConstructKeyCase{"Enter", Qt::Key_Return, true, 1, kConstructKeyLeftAlone, false}));

// Down has a name while Up, Shift, Q and O give null, so a caller must check for null before using
// the result as text.
TEST(ConstructMoveKeyNameTest, NamesTheSevenMovementKeysOnly) {
    const struct {
        int key;
        const char* name;
    } cases[] = {
        {Qt::Key_W, "w"},
        {Qt::Key_A, "a"},
        {Qt::Key_S, "s"},
        {Qt::Key_D, "d"},
        {Qt::Key_Space, "space"},
        {Qt::Key_C, "c"},
        {Qt::Key_Down, "arrowdown"},
        {Qt::Key_Up, nullptr},
        {Qt::Key_Shift, nullptr},
        {Qt::Key_Q, nullptr},
        {Qt::Key_O, nullptr},
    };
    for (const auto& c : cases) {
        const char* const name = constructMoveKeyName(c.key);
        // Both sides become std::string first, because comparing const char* values with EXPECT_EQ
        // would compare addresses, and building a std::string from null is undefined.
        EXPECT_EQ(name == nullptr ? std::string("none") : std::string(name),
                  c.name == nullptr ? std::string("none") : std::string(c.name))
            << "key " << c.key;
    }
}

}  // namespace
