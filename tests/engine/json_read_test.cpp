/*
 * Checks JSON readers that give the caller's default in place of a value they cannot use. Integers
 * are cut toward zero and clamped to the limits of the target type, and doubles accept numbers
 * other than NaN. The keyed readers add three more reasons for the default: a missing key, a
 * member of another kind and a root that is not an object.
 */
#include "engine/json_read.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/kessal_json.h"

namespace {

using json_read::Json;

constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
// No row of the table reads as 42, so a fallback cannot be mistaken for a value that was read.
constexpr std::int32_t kFallback = 42;

// One value with its wanted result at each width; kFallback in both marks a value that is refused.
struct IntegerCase {
    Json value;
    std::int32_t int32;
    std::int64_t int64;
};

TEST(JsonReadTest, IntegersSaturateTruncateAndFallBackForOtherKinds) {
    // The fraction goes first, then the range: -2147483648.5 becomes -2147483648, which just fits
    // int32. 18446744073709551615 clamps to kInt64Max instead of wrapping round to -1. Infinity
    // clamps too, but NaN falls back, as it lies near neither limit.
    const std::vector<IntegerCase> cases = {
        {Json::parse("5"), 5, 5},
        {Json::parse("-5"), -5, -5},
        {Json::parse("3.9"), 3, 3},
        {Json::parse("-3.9"), -3, -3},
        {Json::parse("2147483647"), kInt32Max, 2147483647},
        {Json::parse("2147483648"), kInt32Max, 2147483648LL},
        {Json::parse("-2147483649"), kInt32Min, -2147483649LL},
        {Json::parse("2147483647.9"), kInt32Max, 2147483647},
        {Json::parse("-2147483648.5"), kInt32Min, -2147483648LL},
        {Json::parse("9223372036854775807"), kInt32Max, kInt64Max},
        {Json::parse("9223372036854775808"), kInt32Max, kInt64Max},
        {Json::parse("18446744073709551615"), kInt32Max, kInt64Max},
        {Json::parse("-9223372036854775808"), kInt32Min, kInt64Min},
        {Json::parse("9.3e18"), kInt32Max, kInt64Max},
        {Json::parse("9223372036854775807.0"), kInt32Max, kInt64Max},
        {Json::parse("-9.3e18"), kInt32Min, kInt64Min},
        {Json::parse("1e300"), kInt32Max, kInt64Max},
        {Json::parse("-1e300"), kInt32Min, kInt64Min},
        {Json(std::numeric_limits<double>::infinity()), kInt32Max, kInt64Max},
        {Json(-std::numeric_limits<double>::infinity()), kInt32Min, kInt64Min},
        {Json(std::nan("")), kFallback, kFallback},
        {Json::parse("true"), kFallback, kFallback},
        {Json::parse("false"), kFallback, kFallback},
        {Json::parse("\"5\""), kFallback, kFallback},
        {Json::parse("null"), kFallback, kFallback},
        {Json::parse("[1]"), kFallback, kFallback},
        {Json::parse("{\"a\":1}"), kFallback, kFallback},
    };
    for (const IntegerCase& c : cases) {
        // Shows the JSON text of the row that failed.
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(json_read::toInt32(c.value, kFallback), c.int32);
        EXPECT_EQ(json_read::toInt64(c.value, kFallback), c.int64);
    }
}

TEST(JsonReadTest, DoublesTakeEveryNumberKindAndFallBackOtherwise) {
    EXPECT_EQ(json_read::toDouble(Json::parse("1.5"), 9.0), 1.5);
    EXPECT_EQ(json_read::toDouble(Json::parse("-7"), 9.0), -7.0);
    // 2^64 - 1 has no exact double; the literal rounds to the same one, so the two compare equal.
    EXPECT_EQ(json_read::toDouble(Json::parse("18446744073709551615"), 9.0), 18446744073709551615.0);
    // NaN is a number kind in the JSON value, yet it takes the default.
    EXPECT_EQ(json_read::toDouble(Json(std::nan("")), 9.0), 9.0);
    EXPECT_EQ(json_read::toDouble(Json::parse("true"), 9.0), 9.0);
    EXPECT_EQ(json_read::toDouble(Json::parse("\"1.5\""), 9.0), 9.0);
    EXPECT_EQ(json_read::toDouble(Json::parse("null"), 9.0), 9.0);
}

TEST(JsonReadTest, KeyedReadersTakeTheDefaultForMissingKeysOtherKindsAndNonObjects) {
    const Json object = Json::parse(R"({"n": 4000000000, "f": 2.5, "b": true, "one": 1, "s": "text", "z": null})");
    // Only the element has the key, so a keyed read of the array itself finds nothing.
    const Json array = Json::parse(R"([{"n": 1}])");

    // Too large for int32, so it clamps; a member out of range is not a reason for the default.
    EXPECT_EQ(json_read::int32At(object, "n", kFallback), kInt32Max);
    EXPECT_EQ(json_read::int64At(object, "n", kFallback), 4000000000LL);
    EXPECT_EQ(json_read::int32At(object, "missing", kFallback), kFallback);
    EXPECT_EQ(json_read::int64At(object, "s", kFallback), kFallback);
    EXPECT_EQ(json_read::int32At(array, "n", kFallback), kFallback);

    EXPECT_EQ(json_read::doubleAt(object, "f", 9.0), 2.5);
    EXPECT_EQ(json_read::doubleAt(object, "b", 9.0), 9.0);
    EXPECT_EQ(json_read::doubleAt(object, "missing", 9.0), 9.0);

    // The default is the opposite of the member's value, so true can only come from reading it.
    EXPECT_TRUE(json_read::boolAt(object, "b", false));
    EXPECT_FALSE(json_read::boolAt(object, "one", false));  // a number is not a boolean
    EXPECT_TRUE(json_read::boolAt(object, "s", true));
    EXPECT_TRUE(json_read::boolAt(array, "b", true));

    EXPECT_EQ(json_read::stringAt(object, "s", "fb"), "text");
    EXPECT_EQ(json_read::stringAt(object, "one", "fb"), "fb");
    EXPECT_EQ(json_read::stringAt(object, "z", "fb"), "fb");
    // With no default given, a missing string reads as empty.
    EXPECT_EQ(json_read::stringAt(object, "missing"), "");
    EXPECT_EQ(json_read::stringAt(Json::parse("\"s\""), "s", "fb"), "fb");
}

}  // namespace
