#include "morvi/morvi_line_reader.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

namespace {

template <typename KeyType, std::size_t N>
KeyType lookup(const std::array<std::pair<std::string_view, KeyType>, N>& table, std::string_view name,
               KeyType fallback) {
    for (const auto& [text, key] : table) {
        if (text == name) {
            return key;
        }
    }
    return fallback;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Four hex digits at p (p + 4 <= end), or -1.
int hex4(const char* p) {
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = hexValue(p[i]);
        if (digit < 0) {
            return -1;
        }
        value = value * 16 + digit;
    }
    return value;
}

void appendUtf8(std::string& text, std::uint32_t code) {
    if (code < 0x80) {
        text.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        text.push_back(static_cast<char>(0xC0 | (code >> 6)));
        text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        text.push_back(static_cast<char>(0xE0 | (code >> 12)));
        text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        text.push_back(static_cast<char>(0xF0 | (code >> 18)));
        text.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// The length of the UTF-8 sequence (RFC 3629) that starts at p, or 0 when it is not one.
std::size_t utf8Length(const unsigned char* p, const unsigned char* end) {
    const unsigned char lead = *p;
    const auto left = static_cast<std::size_t>(end - p);
    const auto cont = [&](std::size_t i, unsigned char low, unsigned char high) {
        return i < left && p[i] >= low && p[i] <= high;
    };
    if (lead >= 0xC2 && lead <= 0xDF) {
        return cont(1, 0x80, 0xBF) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return cont(1, low, high) && cont(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        return cont(1, low, high) && cont(2, 0x80, 0xBF) && cont(3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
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

MorviLineReader::MorviLineReader(std::string_view text)
    : m_p(text.data()), m_end(text.data() + text.size()), m_data(std::make_shared<MorviEvent::Data>()) {
    m_ok.fill(true);  // an absent key takes its default
}

std::optional<MorviEvent> MorviLineReader::read(std::string_view trimmed) {
    MorviLineReader reader(trimmed);
    if (!reader.parse() || !reader.m_tagOk ||
        !std::all_of(reader.m_ok.begin(), reader.m_ok.end(), [](bool ok) { return ok; })) {
        return std::nullopt;
    }
    reader.m_data->raw = std::string(trimmed);
    return MorviEvent(std::move(reader.m_data));
}

void MorviLineReader::whitespace() {
    while (m_p < m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r')) {
        ++m_p;
    }
}

bool MorviLineReader::literal(std::string_view word) {
    if (static_cast<std::size_t>(m_end - m_p) < word.size() || std::memcmp(m_p, word.data(), word.size()) != 0) {
        return false;
    }
    m_p += word.size();
    return true;
}

// The line: an optional byte order mark, one object, then white space up to the end or a NUL byte.
bool MorviLineReader::parse() {
    if (at('\xEF')) {
        if (!literal("\xEF\xBB\xBF")) {
            return false;
        }
    }
    whitespace();
    if (!at('{')) {
        return false;  // not JSON, or JSON that is not an object
    }
    ++m_p;
    whitespace();
    if (at('}')) {
        ++m_p;
    } else {
        while (true) {
            std::array<char, 16> buffer{};
            std::string_view name;
            if (!key(name, buffer)) {
                return false;
            }
            static constexpr std::array<std::pair<std::string_view, Key>, 18> kKeys{{
                {"v", v},
                {"seq", seq},
                {"phase", phase},
                {"idx", idx},
                {"z", z},
                {"y", y},
                {"x", x},
                {"l", l},
                {"layer", layer},
                {"dtype", dtype},
                {"connections", connections},
                {"t0_ns", t0Ns},
                {"t1_ns", t1Ns},
                {"shape", shape},
                {"links", links},
                {"branches", branches},
                {"combine", combine},
                {"label", label},
            }};
            if (!topValue(lookup(kKeys, name, unknown))) {
                return false;
            }
            whitespace();
            if (at(',')) {
                ++m_p;
                whitespace();
                continue;
            }
            if (!at('}')) {
                return false;
            }
            ++m_p;
            break;
        }
    }
    whitespace();
    return m_p == m_end || *m_p == '\0';
}

// A key's text at the cursor, then white space and the colon and white space. A key longer than the buffer is
// none of ours and reads as empty (which is no key of ours either).
bool MorviLineReader::key(std::string_view& name, std::array<char, 16>& buffer) {
    Scalar text;
    if (!at('"') || !string(text)) {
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

bool MorviLineReader::setInteger(const Scalar& value, std::int64_t& target) {
    if (value.kind == Kind::null) {
        target = 0;
        return true;
    }
    if (value.kind == Kind::integer) {
        target = value.integer;
        return true;
    }
    return false;
}

bool MorviLineReader::setText(const Scalar& value, std::string& target) {
    if (value.kind == Kind::null) {
        target.clear();
        return true;
    }
    if (value.kind == Kind::text) {
        decode(value, target);
        return true;
    }
    return false;
}

void MorviLineReader::decode(const Scalar& text, std::string& target) {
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
        switch (c) {
            case 'b':
                target.push_back('\b');
                break;
            case 'f':
                target.push_back('\f');
                break;
            case 'n':
                target.push_back('\n');
                break;
            case 'r':
                target.push_back('\r');
                break;
            case 't':
                target.push_back('\t');
                break;
            case 'u': {
                auto code = static_cast<std::uint32_t>(hex4(p));
                p += 4;
                if (code >= 0xD800 && code <= 0xDBFF) {
                    const auto low = static_cast<std::uint32_t>(hex4(p + 2));
                    p += 6;
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                }
                appendUtf8(target, code);
                break;
            }
            default:  // '"', '\\', '/'
                target.push_back(c);
                break;
        }
    }
}

// A string at the cursor (on its opening quote): checked as the JSON library checks it (no control character,
// whole escapes, paired surrogates, UTF-8), its span kept, the cursor after the closing quote.
bool MorviLineReader::string(Scalar& out) {
    ++m_p;
    out = Scalar{Kind::text, 0, false, m_p, nullptr, false};
    while (m_p < m_end) {
        const auto c = static_cast<unsigned char>(*m_p);
        if (c == '"') {
            out.end = m_p++;
            return true;
        }
        if (c < 0x20) {
            return false;
        }
        if (c < 0x80 && c != '\\') {
            ++m_p;
            continue;
        }
        if (c >= 0x80) {
            const std::size_t length =
                utf8Length(reinterpret_cast<const unsigned char*>(m_p), reinterpret_cast<const unsigned char*>(m_end));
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
        if (e == '"' || e == '\\' || e == '/' || e == 'b' || e == 'f' || e == 'n' || e == 'r' || e == 't') {
            m_p += 2;
            continue;
        }
        if (e != 'u' || m_end - m_p < 6) {
            return false;
        }
        const int code = hex4(m_p + 2);
        if (code < 0 || (code >= 0xDC00 && code <= 0xDFFF)) {
            return false;
        }
        m_p += 6;
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (m_end - m_p < 6 || m_p[0] != '\\' || m_p[1] != 'u') {
                return false;
            }
            const int low = hex4(m_p + 2);
            if (low < 0xDC00 || low > 0xDFFF) {
                return false;
            }
            m_p += 6;
        }
    }
    return false;
}

// A number in JSON's grammar at the cursor. An integer within int64 is an integer; any other number (a real, or
// an integer beyond int64) is `other`, and one beyond a double is not JSON to the library.
bool MorviLineReader::number(Scalar& out) {
    const char* start = m_p;
    const bool negative = at('-');
    m_p += negative ? 1 : 0;
    if (m_p == m_end || !isDigit(*m_p)) {
        return false;
    }
    const char* digits = m_p;
    if (*m_p == '0') {
        ++m_p;
    } else {
        while (m_p < m_end && isDigit(*m_p)) {
            ++m_p;
        }
    }
    const char* digitsEnd = m_p;
    bool integer = true;
    if (at('.')) {
        ++m_p;
        if (m_p == m_end || !isDigit(*m_p)) {
            return false;
        }
        while (m_p < m_end && isDigit(*m_p)) {
            ++m_p;
        }
        integer = false;
    }
    if (at('e') || at('E')) {
        ++m_p;
        if (at('+') || at('-')) {
            ++m_p;
        }
        if (m_p == m_end || !isDigit(*m_p)) {
            return false;
        }
        while (m_p < m_end && isDigit(*m_p)) {
            ++m_p;
        }
        integer = false;
    }
    out = Scalar{Kind::other};
    if (integer) {
        std::uint64_t value = 0;
        const auto [ptr, error] = std::from_chars(digits, digitsEnd, value);
        if (error == std::errc() && ptr == digitsEnd) {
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

bool MorviLineReader::scalar(Scalar& out) {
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
            return (*m_p == '-' || isDigit(*m_p)) && number(out);
    }
}

// Any value, checked and dropped; nested containers are followed on a stack of their closing brackets, so any
// depth is read without recursion.
bool MorviLineReader::skipValue() {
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
                    std::array<char, 16> buffer{};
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
                    std::array<char, 16> buffer{};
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

bool MorviLineReader::topValue(Key key) {
    MorviEvent::Data& d = *m_data;
    if (at('[') || at('{')) {
        if (at('[') && (key == shape || key == links || key == branches)) {
            return key == shape ? shapeArray() : records(key);
        }
        if (key == v) {
            m_tagOk = false;
        } else if (key != unknown) {
            m_ok[key] = false;
        }
        return skipValue();
    }
    Scalar value;
    if (!scalar(value)) {
        return false;
    }
    switch (key) {
        case v:
            if (value.kind == Kind::text) {
                std::string tag;
                decode(value, tag);
                m_tagOk = tag == "morvi1";
            } else {
                m_tagOk = false;
            }
            break;
        case seq:
            m_ok[seq] = setInteger(value, d.seq);
            break;
        case idx:
            m_ok[idx] = setInteger(value, d.idx);
            break;
        case z:
            m_ok[z] = setInteger(value, d.z);
            break;
        case y:
            m_ok[y] = setInteger(value, d.y);
            break;
        case x:
            m_ok[x] = setInteger(value, d.x);
            break;
        case l:
            m_ok[l] = setInteger(value, d.l);
            break;
        case connections:
            m_ok[connections] = setInteger(value, d.connections);
            break;
        case t0Ns:
            m_ok[t0Ns] = setInteger(value, d.t0Ns);
            break;
        case t1Ns:
            m_ok[t1Ns] = setInteger(value, d.t1Ns);
            break;
        case phase:
            m_ok[phase] = setText(value, d.phase);
            break;
        case layer:
            m_ok[layer] = setText(value, d.layer);
            break;
        case combine:
            m_ok[combine] = setText(value, d.combine);
            break;
        case label:
            m_ok[label] = setText(value, d.label);
            break;
        case dtype:
            m_ok[dtype] = value.kind == Kind::null || value.kind == Kind::integer;
            break;
        case shape:
            m_ok[shape] = value.kind == Kind::null;
            break;
        case links:
            d.links.clear();
            m_ok[links] = value.kind == Kind::null;
            break;
        case branches:
            d.branches.clear();
            m_ok[branches] = value.kind == Kind::null;
            break;
        case unknown:
        case keyCount:
            break;
    }
    return true;
}

// "shape": an array whose every element is an integer (within int64).
bool MorviLineReader::shapeArray() {
    ++m_p;
    bool ok = true;
    whitespace();
    if (at(']')) {
        ++m_p;
        m_ok[shape] = true;
        return true;
    }
    while (true) {
        if (at('[') || at('{')) {
            ok = false;
            if (!skipValue()) {
                return false;
            }
        } else {
            Scalar element;
            if (!scalar(element)) {
                return false;
            }
            ok = ok && element.kind == Kind::integer;
        }
        whitespace();
        if (at(',')) {
            ++m_p;
            whitespace();
            continue;
        }
        if (!at(']')) {
            return false;
        }
        ++m_p;
        m_ok[shape] = ok;
        return true;
    }
}

// "links" or "branches" (`list`): an array of link or branch objects, each kept when all its keys hold their types.
bool MorviLineReader::records(Key list) {
    ++m_p;
    if (list == links) {
        m_data->links.clear();
    } else {
        m_data->branches.clear();
    }
    bool ok = true;
    whitespace();
    if (at(']')) {
        ++m_p;
        m_ok[list] = true;
        return true;
    }
    while (true) {
        if (at('{')) {
            if (!record(list, ok)) {
                return false;
            }
        } else {
            ok = false;  // an element that is not an object
            if (!skipValue()) {
                return false;
            }
        }
        whitespace();
        if (at(',')) {
            ++m_p;
            whitespace();
            continue;
        }
        if (!at(']')) {
            return false;
        }
        ++m_p;
        m_ok[list] = ok;
        return true;
    }
}

// One link or branch object at the cursor; `ok` goes false when a key of it holds another type.
bool MorviLineReader::record(Key list, bool& ok) {
    static constexpr std::array<std::pair<std::string_view, RecordKey>, 4> kLinkKeys{{
        {"z", rz},
        {"y", ry},
        {"x", rx},
        {"l", rl},
    }};
    static constexpr std::array<std::pair<std::string_view, RecordKey>, 7> kBranchKeys{{
        {"type", type},
        {"slot", slot},
        {"remote", remote},
        {"tz", tz},
        {"ty", ty},
        {"tx", tx},
        {"tl", tl},
    }};
    ++m_p;
    MorviLinkCoord link;
    MorviBranch branch;
    std::array<bool, recordKeyCount> recordOk{};
    recordOk.fill(true);
    whitespace();
    if (at('}')) {
        ++m_p;
    } else {
        while (true) {
            std::array<char, 16> buffer{};
            std::string_view name;
            if (!key(name, buffer)) {
                return false;
            }
            const RecordKey field = list == links ? lookup(kLinkKeys, name, other) : lookup(kBranchKeys, name, other);
            if (at('[') || at('{')) {
                recordOk[field] = field == other;
                if (!skipValue()) {
                    return false;
                }
            } else {
                Scalar value;
                if (!scalar(value)) {
                    return false;
                }
                std::int64_t* integer = nullptr;
                switch (field) {
                    case rz:
                        integer = &link.m_z;
                        break;
                    case ry:
                        integer = &link.m_y;
                        break;
                    case rx:
                        integer = &link.m_x;
                        break;
                    case rl:
                        integer = &link.m_l;
                        break;
                    case slot:
                        integer = &branch.m_slot;
                        break;
                    case tz:
                        integer = &branch.m_tz;
                        break;
                    case ty:
                        integer = &branch.m_ty;
                        break;
                    case tx:
                        integer = &branch.m_tx;
                        break;
                    case tl:
                        integer = &branch.m_tl;
                        break;
                    case type:
                        recordOk[type] = setText(value, branch.m_type);
                        break;
                    case remote:
                        recordOk[remote] = value.kind == Kind::null || value.kind == Kind::flag;
                        branch.m_remote = value.kind == Kind::flag && value.flag;
                        break;
                    case other:
                    case recordKeyCount:
                        break;
                }
                if (integer != nullptr) {
                    recordOk[field] = setInteger(value, *integer);
                }
            }
            whitespace();
            if (at(',')) {
                ++m_p;
                whitespace();
                continue;
            }
            if (!at('}')) {
                return false;
            }
            ++m_p;
            break;
        }
    }
    if (!std::all_of(recordOk.begin(), recordOk.end(), [](bool fieldOk) { return fieldOk; })) {
        ok = false;
    } else if (list == links) {
        m_data->links.push_back(link);
    } else {
        m_data->branches.push_back(std::move(branch));
    }
    return true;
}
