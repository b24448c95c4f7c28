/*
 * Checks the reading of JSON values and object members as typed optionals. One table puts each
 * value through three integer rules at two widths, and the later tests cover doubles, keyed reads
 * that answer none for an unsuitable member, and checked reads that throw for a present member of
 * another kind. Integers beyond the target's range are clamped to its limits instead of refused,
 * and a null member counts as absent.
 */
#include "base/json_member.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/kessal_error.h"
#include "base/kessal_json.h"

namespace {

using json_member::IntRule;

constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
// Compares with an optional of whatever type, so one name serves the integer, double, boolean and
// string reads.
constexpr std::nullopt_t kNone = std::nullopt;

// One value read under each rule, as int64 and as int32.
struct IntegerCase {
    KessalJson value;
    // The table fills these by position: three int64 results, then three int32 ones. An empty
    // optional means the rule gives no integer for the value.
    std::optional<std::int64_t> truncate;
    std::optional<std::int64_t> round;
    std::optional<std::int64_t> strict;
    std::optional<std::int32_t> truncate32;
    std::optional<std::int32_t> round32;
    std::optional<std::int32_t> strict32;
};

// Truncate cuts toward zero, Round goes to the nearest with halves away from zero, and Strict
// refuses a number written with a fraction or exponent, even 2.0. So -2.5 gives -2, -3 and none.
// Clamping comes on top: 2147483647.9 rounds to 2147483648 as int64 but stops at kInt32Max as
// int32.
TEST(JsonMemberTest, IntegersFollowTheRuleAndSaturate) {
    const double inf = std::numeric_limits<double>::infinity();
    // Strict still clamps a whole number that is too large: 9223372036854775808 gives kInt64Max,
    // while 9.3e18 gives none. Infinities and NaN are built from doubles because JSON text cannot
    // write them; infinities clamp like other huge numbers, but NaN has no nearest limit and gives
    // none under each rule.
    const std::vector<IntegerCase> cases = {
        {KessalJson::parse("5"), 5, 5, 5, 5, 5, 5},
        {KessalJson::parse("-5"), -5, -5, -5, -5, -5, -5},
        {KessalJson::parse("3.9"), 3, 4, kNone, 3, 4, kNone},
        {KessalJson::parse("-3.9"), -3, -4, kNone, -3, -4, kNone},
        {KessalJson::parse("2.5"), 2, 3, kNone, 2, 3, kNone},
        {KessalJson::parse("-2.5"), -2, -3, kNone, -2, -3, kNone},
        {KessalJson::parse("2.0"), 2, 2, kNone, 2, 2, kNone},
        {KessalJson::parse("2147483647"), 2147483647, 2147483647, 2147483647, kInt32Max, kInt32Max, kInt32Max},
        {KessalJson::parse("2147483648"), 2147483648LL, 2147483648LL, 2147483648LL, kInt32Max, kInt32Max, kInt32Max},
        {KessalJson::parse("-2147483649"), -2147483649LL, -2147483649LL, -2147483649LL, kInt32Min, kInt32Min,
         kInt32Min},
        {KessalJson::parse("2147483647.9"), 2147483647, 2147483648LL, kNone, kInt32Max, kInt32Max, kNone},
        {KessalJson::parse("-2147483648.5"), -2147483648LL, -2147483649LL, kNone, kInt32Min, kInt32Min, kNone},
        {KessalJson::parse("9223372036854775807"), kInt64Max, kInt64Max, kInt64Max, kInt32Max, kInt32Max, kInt32Max},
        {KessalJson::parse("9223372036854775808"), kInt64Max, kInt64Max, kInt64Max, kInt32Max, kInt32Max, kInt32Max},
        {KessalJson::parse("18446744073709551615"), kInt64Max, kInt64Max, kInt64Max, kInt32Max, kInt32Max, kInt32Max},
        {KessalJson::parse("-9223372036854775808"), kInt64Min, kInt64Min, kInt64Min, kInt32Min, kInt32Min, kInt32Min},
        {KessalJson::parse("9.3e18"), kInt64Max, kInt64Max, kNone, kInt32Max, kInt32Max, kNone},
        {KessalJson::parse("9223372036854775807.0"), kInt64Max, kInt64Max, kNone, kInt32Max, kInt32Max, kNone},
        {KessalJson::parse("-9.3e18"), kInt64Min, kInt64Min, kNone, kInt32Min, kInt32Min, kNone},
        {KessalJson::parse("1e300"), kInt64Max, kInt64Max, kNone, kInt32Max, kInt32Max, kNone},
        {KessalJson::parse("-1e300"), kInt64Min, kInt64Min, kNone, kInt32Min, kInt32Min, kNone},
        {KessalJson(inf), kInt64Max, kInt64Max, kNone, kInt32Max, kInt32Max, kNone},
        {KessalJson(-inf), kInt64Min, kInt64Min, kNone, kInt32Min, kInt32Min, kNone},
        {KessalJson(std::nan("")), kNone, kNone, kNone, kNone, kNone, kNone},
        {KessalJson::parse("true"), kNone, kNone, kNone, kNone, kNone, kNone},
        {KessalJson::parse("false"), kNone, kNone, kNone, kNone, kNone, kNone},
        {KessalJson::parse("\"5\""), kNone, kNone, kNone, kNone, kNone, kNone},
        {KessalJson::parse("null"), kNone, kNone, kNone, kNone, kNone, kNone},
        {KessalJson::parse("[1]"), kNone, kNone, kNone, kNone, kNone, kNone},
        {KessalJson::parse("{\"a\":1}"), kNone, kNone, kNone, kNone, kNone, kNone},
    };
    for (const IntegerCase& c : cases) {
        // Names the failing row by its JSON text, as the checks below are the same for each row.
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(json_member::toInt64(c.value, IntRule::Truncate), c.truncate);
        EXPECT_EQ(json_member::toInt64(c.value, IntRule::Round), c.round);
        EXPECT_EQ(json_member::toInt64(c.value, IntRule::Strict), c.strict);
        EXPECT_EQ(json_member::toInt32(c.value, IntRule::Truncate), c.truncate32);
        EXPECT_EQ(json_member::toInt32(c.value, IntRule::Round), c.round32);
        EXPECT_EQ(json_member::toInt32(c.value, IntRule::Strict), c.strict32);
        // A member reads as its value does.
        const KessalJson object = {{"k", c.value}};
        // A null member is treated as absent, which ends in none just as the bare null does.
        EXPECT_EQ(json_member::int64At(object, "k", IntRule::Round), c.value.is_null() ? kNone : c.round);
        EXPECT_EQ(json_member::int32At(object, "k", IntRule::Truncate), c.value.is_null() ? kNone : c.truncate32);
    }
}

TEST(JsonMemberTest, DoublesTakeEveryNumberKindButNaN) {
    EXPECT_EQ(json_member::toDouble(KessalJson::parse("1.5")), 1.5);
    EXPECT_EQ(json_member::toDouble(KessalJson::parse("-7")), -7.0);
    // The value is 2^64 - 1, which a double cannot hold exactly. The literal on the right rounds
    // the same way, so plain equality works.
    EXPECT_EQ(json_member::toDouble(KessalJson::parse("18446744073709551615")), 18446744073709551615.0);
    // An optional holding NaN would not equal none, so this tells a refusal from a NaN passed
    // through.
    EXPECT_EQ(json_member::toDouble(KessalJson(std::nan(""))), kNone);
    EXPECT_EQ(json_member::toDouble(KessalJson::parse("true")), kNone);
    EXPECT_EQ(json_member::toDouble(KessalJson::parse("\"1.5\"")), kNone);
    EXPECT_EQ(json_member::toDouble(KessalJson::parse("null")), kNone);
}

TEST(JsonMemberTest, MemberReadsGiveNoneForMissingNullOtherKindsAndNonObjects) {
    // One member of each kind, so a read can be tried against the wrong kind as well as the right
    // one.
    const KessalJson object =
        KessalJson::parse(R"({"n": 4000000000, "f": 2.5, "b": true, "one": 1, "s": "text", "z": null,
                              "list": [1], "obj": {"a": 1}})");
    // The key exists inside the element but not on the root, so a read that searched the elements
    // would be caught.
    const KessalJson array = KessalJson::parse(R"([{"n": 1}])");

