/*
 * Turns engine replies into values for the rest of the program. A reply is checked as UTF-8,
 * parsed as JSON and then tested for its shape; the functions differ mainly in whether a failed
 * step throws, gives a fallback or gives empty rows. Those ending in OfBytes start from undecoded
 * bytes and add the UTF-8 step, while the others take text and begin with the parse. No state is
 * kept between calls.
 */
#include "engine/kessal_reply.h"

#include <stdexcept>
#include <string_view>
#include <utility>

#include "base/kessal_error.h"

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

bool isContinuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return byte >= low && byte <= high;
}

// Length of the well-formed UTF-8 sequence at the start of text (an empty text is not passed), or 0 when it is
// ill-formed; `consumed` is then the length of its maximal ill-formed prefix (at least 1), so a lenient decoder
// replaces exactly that prefix.
std::size_t sequenceLength(std::string_view text, std::size_t& consumed) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    // Bounds for the second byte alone. Some leads narrow them, which rejects a bad sequence as
    // early as its second byte: ED A0 80 fails at i = 1 because A0 is above 9F. Later bytes use
    // the full range 80 to BF.
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    if (lead <= 0x7F) {
        consumed = 1;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) {
            secondLow = 0xA0;  // overlong below U+0800
        } else if (lead == 0xED) {
            secondHigh = 0x9F;  // surrogates U+D800..U+DFFF
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) {
            secondLow = 0x90;  // overlong below U+10000
        } else if (lead == 0xF4) {
            secondHigh = 0x8F;  // above U+10FFFF
        }
    } else {
        consumed = 1;  // continuation byte, C0/C1 overlong lead or F5..FF
        return 0;
    }
    // The lead has been accepted, so i is the number of good bytes when a check fails. For E2 82
    // 41 the byte 41 fails at i = 2: consumed is 2, and the caller reads 41 afresh as a character
    // of its own. Text that ends too soon fails the same way.
    for (std::size_t i = 1; i < length; ++i) {
        const bool ok =
            i < text.size() && (i == 1 ? isContinuation(static_cast<unsigned char>(text[i]), secondLow, secondHigh)
                                       : isContinuation(static_cast<unsigned char>(text[i])));
        if (!ok) {
            consumed = i;
            return 0;
        }
    }
    consumed = length;
    return length;
}

KessalJson parseReply(const std::string& text) {
    try {
        return kessal_json::parse(text);
    } catch (const KessalJson::exception& error) {
        // The nesting limit also arrives here as a parse_error, so text that is malformed or too
        // deep reaches callers as one exception type.
        throw KessalDecodeError(std::string("engine reply is not JSON: ") + error.what());
    }
}

}  // namespace

// Only the outer array is checked here. Rows are checked one by one in at(), so a bad row does not
// make the others unreadable.
KessalRows::KessalRows(KessalJson array) : m_items(std::move(array)) {
    if (!m_items.is_array()) {
        throw KessalTypeError(std::string("engine reply rows are not an array but ") + m_items.type_name());
    }
}

const KessalJson& KessalRows::at(std::size_t index) const {
    // operator[] on a const JSON array does not check its index, so this test has to come before
    // the access.
    if (index >= m_items.size()) {
        throw std::out_of_range("engine reply row " + std::to_string(index) + " past the end");
    }
    const KessalJson& row = m_items[index];
    if (!row.is_object()) {
        throw KessalTypeError("engine reply row " + std::to_string(index) + " is not an object but " + row.type_name());
    }
    return row;
}

