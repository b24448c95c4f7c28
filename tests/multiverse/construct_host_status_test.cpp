/*
 * Checks how the host's JSON status text becomes a status value. The text is parsed together with
 * a player count that the caller already holds, and the result is either a full set of fields or
 * no value at all. The first test covers objects that parse, with their defaults and number
 * limits, and the second covers texts that must be rejected whole.
 */
#include "multiverse/construct_host_status.h"

#include <limits>
#include <optional>

#include <gtest/gtest.h>

namespace {

// The player counts in the cases below differ from 3, so a result of 3 shows that the passed count
// was kept.
constexpr std::int32_t kHostStatusPlayersNow = 3;

ConstructHostStatus hostStatus(bool running, bool atHome, std::int32_t port, std::int32_t players,
                               std::int32_t viewMode, std::int32_t activeSlot, const char* label) {
    return {running, atHome, port, players, viewMode, activeSlot, QString::fromUtf8(label)};
}

TEST(ConstructHostStatus, AnObjectGivesItsFieldsAndMissingOrNullKeysTheirDefaults) {
    struct Case {
        const char* text;
        ConstructHostStatus expected;
    };
    // What an empty object yields: not running, at home, port 17000, the passed player count, view
    // mode and slot 0, and the label "orbit".
    const ConstructHostStatus defaults = hostStatus(false, true, 17000, kHostStatusPlayersNow, 0, 0, "orbit");
    // In numbers, 17001.9 gives 17001, -1.5 gives -1 and 1e20 gives 2147483647. The largest
    // unsigned 64-bit value, 18446744073709551615, also stops at that maximum and does not wrap to
    // -1.
    const Case cases[] = {
        {"{}", defaults},
        {R"({"running":null,"at_home":null,"port":null,"players":null,"view_mode":null,"active_slot":null,)"
         R"("mode_label":null})",
         defaults},
        {R"({"running":true,"at_home":false,"port":17002,"players":5,"view_mode":2,"active_slot":4,)"
         R"("mode_label":"split","anim_audio":[{"cue":"x"}],"squad_limp":true})",
         hostStatus(true, false, 17002, 5, 2, 4, "split")},
        // Only the JSON true sets running, and only the JSON false clears at_home.
        {R"({"running":1,"at_home":0})", defaults},
        {R"({"running":"true","at_home":"false"})", defaults},
        // Numbers are truncated toward zero and saturate.
        {R"({"running":true,"port":17001.9,"players":4.7,"view_mode":-1.5,"active_slot":1e20})",
         hostStatus(true, true, 17001, 4, -1, std::numeric_limits<std::int32_t>::max(), "orbit")},
        {R"({"running":true,"port":-99999999999,"players":18446744073709551615})",
         hostStatus(true, true, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), 0,
                    0, "orbit")},
        // Without a running host the count kept for the next start stays.
        {R"({"running":false,"players":1,"view_mode":1,"mode_label":"walk"})",
         hostStatus(false, true, 17000, kHostStatusPlayersNow, 1, 0, "walk")},
        {R"({"running":true})", hostStatus(true, true, 17000, kHostStatusPlayersNow, 0, 0, "orbit")},
        {R"({"mode_label":"first_person"})",
         hostStatus(false, true, 17000, kHostStatusPlayersNow, 0, 0, "first_person")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ConstructHostStatus::parse(c.text, kHostStatusPlayersNow), c.expected);
    }
}

TEST(ConstructHostStatus, ATextThatIsNoObjectOrAValueOfTheWrongKindChangesNothing) {
    // One value of the wrong kind rejects the whole reply, although running is valid beside it.
    // The two flags are more lenient: a number or a string there just leaves the default, as the
    // test above shows.
    const char* cases[] = {
        // Not an object: the absent reply reads as "[]".
        "[]",
        "",
        "null",
        "42",
        "\"running\"",
        "{\"running\":true",
        "not json",
        // A value of the wrong kind.
        R"({"running":true,"port":"17000"})",
        R"({"running":true,"players":true})",
        R"({"running":true,"view_mode":[1]})",
        R"({"running":true,"active_slot":{}})",
        R"({"running":true,"mode_label":3})",
        R"({"running":true,"mode_label":false})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // No value at all, unlike the defaults that "{}" gives, so a caller can tell an unusable
        // reply from an empty one.
        EXPECT_EQ(ConstructHostStatus::parse(text, kHostStatusPlayersNow), std::nullopt);
    }
}

}  // namespace
