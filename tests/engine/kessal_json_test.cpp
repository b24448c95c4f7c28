#include "base/kessal_json.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// An object of `count` members "k0".."k<count-1>", each its own index, then `tail` (members or nothing).
std::string manyMembers(int count, const std::string& tail = {}) {
    std::string text = "{";
    for (int at = 0; at < count; ++at) {
        text += (at > 0 ? ",\"k" : "\"k") + std::to_string(at) + "\":" + std::to_string(at);
    }
    return text + tail + "}";
}

// The parse builds the same value as the library's own, member order and repeated keys included.
TEST(KessalJsonTest, ParseGivesTheLibrarysValueInItsMemberOrder) {
    const std::vector<std::string> texts = {
        R"(null)",
        R"("text \"quoted\" \u00e9 \ud83d\ude00")",
        R"([1, -2, 18446744073709551615, 1.5e3, true, false, null, "", [], {}])",
        R"({"b": 1, "a": {"z": [1, {"y": 2}], "x": null}, "c": "end"})",
        R"({"a": 1, "b": 2, "a": 3})",
        R"({"a": {"b": 1}, "a": [2]})",
        R"([{"k": 1, "k": 2}, {"k": 3}])",
        manyMembers(40),
        manyMembers(40, R"(,"k3":"again","k39":"last","new":true)"),
        manyMembers(15, R"(,"k0":"at the edge","k15":15,"k1":"past it")"),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 80));
        const KessalJson expected = KessalJson::parse(text);
        const KessalJson parsed = kessal_json::parse(text);
        EXPECT_EQ(parsed, expected);
        EXPECT_EQ(parsed.dump(), expected.dump()) << "the members keep the library's order";
        EXPECT_EQ(kessal_json::parseOrDiscarded(text).dump(), expected.dump());
    }
}

// A text that is not JSON raises what the library raises, with its message, or reads as discarded.
TEST(KessalJsonTest, MalformedTextFailsAsTheLibrarysParseDoes) {
    const std::vector<std::string> texts = {
        "", "{", R"({"a":1,})", R"({"a" 1})", "[1 2]", "{} x", "1e999", "\"\xff\"", manyMembers(30, ",]"),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 80));
        std::string expected;
        try {
            const KessalJson taken = KessalJson::parse(text);
            ADD_FAILURE() << "the library took " << taken.dump();
        } catch (const KessalJson::exception& error) {
            expected = error.what();
        }
        try {
            const KessalJson taken = kessal_json::parse(text);
            ADD_FAILURE() << "the parse took " << taken.dump();
        } catch (const KessalJson::exception& error) {
            EXPECT_EQ(std::string(error.what()), expected);
        }
        EXPECT_TRUE(kessal_json::parseOrDiscarded(text).is_discarded());
    }
}

}  // namespace
