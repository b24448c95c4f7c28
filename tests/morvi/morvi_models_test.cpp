/*
 * Pins how one line of text becomes an event or is dropped, and how an event is then shown. A
 * large table feeds lines to parseLine, each with a check of the resulting event or none when the
 * line must be dropped. The smaller tests go through a helper that expects the line to parse, and
 * cover the console text, type names and colours. Links and branches are also read from JSON
 * values directly, and the Latin-1 conversion is checked by itself.
 */
#include "morvi/morvi_models.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// One row of the parse table. Whether check is set is itself the expected outcome, so a row cannot
// ask for an event without giving a check.
struct LineCase {
    const char* name;
    // A std::string and not a plain pointer, because some rows hold NUL bytes and need their
    // length kept.
    std::string line;
    // Empty: the line gives no event; else checks of the event it gives.
    std::function<void(const MorviEvent&)> check;
};

// For a line that must parse when nothing else about it matters. It cannot be left empty, since an
// empty check means the line is dropped.
const auto kParses = [](const MorviEvent&) {};

// The text must be one JSON object tagged morvi1. A known key of the wrong type drops the whole
// line, and numbers are not converted: 2.0 and 7e0 are no integers. Null counts as a missing key,
// except for the tag, which is required. Unknown keys may hold any value, but it still has to be
// valid JSON, so a lone surrogate or bad UTF-8 there drops the line too.
TEST(MorviLineTest, ParsesEveryKeyByItsTypeAndDropsAnyOtherLine) {
    // Rows with a NUL byte pass an explicit length, such as 26, because a literal alone would end
    // at the NUL. Number size matters even under unknown keys: 184467440737095516160 is past
    // uint64 but fits a double and passes, while 1 followed by 400 zeros is past a double and
    // drops the line. The 100000 nested arrays would exhaust the stack of a reader that recursed
    // once per level.
    const std::vector<LineCase> cases = {
        {"empty line", "", {}},
        {"white space only", " \t\r\n ", {}},
        {"Unicode white space only", "\u00A0\u3000\u2028", {}},
        {"no tag", R"({"idx":1})", {}},
        {"null tag", R"({"v":null})", {}},
        {"numeric tag", R"({"v":1})", {}},
        {"capital tag", R"({"v":"Morvi1"})", {}},
        {"malformed JSON", R"({"v":"morvi1")", {}},
        {"array at the top", R"([{"v":"morvi1"}])", {}},
        {"number at the top", "42", {}},
        {"text at the top", R"("morvi1")", {}},
        {"literal at the top", "null", {}},
        {"real idx", R"({"v":"morvi1","idx":2.0})", {}},
        {"exponent idx", R"({"v":"morvi1","idx":7e0})", {}},
        {"text idx", R"({"v":"morvi1","idx":"2"})", {}},
        {"boolean seq", R"({"v":"morvi1","seq":true})", {}},
        {"idx past int64", R"({"v":"morvi1","idx":9223372036854775808})", {}},
        {"idx below int64", R"({"v":"morvi1","idx":-9223372036854775809})", {}},
        {"numeric layer", R"({"v":"morvi1","layer":3})", {}},
        {"numeric label", R"({"v":"morvi1","label":3})", {}},
        {"text dtype", R"({"v":"morvi1","dtype":"f32"})", {}},
        {"real dtype", R"({"v":"morvi1","dtype":1.5})", {}},
        {"null in shape", R"({"v":"morvi1","shape":[1,null]})", {}},
        {"real in shape", R"({"v":"morvi1","shape":[1,2.5]})", {}},
        {"text shape", R"({"v":"morvi1","shape":"1x64"})", {}},
        {"link as array", R"({"v":"morvi1","links":[[0,0,0,0]]})", {}},
        {"links as object", R"({"v":"morvi1","links":{"z":1}})", {}},
        {"real link coordinate", R"({"v":"morvi1","links":[{"x":1.0}]})", {}},
        {"branch as number", R"({"v":"morvi1","branches":[1]})", {}},
        {"numeric remote flag", R"({"v":"morvi1","branches":[{"remote":1}]})", {}},
        {"numeric branch type", R"({"v":"morvi1","branches":[{"type":7}]})", {}},
        {"tag alone gives every default", R"({"v":"morvi1"})",
         [](const MorviEvent& e) {
             EXPECT_EQ(e.seq(), 0);
             EXPECT_EQ(e.idx(), 0);
             // The OR is 0 only if each value is 0; a sum could hide a negative and a positive
             // that cancel out.
             EXPECT_EQ(e.z() | e.y() | e.x() | e.l() | e.connections() | e.t0Ns() | e.t1Ns(), 0);
             // The joined text is empty only if each part is.
             EXPECT_EQ(e.phase() + e.layer() + e.combine() + e.label(), "");
             EXPECT_TRUE(e.links().empty());
             EXPECT_TRUE(e.branches().empty());
         }},
        {"nulls take the defaults", R"({"v":"morvi1","idx":null,"layer":null,"links":null,"shape":null})",
         [](const MorviEvent& e) {
             // The same default as for a missing key.
             EXPECT_EQ(e.idx(), 0);
             EXPECT_EQ(e.layer(), "");
             EXPECT_TRUE(e.links().empty());
         }},
        {"integer dtype and shape are validated only", R"({"v":"morvi1","dtype":3,"shape":[1,-64],"idx":4})",
         [](const MorviEvent& e) { EXPECT_EQ(e.idx(), 4); }},
        {"empty shape", R"({"v":"morvi1","shape":[]})", kParses},
        {"empty link object", R"({"v":"morvi1","links":[{}]})",
         [](const MorviEvent& e) {
             // An ASSERT that fails leaves only this lambda, which protects the index below; the
             // table goes on with its next row.
             ASSERT_EQ(e.links().size(), 1u);
             // An empty object still counts as a link, with its coordinates at 0.
             EXPECT_EQ(e.links()[0].z() | e.links()[0].y() | e.links()[0].x() | e.links()[0].l(), 0);
         }},
        {"int64 limits", R"({"v":"morvi1","idx":9223372036854775807,"seq":-9223372036854775808})",
         [](const MorviEvent& e) {
             // Both limits are accepted, while the rows one step beyond them are dropped.
             EXPECT_EQ(e.idx(), INT64_MAX);
             EXPECT_EQ(e.seq(), INT64_MIN);
         }},
        {"unknown keys are ignored", R"({"v":"morvi1","extra":{"idx":"x"},"idx":2})",
         [](const MorviEvent& e) { EXPECT_EQ(e.idx(), 2); }},
        {"an unknown key of a key's length, first and last letter",
         R"({"v":"morvi1","ibx":"x","ldyer":1,"links":[{"zz":"x","z":1}],"idx":2})",
         [](const MorviEvent& e) {
             // ibx and ldyer match idx and layer in length, first and last letter, and their
             // values have the wrong type for those keys. A reader that compared only these
             // features would drop the line.
             EXPECT_EQ(e.idx(), 2);
             ASSERT_EQ(e.links().size(), 1u);
             EXPECT_EQ(e.links()[0].z(), 1);
         }},
        {"an unknown key longer than any key", R"({"v":"morvi1","connections_of_the_layer":"x","idx":2})",
         [](const MorviEvent& e) { EXPECT_EQ(e.idx(), 2); }},
        {"white space around the colons", "{\"v\" :\t\"morvi1\" , \"idx\"\n: 2 ,\"links\":[{\"x\" : 3}]}",
         [](const MorviEvent& e) {
             // JSON allows white space, line breaks included, on both sides of a colon, so a key
             // cannot be found by looking for its quote and colon together.
             EXPECT_EQ(e.idx(), 2);
             ASSERT_EQ(e.links().size(), 1u);
             EXPECT_EQ(e.links()[0].x(), 3);
         }},
        {"integers of 18, 19 and 20 digits",
         R"({"v":"morvi1","idx":123456789012345678,"seq":1234567890123456789,"extra":12345678901234567890})",
         [](const MorviEvent& e) {
             // Both kept numbers fit in int64, whose largest value also has 19 digits, so counting
             // digits is not enough to detect overflow. The 20-digit number is past the limit, but
             // stands under an unknown key and does no harm.
             EXPECT_EQ(e.idx(), 123456789012345678);
             EXPECT_EQ(e.seq(), 1234567890123456789);
         }},
        {"a real of 19 digits before its point", R"({"v":"morvi1","idx":1234567890123456789.5})", {}},
        {"a capital exponent", R"({"v":"morvi1","idx":7E0})", {}},
        {"carriage return is trimmed from raw", "{\"v\":\"morvi1\",\"idx\":1}\r",
         [](const MorviEvent& e) { EXPECT_EQ(e.raw(), R"({"v":"morvi1","idx":1})"); }},
        {"Unicode white space is trimmed from raw", "\u3000 {\"v\":\"morvi1\"}\u00A0\t",
         [](const MorviEvent& e) { EXPECT_EQ(e.raw(), R"({"v":"morvi1"})"); }},
        {"trailing text after the object", R"({"v":"morvi1"} x)", {}},
        {"two objects", R"({"v":"morvi1"}{"v":"morvi1"})", {}},
        {"a key given twice counts with its last value", R"({"v":"morvi1","idx":"x","idx":3})",
         [](const MorviEvent& e) { EXPECT_EQ(e.idx(), 3); }},
        {"a wrong last value of a key given twice", R"({"v":"morvi1","idx":3,"idx":"x"})", {}},
        {"a tag given twice", R"({"v":"morvi1","v":"morvi2"})", {}},
        {"a second links list replaces the first", R"({"v":"morvi1","links":[[1]],"links":[{"x":2}]})",
         [](const MorviEvent& e) {
             // The first list holds an array where an object belongs and would drop the line
             // alone. Since the last value counts, the error must go together with the value it
             // came from.
             ASSERT_EQ(e.links().size(), 1u);
             EXPECT_EQ(e.links()[0].x(), 2);
         }},
        {"nested values of unknown keys are skipped",
         R"({"v":"morvi1","extra":[{"idx":"x"},[1,{"a":null}]],"idx":2,"links":[{"x":1,"more":{"x":"q"}}]})",
         [](const MorviEvent& e) {
             // The idx inside extra is text and belongs to another object, so it must not be taken
             // for the event's own.
             EXPECT_EQ(e.idx(), 2);
             ASSERT_EQ(e.links().size(), 1u);
             // The same one level down: the x inside more is not the link's x.
             EXPECT_EQ(e.links()[0].x(), 1);
         }},
        // JSON as the library reads it, where a reader of its own could differ.
        {"a byte order mark before the object", "\xEF\xBB\xBF{\"v\":\"morvi1\",\"idx\":3}",
         [](const MorviEvent& e) { EXPECT_EQ(e.idx(), 3); }},
        {"a broken byte order mark", "\xEF\xBB{\"v\":\"morvi1\"}", {}},
        {"a NUL byte after the object ends the text", std::string("{\"v\":\"morvi1\",\"idx\":3} \0 x", 26),
         [](const MorviEvent& e) { EXPECT_EQ(e.idx(), 3); }},
        {"a NUL byte inside the object", std::string("{\"v\":\"morvi1\",\0\"idx\":3}", 23), {}},
        {"bytes that are not UTF-8 after a NUL that ends the text", std::string("{\"v\":\"morvi1\"}\0\xFF", 16), {}},
        {"escaped keys and tag", R"({"\u0076":"morvi\u0031","\u0069dx":5,"l\u0061yer":"D\u00e9nse\n\"\/"})",
         [](const MorviEvent& e) {
             EXPECT_EQ(e.idx(), 5);
             // The escaped slash comes out as a plain slash, and \n as a real line break.
             EXPECT_EQ(e.layer(), "D\u00e9nse\n\"/");
         }},
        {"a surrogate pair", R"({"v":"morvi1","label":"\ud83d\ude00"})",
         [](const MorviEvent& e) { EXPECT_EQ(e.label(), "\U0001F600"); }},
        {"a lone high surrogate", R"({"v":"morvi1","label":"\ud83d x"})", {}},
        {"a lone low surrogate in an unknown key", R"({"v":"morvi1","extra":"\ude00"})", {}},
        {"bytes that are not UTF-8 in an unknown key", "{\"v\":\"morvi1\",\"extra\":\"\xC0\xAF\"}", {}},
        {"a control character in a text", "{\"v\":\"morvi1\",\"layer\":\"a\tb\"}", {}},
        {"a leading zero", R"({"v":"morvi1","idx":01})", {}},
        {"a real beyond a double in an unknown key", R"({"v":"morvi1","extra":1e400})", {}},
        {"a real that underflows in an unknown key", R"({"v":"morvi1","extra":-1e-400,"idx":2})",
         [](const MorviEvent& e) { EXPECT_EQ(e.idx(), 2); }},
        {"an integer beyond uint64 in an unknown key", R"({"v":"morvi1","extra":184467440737095516160,"idx":2})",
         [](const MorviEvent& e) { EXPECT_EQ(e.idx(), 2); }},
        {"an integer of 400 digits in an unknown key", R"({"v":"morvi1","extra":1)" + std::string(400, '0') + "}", {}},
        {"deeply nested arrays in an unknown key",
         R"({"v":"morvi1","extra":)" + std::string(100000, '[') + std::string(100000, ']') + R"(,"idx":2})",
         [](const MorviEvent& e) { EXPECT_EQ(e.idx(), 2); }},
        {"an object where an integer belongs", R"({"v":"morvi1","idx":{"a":1}})", {}},
        {"an array where a text belongs", R"({"v":"morvi1","layer":["Dense"]})", {}},
        {"a branch key given twice", R"({"v":"morvi1","branches":[{"remote":1,"remote":true}]})",
         [](const MorviEvent& e) {
             ASSERT_EQ(e.branches().size(), 1u);
             // The last value counts inside a branch as well: the 1 would be wrong for remote, but
             // true replaces it.
             EXPECT_TRUE(e.branches()[0].remote());
         }},
        {"every key is kept in its field",
         R"({"v":"morvi1","seq":9,"phase":"fwd","idx":4,"z":-1,"y":2,"x":3,"l":5,"layer":"Parallel",)"
         R"("connections":96,"t0_ns":100,"t1_ns":200,"links":[{"z":1,"y":2,"x":3,"l":4},{"x":7}],)"
         R"("branches":[{"type":"Dense","slot":0},{"type":"MultiHeadAttention","slot":1,"remote":true,)"
         R"("tz":1,"ty":2,"tx":3,"tl":4}],"combine":"add","label":"run é"})",
         [](const MorviEvent& e) {
             // The numbers differ from field to field, so a value stored in the wrong field shows
             // up here.
             EXPECT_EQ(e.seq(), 9);
             EXPECT_EQ(e.phase(), "fwd");
             EXPECT_EQ(e.idx(), 4);
             EXPECT_EQ(e.z(), -1);
             EXPECT_EQ(e.y(), 2);
             EXPECT_EQ(e.x(), 3);
             EXPECT_EQ(e.l(), 5);
             EXPECT_EQ(e.layer(), "Parallel");
             EXPECT_EQ(e.connections(), 96);
             EXPECT_EQ(e.t0Ns(), 100);
             EXPECT_EQ(e.t1Ns(), 200);
             ASSERT_EQ(e.links().size(), 2u);
             EXPECT_EQ(e.links()[0].l(), 4);
             // The second link gives only x and is still kept as a link of its own.
             EXPECT_EQ(e.links()[1].x(), 7);
             ASSERT_EQ(e.branches().size(), 2u);
             EXPECT_EQ(e.branches()[0].type(), "Dense");
             // A missing remote flag reads as false.
             EXPECT_FALSE(e.branches()[0].remote());
             const MorviBranch& remote = e.branches()[1];
             EXPECT_EQ(remote.slot(), 1);
             EXPECT_TRUE(remote.remote());
             // Puts the four target coordinates in one number, 1, 2, 3 and 4 giving 1234, so a
             // swapped pair changes the result.
             EXPECT_EQ(remote.tz() * 1000 + remote.ty() * 100 + remote.tx() * 10 + remote.tl(), 1234);
             EXPECT_EQ(e.combine(), "add");
             EXPECT_EQ(e.label(), "run é");
         }},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto event = MorviEvent::parseLine(c.line);
        // A mismatch ends the whole test, so rows after it do not run. Past this line, an event
        // means that check is set and can be called.
        ASSERT_EQ(event.has_value(), static_cast<bool>(c.check));
        if (event) {
            c.check(*event);
        }
    }
}

