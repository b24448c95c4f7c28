/*
 * Checks the layer that turns an engine's reply into a C++ value, against a fake library that
 * counts frees. A reply is first taken: a null pointer becomes an empty optional, and other text
 * is checked as strict UTF-8 and released. One of the reply forms then reads that optional as an
 * object, an array, a poll, a drain, raw text or owned text, each with its own answer for absent
 * and malformed input. Further tests cover the nesting limit of the JSON parser, rows that are
 * checked when read, and borrowed C strings, which are capped and repaired instead of refused.
 */
#include "engine/kessal_reply.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/kessal_error.h"
#include "base/kessal_json.h"
#include "base/kessal_json_limits.h"
#include "engine/kessal_engine.h"
#include "fake_library.h"

namespace {

// Must stay the export that OwnedReplyProbe::take() is instantiated with: the tests set replies
// under this name, and take() would not see them under another.
constexpr const char* kOwnedExport = "KessalGetSceneCatalogJSON";

// An engine that exposes the owned-reply step the wrappers build on.
class OwnedReplyProbe : public KessalEngine {
public:
    explicit OwnedReplyProbe(std::shared_ptr<const KessalLibrary> library) : KessalEngine(std::move(library), 1) {}
    // Each call runs the export again and takes a fresh reply, so the number of take() calls is
    // also the number of frees to expect for a reply that is present.
    std::optional<std::string> take() const { return takeOwned<KessalExport::KessalGetSceneCatalogJSON>(); }
};

// The result of one step as text: its value, or the kind of error it raised.
std::string outcome(const std::function<std::string()>& step) {
    // Turning the error kinds into text lets one table hold values and failures side by side. Any
    // other exception passes through and fails the test.
    try {
        return step();
    } catch (const KessalDecodeError&) {
        return "DecodeError";
    } catch (const KessalTypeError&) {
        return "TypeError";
    }
}

// One reply and what each of the six forms makes of it, as dumped JSON, plain text or the name of
// an error. An empty optional stands for an export that returned null.
struct FormCase {
    std::optional<std::string> reply;
    std::string object;
    std::string array;
    std::string poll;
    std::string drain;  // with cursor 7
    std::string raw;
    std::string owned;
};

// The table sets the forms apart where they differ. For "[]" the object and drain forms raise, the
// array form gives the list, the poll form gives its {} fallback, and the two text forms hand the
// characters on without parsing.
TEST(KessalReplyTest, EachFormDecodesEachKindOfReplyAndFreesItOnce) {
    const std::string drained = R"({"events":[],"last_seq":7})";
    const std::string mixed = R"([{"b":2},3])";
    const std::string malformed = "{\"a\":\"\xC3\x28\"}";
    // Two rows need care. 1e400 follows the JSON grammar but is too large for a double, and counts
    // as undecodable. In the malformed row, C3 calls for a continuation byte and 28 is none, so
    // take() itself raises before any form runs; that is why even the poll and text forms fail
    // there.
    const std::vector<FormCase> cases = {
        {std::nullopt, "{}", "[]", "{}", drained, "[]", ""},
        {"null", "{}", "[]", "{}", drained, "null", "null"},
        {R"({"a":1})", R"({"a":1})", "[]", R"({"a":1})", R"({"a":1})", R"({"a":1})", R"({"a":1})"},
        {"[]", "TypeError", "[]", "{}", "TypeError", "[]", "[]"},
        {mixed, "TypeError", mixed, "{}", "TypeError", mixed, mixed},
        {"\"text\"", "TypeError", "[]", "{}", "TypeError", "\"text\"", "\"text\""},
        {"", "DecodeError", "DecodeError", "{}", "DecodeError", "", ""},
        {"not json", "DecodeError", "DecodeError", "{}", "DecodeError", "not json", "not json"},
        {R"({"a":)", "DecodeError", "DecodeError", "{}", "DecodeError", R"({"a":)", R"({"a":)"},
        {"1e400", "DecodeError", "DecodeError", "{}", "DecodeError", "1e400", "1e400"},
        {malformed, "DecodeError", "DecodeError", "DecodeError", "DecodeError", "DecodeError", "DecodeError"},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.reply.value_or("<absent>"));
        // A new library for each row starts the free counts from zero.
        FakeLibrary fake;
        fake.setReply(kOwnedExport, c.reply);
        OwnedReplyProbe engine(fake.library());
        using namespace kessal_reply;
        // take() is called inside the step, so an error raised while taking the reply is caught
        // and named just like one raised by the form.
        EXPECT_EQ(outcome([&] { return objectReply(engine.take()).dump(); }), c.object);
        EXPECT_EQ(outcome([&] { return arrayReply(engine.take()).json().dump(); }), c.array);
        EXPECT_EQ(outcome([&] { return pollReply(engine.take()).dump(); }), c.poll);
        EXPECT_EQ(outcome([&] { return drainReply(engine.take(), 7).dump(); }), c.drain);
        EXPECT_EQ(outcome([&] { return rawReply(engine.take()); }), c.raw);
        EXPECT_EQ(outcome([&] { return ownedText(engine.take()); }), c.owned);

        // The parentheses matter: they build six elements of value 1, one for each take() above,
        // or none when the reply is absent. Braces would make a list of two numbers instead.
        const std::vector<int> expectedFrees(c.reply ? 6 : 0, 1);
        EXPECT_EQ(fake.replyFreeCounts(), expectedFrees);
        EXPECT_EQ(fake.strayFrees(), 0);
        EXPECT_EQ(fake.callsTo("KessalAIFreeString").size(), expectedFrees.size());
        EXPECT_EQ(fake.lookupCount("KessalAIFreeString"), c.reply ? 1 : 0);  // this object's one slot
    }
}

