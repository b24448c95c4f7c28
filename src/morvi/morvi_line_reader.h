#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "morvi/morvi_models.h"

// Reads one trimmed "morvi1" line straight into a MorviEvent in one pass over its bytes, without a JSON tree or
// token buffers: the line's texts are copied once, into the event. It accepts exactly the text that
// nlohmann::json::parse accepts (strict JSON with UTF-8 strings; a leading byte order mark; after the object only
// white space, or a NUL byte, which ends the text), and a key given twice counts with its last value, as in the
// parsed tree; the key table is the one of MorviEvent::parseLine.
class MorviLineReader {
public:
    static std::optional<MorviEvent> read(std::string_view trimmed);

private:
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

    // The line's keys; `unknown` for any other.
    enum Key : std::uint8_t {
        unknown,
        v,
        seq,
        phase,
        idx,
        z,
        y,
        x,
        l,
        layer,
        dtype,
        connections,
        t0Ns,
        t1Ns,
        shape,
        links,
        branches,
        combine,
        label,
        keyCount
    };
    // The keys of a link or branch object.
    enum RecordKey : std::uint8_t { other, rz, ry, rx, rl, type, slot, remote, tz, ty, tx, tl, recordKeyCount };

    explicit MorviLineReader(std::string_view text);

    bool parse();
    bool topValue(Key key);
    bool records(Key list);
    bool record(Key list, bool& ok);
    bool shapeArray();
    // One value of any kind, validated and dropped.
    bool skipValue();
    // A scalar value at the cursor; false for a container or text that is not JSON.
    bool scalar(Scalar& out);
    // A key (its text decoded into a small buffer), then the colon.
    bool key(std::string_view& name, std::array<char, 16>& buffer);
    bool string(Scalar& out);
    bool number(Scalar& out);
    bool literal(std::string_view word);
    void whitespace();
    bool at(char c) const { return m_p < m_end && *m_p == c; }

    static bool setInteger(const Scalar& value, std::int64_t& target);
    static bool setText(const Scalar& value, std::string& target);
    static void decode(const Scalar& text, std::string& target);

    const char* m_p;
    const char* m_end;
    std::shared_ptr<MorviEvent::Data> m_data;
    bool m_tagOk = false;
    std::array<bool, keyCount> m_ok{};
};