// For lines that must give an event. The failure message carries the line, and EXPECT is used
// because ASSERT cannot stand in a function that returns a value. Pass only lines that parse,
// since the result is taken from the optional.
MorviEvent parsed(const std::string& line) {
    auto event = MorviEvent::parseLine(line);
    EXPECT_TRUE(event.has_value()) << line;
    return *event;
}

// The phase is padded to three characters, not bytes: ab gets one space and é, two bytes in UTF-8,
// gets two, before the space that separates it from the layer. Longer phases are not cut. The
// brackets appear only with branches, and the combine value only when there is one. A sweep line
// shows its label, or its layer if the label is missing, or nothing between the two spaces.
TEST(MorviLineTest, ConsoleLineAndCellLabel) {
    const struct {
        std::string line;
        std::string summary;
    } cases[] = {
        {R"({"v":"morvi1","idx":4,"phase":"ab","layer":"Parallel","x":1,"l":2,"connections":96,"combine":"add",)"
         R"("branches":[{"type":"Dense"},{"type":"MultiHeadAttention","remote":true}]})",
         "#4 ab  Parallel [Dense+remote→ · add] @ z0·y0·x1·L2 conn=96"},
        {R"({"v":"morvi1","idx":-3,"phase":"forward","layer":"Dense","z":-1,"y":-2,"x":-3,"l":-4})",
         "#-3 forward Dense @ z-1·y-2·x-3·L-4 conn=0"},
        {R"({"v":"morvi1","idx":1,"phase":"é","layer":"LSTM","branches":[{"type":"ConvTransposed2D"}]})",
         "#1 é   LSTM [ConvT2D] @ z0·y0·x0·L0 conn=0"},
        {R"({"v":"morvi1","phase":"SWEEP","layer":"Dense"})", "#0 SWEEP Dense @ z0·y0·x0·L0 conn=0"},
        {R"({"v":"morvi1","phase":"sweep","layer":"Dense","label":"run A"})", "=== SWEEP: run A ==="},
        {R"({"v":"morvi1","phase":"sweep","layer":"Dense"})", "=== SWEEP: Dense ==="},
        {R"({"v":"morvi1","phase":"sweep"})", "=== SWEEP:  ==="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(parsed(c.line).logSummary(), c.summary);
    }
    // The order is z, y, x, then l, written as a capital L; idx is not part of it.
    EXPECT_EQ(parsed(R"({"v":"morvi1","y":1,"x":2,"l":3})").coordLabel(), "z0·y1·x2·L3");
    EXPECT_TRUE(parsed(R"({"v":"morvi1","phase":"sweep"})").isSweep());
    // Only the exact lower-case word marks a sweep, which is why the SWEEP row above prints as an
    // ordinary layer.
    EXPECT_FALSE(parsed(R"({"v":"morvi1","phase":"Sweep"})").isSweep());
}

// Colour and short name are looked up apart: the ConvTransposed types have short names but share
// the colour of unknown types. Names match by case, so dense is unknown, and an unknown type keeps
// its name as it is.
TEST(MorviLineTest, TypeColoursShortNamesAndBranchNames) {
    const struct {
        const char* type;
        std::uint32_t color;
        const char* shortName;
    } cases[] = {
        {"Dense", 0xFF3D8CFF, "Dense"},
        {"MultiHeadAttention", 0xFF47E0FF, "MHA"},
        {"SwiGLU", 0xFF2EFF8A, "SwiGLU"},
        {"RNN", 0xFF7A3DFF, "RNN"},
        {"LSTM", 0xFF9B59FF, "LSTM"},
        {"Parallel", 0xFFF0B84D, "Parallel"},
        {"Sequential", 0xFFA855F7, "Sequential"},
        {"ConvTransposed1D", 0xFF758090, "ConvT1D"},
        {"ConvTransposed2D", 0xFF758090, "ConvT2D"},
        {"ConvTransposed3D", 0xFF758090, "ConvT3D"},
        {"dense", 0xFF758090, "dense"},
        {"", 0xFF758090, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(morviLayerTypeColor(c.type), c.color);
        EXPECT_EQ(morviShortTypeName(c.type), c.shortName);
    }
    const MorviEvent event = parsed(
        R"({"v":"morvi1","branches":[{"type":"MultiHeadAttention"},{"type":"MultiHeadAttention","remote":true}]})");
    EXPECT_EQ(morviBranchName(event.branches()[0]), "MHA");
    // Being remote takes precedence over the type: the same MultiHeadAttention is MHA above and
    // regional here.
    EXPECT_EQ(morviBranchName(event.branches()[1]), "regional");
}

// fromJson takes a JSON value that is already parsed, and follows the rules of a whole line: wrong
// types give nothing, unknown keys are ignored.
TEST(MorviLineTest, LinkAndBranchObjectsReadOnTheirOwn) {
    const auto json = [](const char* text) { return nlohmann::json::parse(text); };
    const auto link = MorviLinkCoord::fromJson(json(R"({"z":1,"y":-2,"x":null,"l":4,"other":"x"})"));
    ASSERT_TRUE(link.has_value());
    // The null x counts as 0, so the sum is 1000 - 200 + 0 + 4 = 804.
    EXPECT_EQ(link->z() * 1000 + link->y() * 100 + link->x() * 10 + link->l(), 804);
    // The JSON value is a temporary that ends with this statement, so the text read from the
    // branch below must not refer into it.
    const auto branch = MorviBranch::fromJson(json(R"({"type":"LSTM","slot":3,"remote":true,"tz":2})"));
    ASSERT_TRUE(branch.has_value());
    EXPECT_EQ(branch->type(), "LSTM");
    EXPECT_EQ(branch->slot(), 3);
    EXPECT_TRUE(branch->remote());
    EXPECT_EQ(branch->tz(), 2);
    // The last value is one past INT64_MAX. The JSON library can still hold it as an unsigned
    // integer, so being an integer is not enough and its range has to be checked.
    for (const char* wrong : {R"([1])", R"({"z":1.5})", R"({"l":"0"})", R"({"x":9223372036854775808})"}) {
        SCOPED_TRACE(wrong);
        EXPECT_FALSE(MorviLinkCoord::fromJson(json(wrong)).has_value());
    }
    // Numbers and booleans are not exchanged in either direction: remote refuses 1, and slot
    // refuses true.
    for (const char* wrong : {R"("Dense")", R"({"remote":1})", R"({"type":null,"slot":true})", R"({"tl":[]})"}) {
        SCOPED_TRACE(wrong);
        EXPECT_FALSE(MorviBranch::fromJson(json(wrong)).has_value());
    }
}

// Latin-1 bytes are code points, so a byte from 0x80 up takes two bytes in UTF-8: 0xE9 becomes
// 0xC3 0xA9. The byte 0x80 stays U+0080 and is not read as a Windows code page would read it.
TEST(MorviLineTest, Latin1BytesBecomeUtf8) {
    EXPECT_EQ(morviLatin1ToUtf8("a\xE9\xFF\x80z"), "a\u00E9\u00FF\u0080z");
    // Bytes below 0x80 pass unchanged, and a NUL does not end the text; the explicit length of 2
    // keeps it in both strings.
    EXPECT_EQ(morviLatin1ToUtf8(std::string("\0\x7F", 2)), std::string("\0\x7F", 2));
}

}  // namespace