// The fallback replaces an absent reply and one of the wrong kind, but is not merged into a real
// object.
TEST(KessalReplyTest, PollReplyGivesItsOwnFallback) {
    const KessalJson fallback = {{"ok", false}};
    EXPECT_EQ(kessal_reply::pollReply(std::nullopt, fallback), fallback);
    EXPECT_EQ(kessal_reply::pollReply("[1]", fallback), fallback);
    EXPECT_EQ(kessal_reply::pollReply(R"({"ok":true})", fallback), KessalJson({{"ok", true}}));
}

// `levels` arrays, one inside the other, as a member between two others.
std::string nestedMember(std::size_t levels) {
    // With levels at 2 this gives {"x":[[]],"y":1}. The surrounding object is a level too, so the
    // document is levels + 1 deep.
    return R"({"x":)" + std::string(levels, '[') + std::string(levels, ']') + R"(,"y":1})";
}

// A deeper document would exhaust the stack when the parsed value is copied (an ordered object's members are
// copied when it grows), so it is malformed.
TEST(KessalReplyTest, JsonNestedDeeperThanTheLimitIsMalformedInEveryForm) {
    const std::size_t limit = kessal_json::kMaxDepth;
    // limit - 1 arrays plus the object reach the limit exactly, and this must still parse. Reading
    // y afterwards shows that the member behind the nest survived.
    const std::string deepest = nestedMember(limit - 1);
    EXPECT_EQ(kessal_json::parse(deepest).at("y"), 1);
    EXPECT_EQ(kessal_json::parseOrDiscarded(deepest).at("y"), 1);
    EXPECT_EQ(kessal_reply::drainReply(deepest, 7).at("y"), 1);
    const std::string deepArray = std::string(limit, '[') + std::string(limit, ']');
    EXPECT_TRUE(kessal_json::parse(deepArray).is_array());

    // The first value is one level too deep, which fixes the boundary. The second, 200,000, shows
    // that a very deep text is refused without the parser itself running out of stack.
    for (const std::size_t levels : {limit, std::size_t{200'000}}) {
        SCOPED_TRACE(levels);
        const std::string deep = nestedMember(levels);
        EXPECT_THROW(kessal_json::parse(deep), KessalJson::parse_error);
        EXPECT_TRUE(kessal_json::parseOrDiscarded(deep).is_discarded());
        EXPECT_TRUE(kessal_json::parseOrDiscarded(QByteArray::fromStdString(deep)).is_discarded());
        EXPECT_THROW(kessal_reply::objectReply(deep), KessalDecodeError);
        EXPECT_THROW(kessal_reply::drainReply(deep, 7), KessalDecodeError);
        // The poll form answers with its fallback here too, while the object and drain forms
        // raise.
        EXPECT_EQ(kessal_reply::pollReply(deep), KessalJson::object());
    }
}

TEST(KessalReplyTest, ArrayRowsRaiseForANonObjectOnlyWhenItIsRead) {
    const KessalRows rows = kessal_reply::arrayReply(R"([{"b":2},3])");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.at(0).at("b"), 2);
    EXPECT_THROW(rows.at(1), KessalTypeError);
    EXPECT_THROW(rows.at(2), std::out_of_range);

    // Stepping over a bad row is allowed; reading it is what raises. A loop can therefore reach
    // end() past the 3, as long as it does not dereference it.
    auto it = rows.begin();
    EXPECT_EQ((*it)["b"], 2);
    ++it;
    EXPECT_THROW(*it, KessalTypeError);
    ++it;
    EXPECT_EQ(it, rows.end());

    // The class itself insists on an array. That arrayReply gives an empty list for an object is
    // the work of that function, not of this constructor.
    EXPECT_THROW(KessalRows(KessalJson::object()), KessalTypeError);
}

struct Utf8Case {
    std::string bytes;
    bool valid;
};

TEST(KessalReplyTest, StrictUtf8RejectsOverlongSurrogateOutOfRangeAndTruncatedSequences) {
    // The valid and invalid entries sit on either side of each boundary, such as U+D7FF against
    // U+D800 and U+10FFFF against U+110000. The literal split before "b" is needed because a hex
    // escape swallows all hex digits that follow it, and b is one. No entry may contain a zero
    // byte, since the text is passed as a C string.
    const std::vector<Utf8Case> cases = {
        {"", true},
        {"plain ascii", true},
        {"\xC3\xA9", true},           // U+00E9
        {"\xE2\x82\xAC", true},       // U+20AC
        {"\xED\x9F\xBF", true},       // U+D7FF, just below the surrogates
        {"\xEE\x80\x80", true},       // U+E000, just above them
        {"\xEF\xBF\xBF", true},       // U+FFFF
        {"\xF0\x9F\x98\x80", true},   // U+1F600
        {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
        {"\x80", false},              // lone continuation byte
        {"\xC0\xAF", false},          // overlong "/"
        {"\xC1\xBF", false},          // overlong U+007F
        {"\xE0\x80\xAF", false},      // overlong "/"
        {"\xE0\x9F\xBF", false},      // overlong U+07FF
        {"\xF0\x8F\xBF\xBF", false},  // overlong U+FFFF
        {"\xED\xA0\x80", false},      // U+D800
        {"\xED\xBF\xBF", false},      // U+DFFF
        {"\xF4\x90\x80\x80", false},  // U+110000
        {"\xF5\x80\x80\x80", false},  // lead beyond U+10FFFF
        {"\xFF", false},
        {"ab\xC3", false},  // cut at the end
        {"\xE2\x82", false},
        {"\xF0\x9F\x98", false},
        {"a\xC3"
         "b",
         false},                              // cut before an ASCII byte
        {"\xE2\x82\xAC\xE2\x28\xA1", false},  // a bad byte after a good sequence
    };
    for (const Utf8Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        if (c.valid) {
            EXPECT_EQ(kessal_reply::decodeStrictUtf8(c.bytes.c_str()), c.bytes);
        } else {
            EXPECT_THROW(kessal_reply::decodeStrictUtf8(c.bytes.c_str()), KessalDecodeError);
        }
    }
}

struct CStringCase {
    std::string bytes;
    std::string text;
};

// Unlike decodeStrictUtf8, readCString does not raise on bad bytes: it replaces them, so a damaged
// message can still be shown.
TEST(KessalReplyTest, CStringsAreCappedAndRepairedWithReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    // The cap is 4097 bytes, so 5000 letters shrink to 4097. In the last row 4096 letters leave
    // room for C3 alone; its partner A9 is cut off, and the incomplete sequence becomes one
    // replacement character.
    const std::vector<CStringCase> cases = {
        {"", ""},
        {"engine said \xE2\x82\xAC", "engine said \xE2\x82\xAC"},
        {"a\xFF"
         "b",
         "a" + fffd + "b"},
        {"ab\xE2\x82", "ab" + fffd},           // a cut sequence is one replacement
        {"\xC0\xAF", fffd + fffd},             // an overlong form, byte by byte
        {"\xED\xA0\x80", fffd + fffd + fffd},  // a surrogate, byte by byte
        {"\xF4\x90\x80\x80!", fffd + fffd + fffd + fffd + "!"},
        {std::string(5000, 'x'), std::string(4097, 'x')},
        {std::string(4096, 'x') + "\xC3\xA9", std::string(4096, 'x') + fffd},  // the cap cuts the sequence
    };
    for (const CStringCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes.substr(0, 40)));
        EXPECT_EQ(kessal_reply::readCString(c.bytes.c_str()), c.text);
    }
    // A null pointer reads as empty text, where an owned reply would be reported as absent.
    EXPECT_EQ(kessal_reply::readCString(nullptr), "");
}

