/*
 * Holds the scan of a chat file to what the JSON library makes of the same bytes. The first test
 * runs a table of byte strings through both and expects the scan to accept just those the library
 * reads as an object; the third does the same for the kinds of values. Since the tables are
 * checked against the library too, a wrong row shows up as a fault of the table. The second test
 * covers which member wins and what is kept of the last turn.
 */
#include "chat/chat_file_scan.h"

#include <gtest/gtest.h>

#include "base/kessal_json.h"
#include "base/kessal_json_limits.h"

namespace chat_file_scan_test {

using chat_file_scan::Kind;

// The order of the keys fixes the indexes used below: members[0] is repo_id and members[1] is
// title.
chat_file_scan::Scan scanned(const QByteArray& bytes) {
    return chat_file_scan::scan(bytes, {"repo_id", "title"});
}

// A failed parse gives a discarded value instead of an exception, and the object check then turns
// away well-formed documents such as [] or "x".
bool libraryReadsAnObject(const QByteArray& bytes) {
    const KessalJson parsed = kessal_json::parseOrDiscarded(bytes);
    return !parsed.is_discarded() && parsed.is_object();
}

TEST(ChatFileScan, AcceptsExactlyTheObjectsTheJsonLibraryReads) {
    // The object itself is one level, so nested(n) is n + 1 deep: nested(kMaxDepth - 1) just
    // reaches the limit and nested(kMaxDepth) passes it by one.
    const auto nested = [](std::size_t levels) {
        return "{\"a\":" + QByteArray(qsizetype(levels), '[') + QByteArray(qsizetype(levels), ']') + "}";
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        bool object;
    };
    // Rows with a NUL give their length, because a QByteArray made from a bare literal would end
    // at the first NUL. A NUL after the object ends the text, while one before or inside it spoils
    // the document. Numbers are judged by the range of a double: 300 nines fit below about
    // 1.8e308, 400 nines and 1e400 do not, and 1e-400 is accepted although it is too small to be
    // held.
    const Case cases[] = {
        {"empty object", "{}", true},
        {"white space around", " \t\r\n{ \"a\" : [ 1 , {} ] }\n ", true},
        {"byte order mark", "\xEF\xBB\xBF{}", true},
        {"cut byte order mark", "\xEF\xBB{}", false},
        {"array", "[]", false},
        {"string", "\"x\"", false},
        {"nothing", "", false},
        {"white space only", "  ", false},
        {"unclosed", "{\"a\":[1,2}", false},
        {"trailing text", "{}x", false},
        {"two objects", "{}{}", false},
        {"NUL ending the text", QByteArray("{} \0garbage", 11), true},
        {"NUL before the object", QByteArray("\0{}", 3), false},
        {"NUL inside the object", QByteArray("{\"a\":1\0}", 8), false},
        {"trailing comma", "{\"a\":1,}", false},
        {"trailing comma in array", "{\"a\":[1,]}", false},
        {"lone comma", "{,}", false},
        {"missing colon", "{\"a\" 1}", false},
        {"single quotes", "{'a':1}", false},
        {"comment", "{\"a\":1/* c */}", false},
        {"leading zero", "{\"a\":01}", false},
        {"minus alone", "{\"a\":-}", false},
        {"point without digits", "{\"a\":1.}", false},
        {"point first", "{\"a\":.5}", false},
        {"exponent without digits", "{\"a\":1e}", false},
        {"plus sign", "{\"a\":+1}", false},
        {"real overflow", "{\"a\":1e400}", false},
        {"real underflow", "{\"a\":1e-400}", true},
        {"integer of 400 digits", "{\"a\":" + QByteArray(400, '9') + "}", false},
        {"integer of 300 digits", "{\"a\":" + QByteArray(300, '9') + "}", true},
        {"negative zero", "{\"a\":-0.0e+0}", true},
        {"cut literal", "{\"a\":tru}", false},
        {"literal in capitals", "{\"a\":True}", false},
        {"escapes", R"({"a":"\"\\\/\b\f\n\r\t\u00e9\u0000"})", true},
        {"surrogate pair", R"({"a":"\uD83D\uDE00"})", true},
        {"high surrogate alone", R"({"a":"\uD83D"})", false},
        {"high surrogate before text", R"({"a":"\uD83Dx"})", false},
        {"low surrogate alone", R"({"a":"\uDE00"})", false},
        {"unknown escape", R"({"a":"\x"})", false},
        {"bad hex digit", R"({"a":"\u12G4"})", false},
        {"raw tab in a string", "{\"a\":\"\t\"}", false},
        {"raw NUL in a string", QByteArray("{\"a\":\"\0\"}", 8), false},
        {"raw DEL in a string", "{\"a\":\"\x7F\"}", true},
        {"UTF-8 text", "{\"a\":\"\xC3\xA9\xF0\x9F\x98\x80\"}", true},
        {"cut UTF-8", "{\"a\":\"\xC3\"}", false},
        {"overlong UTF-8", "{\"a\":\"\xC0\xAF\"}", false},
        {"encoded surrogate", "{\"a\":\"\xED\xA0\x80\"}", false},
        {"UTF-8 outside a string", "{\"a\":1}\xC3\xA9", false},
        {"nesting as deep as a parse accepts", nested(kessal_json::kMaxDepth - 1), true},
        {"nesting one level deeper", nested(kessal_json::kMaxDepth), false},
        {"very deep nesting", nested(100000), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scanned(c.bytes).object, c.object);
        EXPECT_EQ(libraryReadsAnObject(c.bytes), c.object) << "the table itself";
    }
}

