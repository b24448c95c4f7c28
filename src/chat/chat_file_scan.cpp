/*
 * Checks a chat file as JSON in one forward pass and picks out only what a listing row needs: the
 * asked-for top-level members, the number of turns and the texts of the last turn. An explicit
 * stack of frames stands in for recursion: run() calls step() until the stack is empty, and step()
 * handles one member or element, or a container's end. value() reads a scalar whole but merely
 * opens a container, whose content the following steps then read. The role of each frame decides
 * which keys are decoded and where values are stored; the rest is checked and skipped. Any failure
 * ends the scan with a fresh, empty result.
 */
#include "chat/chat_file_scan.h"

#include <cstdint>
#include <string>

#include "base/json_text_units.h"
#include "base/kessal_json.h"
#include "base/kessal_json_limits.h"
#include "chat/chat_turn.h"

// Checked here rather than through the JSON library's SAX parser, which copies every string it reads into two
// buffers: with it, the chat listing of bench/chat_storage_bench.cpp (1,000 chats) takes about four times as
// long, past the 0.3 s a listing may take.
namespace {

using chat_file_scan::Kind;
using chat_file_scan::Member;
using chat_file_scan::Scan;

// What a container's members or elements are to the row.
enum class Role { Other, Top, Turns, Turn };

// `first` stays true until a member or element has begun, which is how step() tells an empty
// container from one where a comma or an end must follow.
struct Frame {
    bool object;
    Role role;
    bool first = true;
};

// One pass over one text: m_p only moves forward, so a scanner is used for a single run(). Before
// each dereference m_p must be compared with m_end, as the text is not assumed to end in a NUL.
class Scanner {
public:
    // Neither the bytes nor the keys are copied, so both must outlive the scanner.
    Scanner(const QByteArray& bytes, std::initializer_list<std::string_view> keys)
        : m_p(reinterpret_cast<const unsigned char*>(bytes.constData())), m_end(m_p + bytes.size()), m_keys(keys) {}

    Scan run() {
        Scan scan;
        scan.members.resize(m_keys.size());
        // Steps over a UTF-8 byte order mark.
        if (m_end - m_p >= 3 && m_p[0] == 0xEF && m_p[1] == 0xBB && m_p[2] == 0xBF) {
            m_p += 3;
        }
        skipSpace();
        if (m_p == m_end || *m_p != '{') {
            return {};
        }
        ++m_p;
        m_stack.push_back({true, Role::Top});
        while (!m_stack.empty()) {
            if (!step(scan)) {
                return {};
            }
        }
        // The JSON library reads a NUL byte where a token may begin as the end of the text.
        skipSpace();
        if (m_p != m_end && *m_p != '\0') {
            return {};
        }
        // Reached only once the whole text has passed, so the caller never sees what was gathered
        // from a text refused halfway.
        scan.object = true;
        return scan;
    }

private:
    // One member or element of the innermost container, or its end.
    bool step(Scan& scan) {
        // This reference is good only until value() is called: opening a container pushes onto
        // m_stack, which may move the frames. Hence `first` is set and `role` copied beforehand.
        Frame& frame = m_stack.back();
        skipSpace();
        if (m_p == m_end) {
            return false;
        }
        const unsigned char close = frame.object ? '}' : ']';
        // An end without a comma is accepted here only for an empty container. After a comma, as
        // in [1,], the bracket is taken for a value and refused.
        if (*m_p == close && frame.first) {
            ++m_p;
            m_stack.pop_back();
            return true;
        }
        if (!frame.first) {
            if (*m_p == close) {
                ++m_p;
                m_stack.pop_back();
                return true;
            }
            if (*m_p != ',') {
                return false;
            }
            ++m_p;
            skipSpace();
        }
        frame.first = false;
        const Role role = frame.role;
        if (!frame.object) {
            if (role != Role::Turns) {
                return value(nullptr, Role::Other);
            }
            // The texts are cleared at each element, so those left at the end belong to the last
            // turn alone. An element that is not an object counts too: [{...}, 5] gives two turns,
            // an Integer as the last kind and no texts.
            ++scan.turnCount;
            scan.lastAssistant = {};
            scan.lastUser = {};
            Member element;
            if (!value(&element, Role::Turn)) {
                return false;
            }
            scan.lastTurn = element.kind;
            return true;
        }
        std::string key;
        // Keys in containers of no interest are checked but not decoded; `key` then stays empty,
        // and slotFor() gives null for that role.
        if (m_p == m_end || *m_p != '"' || !string(role == Role::Other ? nullptr : &key)) {
            return false;
        }
        skipSpace();
        if (m_p == m_end || *m_p != ':') {
            return false;
        }
        ++m_p;
        skipSpace();
        if (role == Role::Top && key == "turns") {
            // Starts over for a repeated "turns" key, so the last one wins: two turns followed by
            // a second, empty "turns" leave a count of 0.
            scan.turnCount = 0;
            scan.lastTurn = Kind::Absent;
            scan.lastAssistant = {};
            scan.lastUser = {};
            Member turns;
            if (!value(&turns, Role::Turns)) {
                return false;
            }
            // The kind is known as soon as the array is opened; its elements are counted by later
            // steps.
            scan.turns = turns.kind;
            return true;
        }
        return value(slotFor(scan, role, key), Role::Other);
    }