    // 4000000000 lies above kInt32Max but well within int64, so the same member clamps here and
    // reads exactly on the next line.
    EXPECT_EQ(json_member::int32At(object, "n", IntRule::Truncate), kInt32Max);
    EXPECT_EQ(json_member::int64At(object, "n", IntRule::Truncate), 4000000000LL);
    EXPECT_EQ(json_member::int32At(object, "missing", IntRule::Truncate), kNone);
    EXPECT_EQ(json_member::int64At(object, "s", IntRule::Truncate), kNone);
    EXPECT_EQ(json_member::int32At(array, "n", IntRule::Truncate), kNone);

    EXPECT_EQ(json_member::doubleAt(object, "f"), 2.5);
    // A boolean is not a number, so true does not become 1.0.
    EXPECT_EQ(json_member::doubleAt(object, "b"), kNone);
    EXPECT_EQ(json_member::doubleAt(object, "missing"), kNone);

    EXPECT_EQ(json_member::boolAt(object, "b"), true);
    EXPECT_EQ(json_member::boolAt(object, "one"), kNone);  // a number is not a boolean
    EXPECT_EQ(json_member::boolAt(object, "s"), kNone);
    EXPECT_EQ(json_member::boolAt(array, "b"), kNone);

    EXPECT_EQ(json_member::stringAt(object, "s"), "text");
    EXPECT_EQ(json_member::stringAt(object, "one"), kNone);
    EXPECT_EQ(json_member::stringAt(object, "z"), kNone);
    EXPECT_EQ(json_member::stringAt(object, "missing"), kNone);
    // The root is a string whose text equals the key; without an object there is no member to
    // find.
    EXPECT_EQ(json_member::stringAt(KessalJson::parse("\"s\""), "s"), kNone);
    EXPECT_EQ(json_member::textAt(object, "s"), QStringLiteral("text"));
    EXPECT_EQ(json_member::textAt(object, "one"), kNone);

