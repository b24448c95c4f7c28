#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

#include "base/kessal_json.h"

// An array reply: the decoded JSON array whose elements are read as objects. An element that is not an object
// raises KessalTypeError when it is read, not when the reply is decoded.
class KessalRows {
public:
    KessalRows() : m_items(KessalJson::array()) {}
    explicit KessalRows(KessalJson array);

    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    // The element as an object; throws KessalTypeError when it is not one (or std::out_of_range past the end).
    const KessalJson& at(std::size_t index) const;
    const KessalJson& operator[](std::size_t index) const { return at(index); }
    const KessalJson& json() const { return m_items; }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = KessalJson;
        using difference_type = std::ptrdiff_t;
        using pointer = const KessalJson*;
        using reference = const KessalJson&;

        const_iterator() = default;
        const_iterator(const KessalRows* rows, std::size_t index) : m_rows(rows), m_index(index) {}
        reference operator*() const { return m_rows->at(m_index); }
        pointer operator->() const { return &m_rows->at(m_index); }
        const_iterator& operator++() {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator copy = *this;
            ++m_index;
            return copy;
        }
        bool operator==(const const_iterator& other) const = default;

    private:
        const KessalRows* m_rows = nullptr;
        std::size_t m_index = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    KessalJson m_items;
};

// The decoding rules of the engine boundary. A reply is std::nullopt when the engine returned a null pointer.
namespace kessal_reply {

// Bytes up to the NUL, decoded as strict UTF-8; throws KessalDecodeError on a malformed sequence.
std::string decodeStrictUtf8(const char* bytes);

// Text of an engine-owned C string (the last error): null gives "", at most kCStringCap bytes are read,
// malformed UTF-8 becomes U+FFFD. Never throws, never frees.
inline constexpr std::size_t kCStringCap = 4097;
std::string readCString(const char* pointer);

// Object reply: absent or JSON null give {}; text that is not JSON throws KessalDecodeError, JSON of another
// kind throws KessalTypeError.
KessalJson objectReply(const std::optional<std::string>& text);
// Array reply: absent gives []; text that is not JSON throws KessalDecodeError; any JSON other than an array
// gives [].
KessalRows arrayReply(const std::optional<std::string>& text);
// Poll reply: anything but a JSON object (absent, empty, null, an array, text that is not JSON) gives the
// fallback; never throws.
KessalJson pollReply(const std::optional<std::string>& text, const KessalJson& fallback = KessalJson::object());
// Drain reply: like the object reply, but absent and JSON null give {"events": [], "last_seq": cursor}.
KessalJson drainReply(const std::optional<std::string>& text, std::int32_t cursor);
// The replies above read from the undecoded bytes of an engine call (KessalEngine's ...Bytes members), which are
// decoded as strict UTF-8 first (KessalDecodeError); they touch no engine, so any thread may run them.
KessalJson objectReplyOfBytes(const std::optional<std::string>& bytes);
KessalJson drainReplyOfBytes(const std::optional<std::string>& bytes, std::int32_t cursor);
// The history: none for an absent reply, text that is not JSON or JSON that is not an array.
std::optional<KessalRows> historyOfBytes(const std::optional<std::string>& bytes);
// Raw reply text: absent gives "[]".
std::string rawReply(const std::optional<std::string>& text);
// Owned text: absent gives "".
std::string ownedText(const std::optional<std::string>& text);

}  // namespace kessal_reply
