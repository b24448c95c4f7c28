// The chat and thread files read for their list rows, against the JSON library's whole parse of the same bytes;
// and the bytes as the engine's rows.jsonl, split into lines.
#include <cstddef>
#include <cstdint>
#include <string>

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include "chat/chat_file_scan.h"
#include "chat/utf8_lines.h"
#include "fuzz_check.h"

namespace {

using chat_file_scan::Kind;
using zz_fuzz::Json;

// Translates the parser's type into the scan's Kind, so that both readings can be compared. Signed
// and unsigned integers share one kind, while a number parsed as floating point is Real.
Kind kindOf(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return Kind::Null;
        case Json::value_t::boolean:
            return Kind::Boolean;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return Kind::Integer;
        case Json::value_t::number_float:
            return Kind::Real;
        case Json::value_t::string:
            return Kind::String;
        case Json::value_t::array:
            return Kind::Array;
        case Json::value_t::object:
            return Kind::Object;
        default:
            return Kind::Absent;
    }
}

// The member as the scan keeps it equals the parsed one.
void checkMember(const chat_file_scan::Member& member, const Json& object, const char* key) {
    // A missing key must read as Absent, but a key holding null as Null. Text and booleans are
    // also compared by value; numbers, arrays and objects by kind alone.
    const auto it = object.find(key);
    if (it == object.end()) {
        ZZ_FUZZ_CHECK(member.kind == Kind::Absent);
        return;
    }
    ZZ_FUZZ_CHECK(member.kind == kindOf(*it));
    if (it->is_string()) {
        ZZ_FUZZ_CHECK(member.text == QString::fromStdString(it->get<std::string>()));
    }
    if (it->is_boolean()) {
        ZZ_FUZZ_CHECK(member.boolean == it->get<bool>());
    }
}

// The scan's members come in the order of the keys passed here, so the indexes below must follow
// that list.
void checkScan(const QByteArray& bytes, const Json& parsed) {
    const chat_file_scan::Scan scan = chat_file_scan::scan(bytes, {"repo_id", "title", "buddy_thread"});
    // Broken JSON and valid JSON of another type, such as a bare array, must both give false.
    ZZ_FUZZ_CHECK(scan.object == (!parsed.is_discarded() && parsed.is_object()));
    if (!scan.object) {
        return;
    }
    checkMember(scan.members[0], parsed, "repo_id");
    checkMember(scan.members[1], parsed, "title");
    checkMember(scan.members[2], parsed, "buddy_thread");
    const auto turns = parsed.find("turns");
    ZZ_FUZZ_CHECK(scan.turns == (turns == parsed.end() ? Kind::Absent : kindOf(*turns)));
    if (scan.turns != Kind::Array) {
        return;
    }
    ZZ_FUZZ_CHECK(scan.turnCount == static_cast<int>(turns->size()));
    if (turns->empty()) {
        return;
    }
    // back() needs a non-empty array, hence the return above for zero turns.
    ZZ_FUZZ_CHECK(scan.lastTurn == kindOf(turns->back()));
    if (turns->back().is_object()) {
        checkMember(scan.lastAssistant, turns->back(), "assistant");
        checkMember(scan.lastUser, turns->back(), "user");
    }
}

// The lines are the bytes split at every break, whole exactly when the bytes are UTF-8 as the JSON library
// checks it.
void checkLines(const QByteArray& bytes) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QByteArray joined;
    // Each line gets a newline back, even a last one that had none in the input; the expected text
    // is padded to match.
    const bool whole = utf8_lines::forEachLine(buffer, [&joined](const QByteArray& line) { joined += line + '\n'; });
    ZZ_FUZZ_CHECK(whole == utf8_lines::isUtf8(bytes));
    if (whole) {
        QByteArray expected = bytes;
        // The pair has to go first: replacing '\r' alone would turn "a\r\nb" into "a\n\nb", one
        // empty line too many.
        expected.replace("\r\n", "\n").replace('\r', '\n');
        if (!expected.isEmpty() && !expected.endsWith('\n')) {
            expected += '\n';
        }
        ZZ_FUZZ_CHECK(joined == expected);
    }
    QByteArray text = bytes;
    // Control bytes, quotes and backslashes would break or end the JSON string built below. With
    // them gone, only bad UTF-8 can make that parse fail. The cast matters where char is signed:
    // bytes from 0x80 up would be negative, count as below 0x20 and be removed.
    text.removeIf([](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\'; });
    const Json quoted = kessal_json::parseOrDiscarded("\"" + text + "\"");
    ZZ_FUZZ_CHECK(utf8_lines::isUtf8(text) == !quoted.is_discarded());
}

}  // namespace

// Input that isn't JSON still goes through both checks, as the scan has to reject it just as the
// parser does.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    checkScan(bytes, zz_fuzz::parse(data, size));
    checkLines(bytes);
    return 0;
}
