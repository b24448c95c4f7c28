/*
 * Turns text lines and JSON objects into events, links and branches, and events back into short
 * texts for display. A line is trimmed of Unicode white space and handed to MorviLineReader, which
 * builds the event; links and branches can also be read from parsed JSON. Labels and layer
 * summaries go through a cursor into a buffer sized beforehand for the longest result, so the size
 * sum and the writes it covers must change together.
 */
#include "morvi/morvi_models.h"

#include "morvi/morvi_line_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Each reader leaves `out` at its default for an absent or null key and fails on a value of another type.

bool readInteger(const json& object, const char* key, std::int64_t& out) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return true;
    }
    // nlohmann also reports an unsigned number as an integer, so this test comes first; otherwise
    // 9223372036854775808 would wrap to a negative value instead of failing.
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return false;
        }
        out = static_cast<std::int64_t>(value);
        return true;
    }
    if (it->is_number_integer()) {
        out = it->get<std::int64_t>();
        return true;
    }
    return false;
}

bool readText(const json& object, const char* key, std::string& out) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return true;
    }
    if (!it->is_string()) {
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool readFlag(const json& object, const char* key, bool& out) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return true;
    }
    if (!it->is_boolean()) {
        return false;
    }
    out = it->get<bool>();
    return true;
}

// The byte length of the white-space character starting at `pos`, or 0.
std::size_t spaceAt(std::string_view text, std::size_t pos) {
    // Needs pos < text.size(), since byte(0) is read before any length is checked.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const std::size_t left = text.size() - pos;
    const unsigned char b0 = byte(0);
    if (b0 == 0x20 || (b0 >= 0x09 && b0 <= 0x0D)) {
        return 1;
    }
    if (left >= 2 && b0 == 0xC2 && (byte(1) == 0x85 || byte(1) == 0xA0)) {
        return 2;  // U+0085, U+00A0
    }
    if (left < 3) {
        return 0;
    }
    const unsigned char b1 = byte(1);
    const unsigned char b2 = byte(2);
    const bool space = (b0 == 0xE1 && b1 == 0x9A && b2 == 0x80) ||  // U+1680
                       (b0 == 0xE2 && b1 == 0x80 &&
                        (b2 <= 0x8A || b2 == 0xA8 ||                // U+2000..200A, U+2028
                         b2 == 0xA9 || b2 == 0xAF)) ||              // U+2029, U+202F
                       (b0 == 0xE2 && b1 == 0x81 && b2 == 0x9F) ||  // U+205F
                       (b0 == 0xE3 && b1 == 0x80 && b2 == 0x80);    // U+3000
    // The test b2 <= 0x8A above also lets ASCII through: E2 80 41 matches it, and the lower bound
    // here turns it down.
    return space && b2 >= 0x80 ? 3 : 0;
}

// The byte length of the white-space character ending just before `end` (at least 1), or 0.
std::size_t spaceBefore(std::string_view text, std::size_t end) {
    // Every longer white-space character ends in a byte of 0x80 or more.
    const auto last = static_cast<unsigned char>(text[end - 1]);
    if (last < 0x80) {
        return last == 0x20 || (last >= 0x09 && last <= 0x0D) ? 1 : 0;
    }
    // Tries starts up to three bytes back, on text cut at `end` so that no later byte counts. For
    // E3 80 80, lengths 1 and 2 start on a continuation byte and give 0; length 3 matches.
    for (std::size_t length = 1; length <= 3 && length <= end; ++length) {
        if (spaceAt(text.substr(0, end), end - length) == length) {
            return length;
        }
    }
    return 0;
}

// The result points into static text or into the argument, so the caller's text must outlive it. A
// short name must not be longer than its full name, because writeLogSummary reserves room by the
// full one.
std::string_view shortTypeName(std::string_view layerType) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kShort{{
        {"MultiHeadAttention", "MHA"},
        {"ConvTransposed1D", "ConvT1D"},
        {"ConvTransposed2D", "ConvT2D"},
        {"ConvTransposed3D", "ConvT3D"},
    }};
    for (const auto& [name, shortName] : kShort) {
        if (name == layerType) {
            return shortName;
        }
    }
    return layerType;
}