    // Where the value of `key` is to be stored, or null when it is only to be checked. The slot's
    // index in members is the key's index in m_keys, and a repeated key in the file overwrites the
    // earlier value.
    Member* slotFor(Scan& scan, Role role, const std::string& key) {
        if (role == Role::Top) {
            for (std::size_t i = 0; i < m_keys.size(); ++i) {
                if (key == m_keys.begin()[i]) {
                    return &scan.members[i];
                }
            }
        } else if (role == Role::Turn) {
            if (key == ChatTurn::kAssistantKey) {
                return &scan.lastAssistant;
            }
            if (key == ChatTurn::kUserKey) {
                return &scan.lastUser;
            }
        }
        return nullptr;
    }

    // A value; a container is opened with `containerRole` for its content and scanned by the following steps.
    bool value(Member* slot, Role containerRole) {
        Member scanned;
        if (m_p == m_end) {
            return false;
        }
        switch (*m_p) {
            case '{':
            case '[': {
                // As deep as the JSON library parses, so that a listed file is one that opens.
                if (m_stack.size() >= kessal_json::kMaxDepth) {
                    return false;
                }
                const bool object = *m_p == '{';
                ++m_p;
                scanned.kind = object ? Kind::Object : Kind::Array;
                // The role is given only to the expected shape. If "turns" is an object, or a turn
                // is an array, its content is still checked but nothing in it is counted or
                // stored.
                const bool wanted =
                    (containerRole == Role::Turns && !object) || (containerRole == Role::Turn && object);
                m_stack.push_back({object, wanted ? containerRole : Role::Other});
                break;
            }
            case '"': {
                std::string text;
                // Text is decoded only when there is a slot to put it in; otherwise the string is
                // just checked.
                if (!string(slot != nullptr ? &text : nullptr)) {
                    return false;
                }
                scanned.kind = Kind::String;
                if (slot != nullptr) {
                    scanned.text = QString::fromStdString(text);
                }
                break;
            }
            case 't':
            case 'f':
            case 'n':
                if (!literal(scanned)) {
                    return false;
                }
                break;
            default:
                if (!number(scanned.kind)) {
                    return false;
                }
        }
        if (slot != nullptr) {
            *slot = std::move(scanned);
        }
        return true;
    }

