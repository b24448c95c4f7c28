#include "morvi/morvi_json_scanner.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>
#include <vector>

#include "base/json_text_units.h"

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The bytes a string holds as they stand: printable ASCII other than the quote and the backslash.
constexpr std::array<bool, 256> kPlainInString = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) {
        plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
    }
    return plain;
}();

int hexCodeUnit(const char* p) {
    return json_text::hexCodeUnit(reinterpret_cast<const unsigned char*>(p));
}

// Whether a real number in JSON's grammar overflows a double (the JSON library rejects such a number).
bool overflowsDouble(const char* begin, const char* end) {
    double value = 0;
    const auto [ptr, error] = std::from_chars(begin, end, value);
    if (error != std::errc::result_out_of_range) {
        return false;
    }
    // Out of range either way: too large when its decimal magnitude is positive, else too small (which the
    // library reads as 0 or a subnormal).
    const char* p = begin + (*begin == '-' ? 1 : 0);
    std::int64_t magnitude = 0;
    bool significant = false;
    for (; p < end && isDigit(*p); ++p) {
        significant = significant || *p != '0';
        magnitude += significant ? 1 : 0;
    }
    if (p < end && *p == '.') {
        for (++p; p < end && isDigit(*p); ++p) {
            if (!significant) {
                significant = *p != '0';
                magnitude -= significant ? 0 : 1;
            }
        }
    }
    std::int64_t exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool negative = p < end && *p == '-';
        p += p < end && (*p == '-' || *p == '+') ? 1 : 0;
        for (; p < end && isDigit(*p); ++p) {
            exponent = std::min<std::int64_t>(exponent * 10 + (*p - '0'), std::int64_t{1} << 40);
        }
        exponent = negative ? -exponent : exponent;
    }
    return magnitude + exponent > 0;
}

}  // namespace

bool MorviJsonScanner::restIsUtf8() const {
    const auto* p = reinterpret_cast<const unsigned char*>(m_p);
    const auto* end = reinterpret_cast<const unsigned char*>(m_end);
    while (p < end) {
        const std::size_t length = *p < 0x80 ? 1 : json_text::utf8SequenceLength(p, end);
        if (length == 0) {
            return false;
        }
        p += length;
    }
    return true;
}

bool MorviJsonScanner::byteOrderMark() {
    return !at('\xEF') || literal("\xEF\xBB\xBF");
}

void MorviJsonScanner::skipSpaces() {
    while (m_p < m_end && isSpace(*m_p)) {
        ++m_p;
    }
}

bool MorviJsonScanner::literal(std::string_view word) {
    if (static_cast<std::size_t>(m_end - m_p) < word.size() || std::memcmp(m_p, word.data(), word.size()) != 0) {
        return false;
    }
    m_p += word.size();
    return true;
}

// A key's text at the cursor, then white space and the colon and white space. A key longer than the buffer is
// none of ours and reads as empty (which is no key of ours either).
bool MorviJsonScanner::key(std::string_view& name, KeyBuffer& buffer) {
    if (!at('"')) {
        return false;
    }
    // The usual key: plain bytes, the closing quote and the colon.
    const char* begin = m_p + 1;
    const char* p = begin;
    while (p < m_end && kPlainInString[static_cast<unsigned char>(*p)]) {
        ++p;
    }
    if (m_end - p >= 2 && p[0] == '"' && p[1] == ':') {
        const auto length = static_cast<std::size_t>(p - begin);
        name = length <= buffer.size() ? std::string_view(begin, length) : std::string_view();
        m_p = p + 2;
        whitespace();
        return true;
    }
    Scalar text;
    if (!string(text)) {
        return false;
    }
    const auto length = static_cast<std::size_t>(text.end - text.begin);
    if (!text.escaped) {
        name = length <= buffer.size() ? std::string_view(text.begin, length) : std::string_view();
    } else {
        std::string decoded;
        decode(text, decoded);
        if (decoded.size() <= buffer.size()) {
            std::copy(decoded.begin(), decoded.end(), buffer.begin());
            name = std::string_view(buffer.data(), decoded.size());
        }
    }
    whitespace();
    if (!at(':')) {
        return false;
    }
    ++m_p;
    whitespace();
    return true;
}

