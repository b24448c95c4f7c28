#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// A cursor over JSON text that checks it as nlohmann::json::parse checks it (strict JSON with UTF-8 strings;
// numbers as the library reads them) and builds nothing: scalars are read as spans of the text, containers are
// walked or skipped. Its user reads the values it wants and skips the rest.
class MorviJsonScanner {
public:
    enum class Kind : std::uint8_t { null, flag, integer, text, other };
    // A scalar value; a text is the span between its quotes, still escaped when `escaped`.
    struct Scalar {
        Kind kind = Kind::other;
        std::int64_t integer = 0;
        bool flag = false;
        const char* begin = nullptr;
        const char* end = nullptr;
        bool escaped = false;
    };
    // A key's text: as it stands in the text, or decoded into `buffer`; a longer one reads as empty.
    using KeyBuffer = std::array<char, 16>;

    explicit MorviJsonScanner(std::string_view text) : m_p(text.data()), m_end(text.data() + text.size()) {}

    bool at(char c) const { return m_p < m_end && *m_p == c; }
    bool atContainer() const { return at('[') || at('{'); }
    // The end of the text, or a NUL byte (which the JSON library reads as the end).
    bool atEnd() const { return m_p == m_end || *m_p == '\0'; }
    // Whether the text from the cursor to its end is UTF-8.
    bool restIsUtf8() const;
    // Steps over a byte order mark, if any; false for a broken one.
    bool byteOrderMark();
    // Inlined everywhere: it runs between any two tokens, and compact JSON has no white space there.
    [[gnu::always_inline]] void whitespace() {
        if (m_p < m_end && isSpace(*m_p)) {
            skipSpaces();
        }
    }

    // The elements of the array at the cursor (on its opening bracket): `element()` reads each from its first
    // byte; the cursor ends after the closing bracket. False when the text is not JSON or `element()` is false.
    template <typename Element>
    bool elements(Element&& element) {
        return items(']', element);
    }
    // The members of the object at the cursor: `member(name)` reads each value from its first byte.
    template <typename Member>
    bool members(Member&& member) {
        return items('}', [&] {
            KeyBuffer buffer{};
            std::string_view name;
            return key(name, buffer) && member(name);
        });
    }

    // One value of any kind, checked and dropped.
    bool skipValue();
    // A scalar value at the cursor; false for a container or text that is not JSON.
    bool scalar(Scalar& out);
    // The text of a string scalar, unescaped.
    static void decode(const Scalar& text, std::string& target);

private:
    static bool isSpace(char c) {
        return static_cast<unsigned char>(c) <= ' ' && (c == ' ' || c == '\t' || c == '\n' || c == '\r');
    }

    template <typename Item>
    bool items(char closing, Item&& item) {
        ++m_p;
        whitespace();
        if (at(closing)) {
            ++m_p;
            return true;
        }
        while (true) {
            if (!item()) {
                return false;
            }
            whitespace();
            if (at(',')) {
                ++m_p;
                whitespace();
                continue;
            }
            if (!at(closing)) {
                return false;
            }
            ++m_p;
            return true;
        }
    }

    void skipSpaces();
    // A key at the cursor, then the colon, with the white space around it.
    bool key(std::string_view& name, KeyBuffer& buffer);
    bool string(Scalar& out);
    bool shortInteger(Scalar& out);
    bool number(Scalar& out);
    bool digitRun();
    bool literal(std::string_view word);

    const char* m_p;
    const char* m_end;
};