// Writes at the end of a text that was first grown by the most it can take; finish() cuts it to what was written.
class TextCursor {
public:
    static constexpr std::size_t kDecimalMost = 20;  // "-9223372036854775808"
    // "z…·y…·x…·L…": three two-byte dots.
    static constexpr std::size_t kCoordLabelMost = 4 + 3 * 2 + 4 * kDecimalMost;

    // Text already there is kept and writing starts behind it. The cursor holds a raw pointer into
    // the string, so nothing else may resize it before finish().
    TextCursor(std::string& text, std::size_t most) : m_text(text), m_start(text.size()) {
        text.resize(m_start + most);
        m_p = text.data() + m_start;
    }

    // No writer checks the room left, so `most` has to cover everything put, counted in UTF-8
    // bytes and not in characters.
    void put(char c) { *m_p++ = c; }
    void put(std::string_view part) {
        std::memcpy(m_p, part.data(), part.size());
        m_p += part.size();
    }
    void put(std::size_t count, char c) {
        std::memset(m_p, c, count);
        m_p += count;
    }
    void putDecimal(std::int64_t value) { m_p = std::to_chars(m_p, m_p + kDecimalMost, value).ptr; }
    template <typename Cell>
    void putCoordLabel(const Cell& cell) {
        put('z');
        putDecimal(cell.z);
        put("\u00B7y");
        putDecimal(cell.y);
        put("\u00B7x");
        putDecimal(cell.x);
        put("\u00B7L");
        putDecimal(cell.l);
    }
    void finish() { m_text.resize(static_cast<std::size_t>(m_p - m_text.data())); }

private:
    std::string& m_text;
    std::size_t m_start;
    char* m_p;
};

// Continuation bytes (10xxxxxx) are left out, so the three-byte U+2192 counts as one.
std::size_t codePointCount(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

}  // namespace

// Other keys are ignored, and one key of a wrong type gives up the whole link. MorviLineReader
// reads the same object by its own key table, so a key added here has to be added there too.
std::optional<MorviLinkCoord> MorviLinkCoord::fromJson(const nlohmann::json& object) {
    if (!object.is_object()) {
        return std::nullopt;
    }
    MorviLinkCoord link;
    if (!readInteger(object, "z", link.m_z) || !readInteger(object, "y", link.m_y) ||
        !readInteger(object, "x", link.m_x) || !readInteger(object, "l", link.m_l)) {
        return std::nullopt;
    }
    return link;
}

std::optional<MorviBranch> MorviBranch::fromJson(const nlohmann::json& object) {
    if (!object.is_object()) {
        return std::nullopt;
    }
    MorviBranch branch;
    if (!readText(object, "type", branch.m_type) || !readInteger(object, "slot", branch.m_slot) ||
        !readFlag(object, "remote", branch.m_remote) || !readInteger(object, "tz", branch.m_tz) ||
        !readInteger(object, "ty", branch.m_ty) || !readInteger(object, "tx", branch.m_tx) ||
        !readInteger(object, "tl", branch.m_tl)) {
        return std::nullopt;
    }
    return branch;
}

// The event keeps its own copy of the trimmed line, so the caller's buffer may be reused
// afterwards.
std::optional<MorviEvent> MorviEvent::parseLine(std::string_view line) {
    const std::string_view trimmed = morviTrim(line);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    return MorviLineReader::read(trimmed);
}

std::string MorviEvent::coordLabel() const {
    std::string text;
    TextCursor out(text, TextCursor::kCoordLabelMost);
    out.putCoordLabel(*m_data);
    out.finish();
    return text;
}