TEST(ChatFileScan, KeepsTheAskedMembersAndTheLastTurnAsTheParsedDocumentHoldsThem) {
    const chat_file_scan::Scan full = scanned(
        R"({"repo_id":"org\/m\u00e9","title":null,"turns":[{"user":"Q"},{"assistant":" A ","user":"U","n":[1]}]})");
    ASSERT_TRUE(full.object);
    EXPECT_EQ(full.members[0].kind, Kind::String);
    EXPECT_EQ(full.members[0].text, QString::fromUtf8("org/m\xC3\xA9"));
    EXPECT_EQ(full.members[1].kind, Kind::Null);
    EXPECT_EQ(full.turns, Kind::Array);
    EXPECT_EQ(full.turnCount, 2);
    EXPECT_EQ(full.lastTurn, Kind::Object);
    EXPECT_EQ(full.lastAssistant.text, " A ");
    EXPECT_EQ(full.lastUser.text, "U");

    const chat_file_scan::Scan repeated =
        scanned(R"({"repo_id":1,"repo\u005fid":"r","turns":[1,2],"turns":[{"assistant":"x","assistant":"y"}]})");
    EXPECT_EQ(repeated.members[0].text, "r") << "the last of a repeated key, escapes decoded";
    EXPECT_EQ(repeated.turnCount, 1);
    EXPECT_EQ(repeated.lastAssistant.text, "y");

    // Keys count at their own level alone: the repo_id and the three turns inside x, and the
    // assistant inside m, must not be picked up. The last turn is an array, so the user in the
    // object within it is no text of the turn.
    const chat_file_scan::Scan nested =
        scanned(R"({"x":{"repo_id":"no","turns":[1,2,3]},"turns":[{"m":{"assistant":"no"}},[{"user":"no"}]]})");
    EXPECT_EQ(nested.members[0].kind, Kind::Absent);
    EXPECT_EQ(nested.turnCount, 2);
    EXPECT_EQ(nested.lastTurn, Kind::Array);
    EXPECT_EQ(nested.lastUser.kind, Kind::Absent);

    // The empty last turn must wipe what the turn before it left behind.
    const chat_file_scan::Scan reset = scanned(R"({"turns":[{"assistant":"old","user":"old"},{}]})");
    EXPECT_EQ(reset.lastAssistant.kind, Kind::Absent) << "only the last turn's texts";
    EXPECT_EQ(reset.lastUser.kind, Kind::Absent);

    EXPECT_EQ(scanned(R"({"turns":{"a":1}})").turns, Kind::Object);
    EXPECT_EQ(scanned(R"({"turns":[{},"x"]})").lastTurn, Kind::String);
}

TEST(ChatFileScan, TellsTheKindsOfValuesAsTheJsonLibraryDoes) {
    struct Case {
        const char* value;
        Kind kind;
    };
    // The long integers sit on both sides of the 64-bit limits: 2^64 - 1 and -2^63 are still
    // integers, and one step further out the value becomes a real. A point or an exponent makes a
    // real even when the value is whole, as in 1.0 and 1e2.
    const Case cases[] = {
        {"true", Kind::Boolean},
        {"false", Kind::Boolean},
        {"null", Kind::Null},
        {"12", Kind::Integer},
        {"-0", Kind::Integer},
        {"1.0", Kind::Real},
        {"1e2", Kind::Real},
        {"18446744073709551615", Kind::Integer},
        {"18446744073709551616", Kind::Real},
        {"-9223372036854775808", Kind::Integer},
        {"-9223372036854775809", Kind::Real},
        {"\"s\"", Kind::String},
        {"[]", Kind::Array},
        {"{}", Kind::Object},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const QByteArray bytes = QByteArray("{\"title\":") + c.value + "}";
        EXPECT_EQ(scanned(bytes).members[1].kind, c.kind);
        const KessalJson parsed = kessal_json::parse(bytes.toStdString()).at("title");
        EXPECT_EQ(parsed.is_number_integer(), c.kind == Kind::Integer) << "the table itself";
        EXPECT_EQ(parsed.is_number_float(), c.kind == Kind::Real) << "the table itself";
    }
    // The kind is the same for both, so the value has to come from the boolean field.
    EXPECT_TRUE(scanned("{\"title\":true}").members[1].boolean);
    EXPECT_FALSE(scanned("{\"title\":false}").members[1].boolean);
}

}  // namespace chat_file_scan_test