    // A present null gives the same nullptr as a missing key, so callers have one absent case to
    // handle.
    EXPECT_EQ(json_member::at(object, "z"), nullptr);
    EXPECT_EQ(json_member::at(array, "n"), nullptr);
    EXPECT_EQ(json_member::listAt(object, "list"), KessalJson::parse("[1]"));
    // Where there is no array the answer is an empty one, not none, so a caller can loop over the
    // result without a test.
    EXPECT_EQ(json_member::listAt(object, "obj"), KessalJson::array());
    EXPECT_EQ(json_member::listAt(array, "list"), KessalJson::array());
    // Stops the test before the next line would dereference a null pointer.
    ASSERT_NE(json_member::objectAt(object, "obj"), nullptr);
    EXPECT_EQ(*json_member::objectAt(object, "obj"), KessalJson::parse(R"({"a": 1})"));
    EXPECT_EQ(json_member::objectAt(object, "list"), nullptr);
}

// A checked read throws for a present member of another kind, naming the key; an absent one is none.
TEST(JsonMemberTest, CheckedReadsThrowOnlyForAnotherKind) {
    const KessalJson object = KessalJson::parse(R"({"n": 2.5, "i": 7, "s": "text", "b": true, "z": null})");
    // The member is 2.5: Round gives 3 and Truncate gives 2, so neither rule treats the fraction
    // as an error.
    EXPECT_EQ(json_member::checkedInt64At(object, "n", IntRule::Round), 3);
    EXPECT_EQ(json_member::checkedInt64At(object, "n", IntRule::Truncate), 2);
    EXPECT_EQ(json_member::checkedInt64At(object, "i", IntRule::Strict), 7);
    // A whole number is still a number to the double reader, so 7 does not throw.
    EXPECT_EQ(json_member::checkedDoubleAt(object, "i"), 7.0);
    EXPECT_EQ(json_member::checkedStringAt(object, "s"), "text");
    EXPECT_EQ(json_member::checkedTextAt(object, "s"), QStringLiteral("text"));
    for (const char* key : {"z", "missing"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(json_member::checkedInt64At(object, key, IntRule::Strict), kNone);
        EXPECT_EQ(json_member::checkedDoubleAt(object, key), kNone);
        EXPECT_EQ(json_member::checkedStringAt(object, key), kNone);
    }
    // A root that is not an object counts as an absent member even for a checked read;
    // requireObject is the call that refuses such a root.
    EXPECT_EQ(json_member::checkedStringAt(KessalJson::array(), "s"), kNone);

    // Runs a read and gives the text of its KessalTypeError. A read that does not throw gives a
    // text that matches none of the expected messages, so it fails the comparison.
    const auto message = [](const auto& read) {
        try {
            read();
        } catch (const KessalTypeError& error) {
            return std::string(error.what());
        }
        return std::string("no throw");
    };
    // Two refusals are told apart: 2.5 is a number that Strict will not take, while a boolean or
    // string is no number under whichever rule.
    EXPECT_EQ(message([&] { json_member::checkedInt64At(object, "n", IntRule::Strict); }), "\"n\" is not an integer");
    EXPECT_EQ(message([&] { json_member::checkedInt64At(object, "b", IntRule::Round); }), "\"b\" is not a number");
    EXPECT_EQ(message([&] { json_member::checkedInt64At(object, "s", IntRule::Truncate); }), "\"s\" is not a number");
    EXPECT_EQ(message([&] { json_member::checkedDoubleAt(object, "s"); }), "\"s\" is not a number");
    EXPECT_EQ(message([&] { json_member::checkedStringAt(object, "i"); }), "\"i\" is not a string");
    EXPECT_EQ(message([&] { json_member::checkedTextAt(object, "b"); }), "\"b\" is not a string");
    // The caller's description goes into the message as it is, without the quotes that surround a
    // key.
    EXPECT_EQ(message([&] { json_member::requireObject(KessalJson::array(), "a record"); }),
              "a record is not a JSON object");
}

}  // namespace