void MorviJsonScanner::decode(const Scalar& text, std::string& target) {
    if (!text.escaped) {
        target.assign(text.begin, text.end);
        return;
    }
    // The span was checked by string(): every escape is whole and every surrogate paired.
    target.clear();
    for (const char* p = text.begin; p < text.end;) {
        if (*p != '\\') {
            const char* plain = std::find(p, text.end, '\\');
            target.append(p, plain);
            p = plain;
            continue;
        }
        const char c = p[1];
        p += 2;
        if (c != 'u') {
            target.push_back(json_text::shortEscape(static_cast<unsigned char>(c)));
            continue;
        }
        auto code = static_cast<std::uint32_t>(hexCodeUnit(p));
        p += 4;
        if (code >= 0xD800 && code <= 0xDBFF) {
            const auto low = static_cast<std::uint32_t>(hexCodeUnit(p + 2));
            p += 6;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        json_text::appendUtf8(target, code);
    }
}

// A string at the cursor (on its opening quote): checked as the JSON library checks it (no control character,
// whole escapes, paired surrogates, UTF-8), its span kept, the cursor after the closing quote.
bool MorviJsonScanner::string(Scalar& out) {
    ++m_p;
    out = Scalar{Kind::text, 0, false, m_p, nullptr, false};
    while (m_p < m_end) {
        if (kPlainInString[static_cast<unsigned char>(*m_p)]) {
            ++m_p;
            continue;
        }
        const auto c = static_cast<unsigned char>(*m_p);
        if (c == '"') {
            out.end = m_p++;
            return true;
        }
        if (c < 0x20) {
            return false;
        }
        if (c >= 0x80) {
            const std::size_t length = json_text::utf8SequenceLength(reinterpret_cast<const unsigned char*>(m_p),
                                                                     reinterpret_cast<const unsigned char*>(m_end));
            if (length == 0) {
                return false;
            }
            m_p += length;
            continue;
        }
        out.escaped = true;
        if (m_end - m_p < 2) {
            return false;
        }
        const char e = m_p[1];
        if (json_text::shortEscape(static_cast<unsigned char>(e)) != 0) {
            m_p += 2;
            continue;
        }
        if (e != 'u' || m_end - m_p < 6) {
            return false;
        }
        const int code = hexCodeUnit(m_p + 2);
        if (code < 0 || (code >= 0xDC00 && code <= 0xDFFF)) {
            return false;
        }
        m_p += 6;
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (m_end - m_p < 6 || m_p[0] != '\\' || m_p[1] != 'u') {
                return false;
            }
            const int low = hexCodeUnit(m_p + 2);
            if (low < 0xDC00 || low > 0xDFFF) {
                return false;
            }
            m_p += 6;
        }
    }
    return false;
}

// One digit or more at the cursor, passed over; false when none is there.
bool MorviJsonScanner::digitRun() {
    const char* first = m_p;
    while (m_p < m_end && isDigit(*m_p)) {
        ++m_p;
    }
    return m_p != first;
}