namespace kessal_reply {

std::string decodeStrictUtf8(const char* bytes) {
    if (bytes == nullptr) {
        return {};
    }
    // The view ends at the first zero byte, so the pointer must lead to terminated text;
    // readCString() is the variant with a length cap.
    const std::string_view text(bytes);
    std::size_t offset = 0;
    while (offset < text.size()) {
        std::size_t consumed = 0;
        if (sequenceLength(text.substr(offset), consumed) == 0) {
            // The offset names the first byte of the bad sequence, not the byte that broke it: for
            // 61 62 E2 41 it is 2.
            throw KessalDecodeError("engine reply is not valid UTF-8 (byte " + std::to_string(offset) + ")");
        }
        offset += consumed;
    }
    return std::string(text);
}

std::string readCString(const char* pointer) {
    if (pointer == nullptr) {
        return {};
    }
    std::string raw;
    // The cap is tested before the byte is read, so a missing terminator cannot carry the loop
    // past kCStringCap bytes. The cap counts bytes, not characters, and may cut a character in
    // two; its remaining part then becomes a replacement character below.
    for (std::size_t i = 0; i < kCStringCap && pointer[i] != '\0'; ++i) {
        raw.push_back(pointer[i]);
    }
    std::string text;
    text.reserve(raw.size());
    const std::string_view rest(raw);
    std::size_t offset = 0;
    while (offset < rest.size()) {
        std::size_t consumed = 0;
        if (sequenceLength(rest.substr(offset), consumed) == 0) {
            // One U+FFFD stands for the whole ill-formed prefix: 61 E2 82 62 gives a, one
            // replacement and b. Since consumed is at least 1, the loop moves on even over bad
            // bytes.
            text += kReplacementCharacter;
        } else {
            text += rest.substr(offset, consumed);
        }
        offset += consumed;
    }
    return text;
}

KessalJson objectReply(const std::optional<std::string>& text) {
    if (!text) {
        return KessalJson::object();
    }
    KessalJson value = parseReply(*text);
    // JSON null counts as having nothing to report, like a missing reply. A number, string or
    // array means that the reply has another shape than expected, so it throws.
    if (value.is_null()) {
        return KessalJson::object();
    }
    if (!value.is_object()) {
        throw KessalTypeError(std::string("engine reply is not a JSON object but ") + value.type_name());
    }
    return value;
}

KessalRows arrayReply(const std::optional<std::string>& text) {
    if (!text) {
        return {};
    }
    KessalJson value = parseReply(*text);
    // More lenient than objectReply(): valid JSON of another type gives empty rows. Text that does
    // not parse has already thrown above.
    if (!value.is_array()) {
        return {};
    }
    return KessalRows(std::move(value));
}

KessalJson pollReply(const std::optional<std::string>& text, const KessalJson& fallback) {
    if (!text) {
        return fallback;
    }
    KessalJson value = kessal_json::parseOrDiscarded(*text);
    if (!value.is_object()) {
        return fallback;  // also a discarded value: text that is not JSON
    }
    return value;
}

KessalJson drainReply(const std::optional<std::string>& text, std::int32_t cursor) {
    if (text) {
        KessalJson value = parseReply(*text);
        if (value.is_object()) {
            return value;
        }
        // A null falls through to the empty batch below, the same as no reply; other types throw.
        if (!value.is_null()) {
            throw KessalTypeError(std::string("engine reply is not a JSON object but ") + value.type_name());
        }
    }
    KessalJson empty = KessalJson::object();
    empty["events"] = KessalJson::array();
    // Giving the cursor back lets a caller store last_seq after every drain without asking whether
    // anything came.
    empty["last_seq"] = cursor;
    return empty;
}

namespace {

std::optional<std::string> decoded(const std::optional<std::string>& bytes) {
    // No reply stays distinct from an empty one: empty text would go on to the parser and fail
    // there as invalid JSON.
    if (!bytes) {
        return std::nullopt;
    }
    return decodeStrictUtf8(bytes->c_str());
}

}  // namespace

KessalJson objectReplyOfBytes(const std::optional<std::string>& bytes) {
    return objectReply(decoded(bytes));
}

KessalJson drainReplyOfBytes(const std::optional<std::string>& bytes, std::int32_t cursor) {
    return drainReply(decoded(bytes), cursor);
}

std::optional<KessalRows> historyOfBytes(const std::optional<std::string>& bytes) {
    const std::optional<std::string> text = decoded(bytes);
    if (!text) {
        return std::nullopt;
    }
    KessalJson value = kessal_json::parseOrDiscarded(*text);
    // nullopt marks a history that is missing or unreadable, while an empty array gives present
    // but empty rows, so the caller can tell them apart. Bytes that are not UTF-8 throw earlier,
    // in decoded().
    if (!value.is_array()) {
        return std::nullopt;
    }
    return KessalRows(std::move(value));
}

std::string rawReply(const std::optional<std::string>& text) {
    return text ? *text : std::string("[]");
}

std::string ownedText(const std::optional<std::string>& text) {
    return text.value_or(std::string());
}

}  // namespace kessal_reply