TEST(KessalReplyTest, CStringReadsNoByteBeyondTheCap) {
    // No NUL anywhere: reading a byte more than the cap would leave the allocation.
    const auto unterminated = std::make_unique<char[]>(kessal_reply::kCStringCap);
    // make_unique fills the array with zeros, and the first of them would end the string at once;
    // the fill makes the cap the only thing that can stop the read.
    std::fill_n(unterminated.get(), kessal_reply::kCStringCap, 'e');
    EXPECT_EQ(kessal_reply::readCString(unterminated.get()), std::string(kessal_reply::kCStringCap, 'e'));
}

// All three replies come from one library, so its free counts add up over the whole test.
TEST(KessalReplyTest, OwnedReplyIsAbsentForNullAndFreedOnceOtherwise) {
    FakeLibrary fake;
    OwnedReplyProbe engine(fake.library());

    fake.setReply(kOwnedExport, std::nullopt);
    EXPECT_EQ(engine.take(), std::nullopt);
    // A null reply owns nothing, so the release export must not be called at all.
    EXPECT_EQ(fake.callCount("KessalAIFreeString"), 0);

    fake.setReply(kOwnedExport, "caf\xC3\xA9");
    EXPECT_EQ(engine.take(), std::optional<std::string>("caf\xC3\xA9"));
    fake.setReply(kOwnedExport, "bad \xC3");
    EXPECT_THROW(engine.take(), KessalDecodeError);

    // One free for each of the two replies that were present. The second was released although
    // decoding it raised.
    EXPECT_EQ(fake.replyFreeCounts(), (std::vector<int>{1, 1}));
    EXPECT_EQ(fake.strayFrees(), 0);
}

}  // namespace