// The usual number: a positive integer of at most 18 digits, well within int64. False, with the cursor where it
// was, for any other. Inlined in scalar(): most scalars of a line are such numbers.
[[gnu::always_inline]] inline bool MorviJsonScanner::shortInteger(Scalar& out) {
    if (*m_p < '1' || *m_p > '9') {
        return false;
    }
    const char* p = m_p;
    std::uint64_t value = 0;
    for (; p < m_end && p - m_p < 18 && isDigit(*p); ++p) {
        value = value * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    if (p != m_end && (isDigit(*p) || *p == '.' || *p == 'e' || *p == 'E')) {
        return false;
    }
    out = Scalar{Kind::integer, static_cast<std::int64_t>(value)};
    m_p = p;
    return true;
}

// A number in JSON's grammar at the cursor. An integer within int64 is an integer; any other number (a real, or
// an integer beyond int64) is `other`, and one beyond a double is not JSON to the library.
bool MorviJsonScanner::number(Scalar& out) {
    const char* start = m_p;
    const bool negative = at('-');
    m_p += negative ? 1 : 0;
    if (m_p == m_end || !isDigit(*m_p)) {
        return false;
    }
    const char* digits = m_p;
    // The digits' value, exact while there are at most kExactDigits of them.
    constexpr std::ptrdiff_t kExactDigits = 19;
    std::uint64_t value = 0;
    if (*m_p == '0') {
        ++m_p;
    } else {
        while (m_p < m_end && isDigit(*m_p)) {
            value = value * 10 + static_cast<std::uint64_t>(*m_p - '0');
            ++m_p;
        }
    }
    const char* digitsEnd = m_p;
    bool integer = true;
    if (at('.')) {
        ++m_p;
        if (!digitRun()) {
            return false;
        }
        integer = false;
    }
    if (at('e') || at('E')) {
        ++m_p;
        if (at('+') || at('-')) {
            ++m_p;
        }
        if (!digitRun()) {
            return false;
        }
        integer = false;
    }
    out = Scalar{Kind::other};
    if (integer) {
        bool exact = digitsEnd - digits <= kExactDigits;
        if (!exact) {
            const auto [ptr, error] = std::from_chars(digits, digitsEnd, value);
            exact = error == std::errc() && ptr == digitsEnd;
        }
        if (exact) {
            constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
            if (!negative && value <= kMax) {
                out = Scalar{Kind::integer, static_cast<std::int64_t>(value)};
            } else if (negative && value <= kMax + 1) {
                out = Scalar{Kind::integer, static_cast<std::int64_t>(0 - value)};
            }
            // A positive integer beyond int64 is an unsigned number to the library; a negative one a real.
            return negative ? value <= kMax + 1 || !overflowsDouble(start, m_p) : true;
        }
        // Beyond uint64 the library reads the integer as a real.
    }
    return !overflowsDouble(start, m_p);
}

bool MorviJsonScanner::scalar(Scalar& out) {
    if (m_p == m_end) {
        return false;
    }
    switch (*m_p) {
        case '"':
            return string(out);
        case 'n':
            out = Scalar{Kind::null};
            return literal("null");
        case 't':
            out = Scalar{Kind::flag, 0, true};
            return literal("true");
        case 'f':
            out = Scalar{Kind::flag, 0, false};
            return literal("false");
        default:
            return shortInteger(out) || ((*m_p == '-' || isDigit(*m_p)) && number(out));
    }
}

// Any value, checked and dropped; nested containers are followed on a stack of their closing brackets, so any
// depth is read without recursion.
bool MorviJsonScanner::skipValue() {
    std::vector<char> open;
    while (true) {
        whitespace();
        if (at('{') || at('[')) {
            const char closing = *m_p == '{' ? '}' : ']';
            ++m_p;
            whitespace();
            if (at(closing)) {
                ++m_p;
            } else {
                open.push_back(closing);
                if (closing == '}') {
                    KeyBuffer buffer{};
                    std::string_view name;
                    if (!key(name, buffer)) {
                        return false;
                    }
                }
                continue;
            }
        } else {
            Scalar ignored;
            if (!scalar(ignored)) {
                return false;
            }
        }
        // After a value: a comma and the next one, or the closing brackets of finished containers.
        while (true) {
            if (open.empty()) {
                return true;
            }
            whitespace();
            if (at(',')) {
                ++m_p;
                whitespace();
                if (open.back() == '}') {
                    KeyBuffer buffer{};
                    std::string_view name;
                    if (!key(name, buffer)) {
                        return false;
                    }
                }
                break;
            }
            if (!at(open.back())) {
                return false;
            }
            ++m_p;
            open.pop_back();
        }
    }
}