std::string MorviEvent::logSummary() const {
    std::string text;
    writeLogSummary(text);
    return text;
}

// Built in one buffer: the receiver makes one for every line.
void MorviEvent::writeLogSummary(std::string& text) const {
    text.clear();
    if (isSweep()) {
        text += "=== SWEEP: ";
        text += label().empty() ? layer() : label();
        text += " ===";
        return;
    }
    const std::string_view remote = "remote\u2192";
    // The terms follow the order of the writes below, with 3 for the most padding the phase can
    // get. The fixed part is 1 + 20 + 1 + 3 + 1 + 3 + 90 + 6 + 20 = 145 bytes. Anything new in the
    // line needs its share here, or the cursor writes past the buffer.
    std::size_t most = 1 + TextCursor::kDecimalMost + 1 + phase().size() + 3 + 1 + layer().size() + 3 +
                       TextCursor::kCoordLabelMost + 6 + TextCursor::kDecimalMost;
    if (!branches().empty()) {
        most += 2 + 4 + combine().size() + 1;
        for (const MorviBranch& branch : branches()) {
            most += 1 + std::max(remote.size(), branch.type().size());
        }
    }
    TextCursor out(text, most);
    out.put('#');
    out.putDecimal(idx());
    out.put(' ');
    out.put(phase());
    // Pads the phase to three code points: a phase of two gets one space, one of three or more
    // gets none. The min keeps the unsigned difference from wrapping.
    out.put(3 - std::min<std::size_t>(3, codePointCount(phase())), ' ');
    out.put(' ');
    out.put(layer());
    if (!branches().empty()) {
        out.put(" [");
        for (std::size_t i = 0; i < branches().size(); ++i) {
            const MorviBranch& branch = branches()[i];
            if (i > 0) {
                out.put('+');
            }
            out.put(branch.remote() ? remote : shortTypeName(branch.type()));
        }
        if (!combine().empty()) {
            out.put(" \u00B7 ");
            out.put(combine());
        }
        out.put(']');
    }
    out.put(" @ ");
    out.putCoordLabel(*m_data);
    out.put(" conn=");
    out.putDecimal(connections());
    out.finish();
}

std::uint32_t morviLayerTypeColor(std::string_view layerType) {
    static constexpr std::array<std::pair<std::string_view, std::uint32_t>, 7> kColors{{
        {"Dense", 0xFF3D8CFF},
        {"MultiHeadAttention", 0xFF47E0FF},
        {"SwiGLU", 0xFF2EFF8A},
        {"RNN", 0xFF7A3DFF},
        {"LSTM", 0xFF9B59FF},
        {"Parallel", 0xFFF0B84D},
        {"Sequential", 0xFFA855F7},
    }};
    for (const auto& [type, color] : kColors) {
        if (type == layerType) {
            return color;
        }
    }
    // Types missing from the table, or spelled in another letter case, share this colour.
    return 0xFF758090;
}

std::string morviShortTypeName(std::string_view layerType) {
    return std::string(shortTypeName(layerType));
}

std::string morviBranchName(const MorviBranch& branch) {
    return branch.remote() ? std::string("regional") : morviShortTypeName(branch.type());
}

// The result is a view into `text`. For white space alone the first loop moves begin to the end,
// the second does not run, and the view is empty.
std::string_view morviTrim(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t length = spaceAt(text, begin);
        if (length == 0) {
            break;
        }
        begin += length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        const std::size_t length = spaceBefore(text, end);
        // The second test keeps end from dropping below begin, where the unsigned length passed to
        // substr would wrap.
        if (length == 0 || end - length < begin) {
            break;
        }
        end -= length;
    }
    return text.substr(begin, end - begin);
}

std::string morviLatin1ToUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text.push_back(c);
        } else {
            // The top two bits go into the lead byte and the low six into the continuation byte:
            // 0xE9 becomes C3 A9.
            text.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            text.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return text;
}