    // Advances only on a full match. Letters left over, as in "trueish", are refused by the next
    // step, which wants a comma or an end.
    bool literal(Member& scanned) {
        const auto matches = [this](std::string_view word) {
            if (static_cast<std::size_t>(m_end - m_p) < word.size() ||
                std::string_view(reinterpret_cast<const char*>(m_p), word.size()) != word) {
                return false;
            }
            m_p += word.size();
            return true;
        };
        if (matches("true")) {
            scanned.kind = Kind::Boolean;
            scanned.boolean = true;
            return true;
        }
        if (matches("false")) {
            scanned.kind = Kind::Boolean;
            return true;
        }
        if (matches("null")) {
            scanned.kind = Kind::Null;
            return true;
        }
        return false;
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)? ; an integer beyond the 64-bit ranges is a real, as the JSON
    // library reads it, and a real that overflows a double is refused as it refuses it.
    bool number(Kind& kind) {
        const unsigned char* start = m_p;
        const bool negative = m_p < m_end && *m_p == '-';
        if (negative) {
            ++m_p;
        }
        const unsigned char* digits = m_p;
        if (m_p == m_end || *m_p < '0' || *m_p > '9') {
            return false;
        }
        // A leading zero stands alone: for 01 the scan stops after the 0, and the 1 is refused
        // where a comma or an end must follow.
        if (*m_p == '0') {
            ++m_p;
        } else {
            skipDigits();
        }
        const std::ptrdiff_t integerDigits = m_p - digits;
        bool real = false;
        bool exponent = false;
        if (m_p < m_end && *m_p == '.') {
            ++m_p;
            if (skipDigits() == 0) {
                return false;
            }
            real = true;
        }
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p < m_end && (*m_p == '+' || *m_p == '-')) {
                ++m_p;
            }
            if (skipDigits() == 0) {
                return false;
            }
            real = true;
            exponent = true;
        }
        if (!real && fitsInteger(digits, m_p, negative)) {
            kind = Kind::Integer;
            return true;
        }
        kind = Kind::Real;
        // With no exponent and at most 308 integer digits the value is below 1e308, which a double
        // holds. Only the remaining tokens can overflow, so only they pay for a parse by the JSON
        // library, which reports failure here as a discarded value rather than by throwing.
        if (exponent || integerDigits > 308) {
            const std::string_view token(reinterpret_cast<const char*>(start), static_cast<std::size_t>(m_p - start));
            return !KessalJson::parse(token, nullptr, false).is_discarded();
        }
        return true;
    }

    static bool fitsInteger(const unsigned char* digits, const unsigned char* end, bool negative) {
        // The magnitude may reach 2^63 for a negative number and 2^64 - 1 otherwise.
        const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : UINT64_MAX;
        std::uint64_t value = 0;
        for (const unsigned char* d = digits; d < end; ++d) {
            const std::uint64_t digit = *d - '0';
            // Tested before multiplying, so `value` cannot wrap. With 1844674407370955161 read so
            // far and no minus sign, a next digit of 5 gives exactly the limit and passes, while a
            // 6 lowers the quotient to 1844674407370955160 and is refused.
            if (value > (limit - digit) / 10) {
                return false;
            }
            value = value * 10 + digit;
        }
        return true;
    }

    std::ptrdiff_t skipDigits() {
        const unsigned char* start = m_p;
        while (m_p < m_end && *m_p >= '0' && *m_p <= '9') {
            ++m_p;
        }
        return m_p - start;
    }

    // A string at the opening quote, its text decoded into `out` when given: well-formed UTF-8, no raw control
    // character, only the JSON escapes, \u surrogates in pairs.
    bool string(std::string* out) {
        ++m_p;
        for (;;) {
            const unsigned char* run = m_p;
            // A run of plain ASCII is appended in one go; quotes, backslashes, control characters
            // and bytes from 0x80 up end it.
            while (m_p < m_end && *m_p >= 0x20 && *m_p < 0x80 && *m_p != '"' && *m_p != '\\') {
                ++m_p;
            }
            if (out != nullptr) {
                out->append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(m_p - run));
            }
            if (m_p == m_end || *m_p < 0x20) {
                return false;
            }
            if (*m_p == '"') {
                ++m_p;
                return true;
            }
            if (*m_p == '\\') {
                if (!escape(out)) {
                    return false;
                }
                continue;
            }
            const unsigned char* sequence = m_p;
            if (!multiByte()) {
                return false;
            }
            if (out != nullptr) {
                out->append(reinterpret_cast<const char*>(sequence), static_cast<std::size_t>(m_p - sequence));
            }
        }
    }

    bool multiByte() {
        // A length of 0 marks a malformed sequence; m_p then stays where it is and the string is
        // refused.
        const std::size_t length = json_text::utf8SequenceLength(m_p, m_end);
        m_p += length;
        return length != 0;
    }

    bool escape(std::string* out) {
        ++m_p;
        if (m_p == m_end) {
            return false;
        }
        // Moves past the escape letter, so after a 'u' m_p is at the first hex digit, where
        // codeUnit() expects it.
        const unsigned char c = *m_p++;
        if (c == 'u') {
            return unicodeEscape(out);
        }
        const char plain = json_text::shortEscape(c);
        if (plain == 0) {
            return false;
        }
        if (out != nullptr) {
            *out += plain;
        }
        return true;
    }

    // Four hex digits after "\u"; -1 when they are not there.
    long codeUnit() {
        if (m_end - m_p < 4) {
            return -1;
        }
        const int unit = json_text::hexCodeUnit(m_p);
        m_p += unit < 0 ? 0 : 4;
        return unit;
    }

    bool unicodeEscape(std::string* out) {
        const long first = codeUnit();
        // Refuses missing digits and a low surrogate that has no high one before it.
        if (first < 0 || (first >= 0xDC00 && first <= 0xDFFF)) {
            return false;
        }
        std::uint32_t codePoint = static_cast<std::uint32_t>(first);
        if (first >= 0xD800 && first <= 0xDBFF) {
            if (m_end - m_p < 2 || m_p[0] != '\\' || m_p[1] != 'u') {
                return false;
            }
            m_p += 2;
            const long second = codeUnit();
            // The -1 for missing digits is below 0xDC00 too, so this one test covers it.
            if (second < 0xDC00 || second > 0xDFFF) {
                return false;
            }
            codePoint = 0x10000 + ((static_cast<std::uint32_t>(first) - 0xD800) << 10) +
                        (static_cast<std::uint32_t>(second) - 0xDC00);
        }
        if (out != nullptr) {
            json_text::appendUtf8(*out, codePoint);
        }
        return true;
    }

    void skipSpace() {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r')) {
            ++m_p;
        }
    }

    const unsigned char* m_p;
    const unsigned char* m_end;
    std::initializer_list<std::string_view> m_keys;
    std::vector<Frame> m_stack;
};

}  // namespace

namespace chat_file_scan {

// The scanner lives only for this call, so the bytes and keys need to last no longer; texts in the
// result are copies.
Scan scan(const QByteArray& bytes, std::initializer_list<std::string_view> keys) {
    return Scanner(bytes, keys).run();
}

}  // namespace chat_file_scan
