#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "morvi/morvi_models.h"

// Reads one trimmed "morvi1" line from the JSON library's SAX events straight into a MorviEvent, without
// building a JSON tree. It accepts exactly the text that nlohmann::json::parse accepts, and a key given twice
// counts with its last value, as in the parsed tree; the key table is the one of MorviEvent::parseLine.
class MorviLineReader {
public:
    static std::optional<MorviEvent> read(std::string_view trimmed);

    // The SAX interface of nlohmann::json::sax_parse.
    bool null();
    bool boolean(bool value);
    bool number_integer(std::int64_t value);
    bool number_unsigned(std::uint64_t value);
    bool number_float(double value, const std::string& text);
    bool string(std::string& value);
    template <typename Binary>
    bool binary(Binary&) {
        return false;  // not produced by JSON text
    }
    bool start_object(std::size_t elements);
    bool key(std::string& name);
    bool end_object();
    bool start_array(std::size_t elements);
    bool end_array();
    template <typename Error>
    bool parse_error(std::size_t, const std::string&, const Error&) {
        return false;
    }

private:
    enum class Context : std::uint8_t { top, skip, shape, links, link, branches, branch };
    enum class Kind : std::uint8_t { null, flag, integer, text, other };
    struct Value {
        Kind kind;
        std::int64_t integer = 0;
        bool flag = false;
        std::string* text = nullptr;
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

    MorviLineReader();

    bool value(const Value& value);
    void setTop(const Value& value);
    void setRecord(const Value& value);
    // A container where the current key wants another type (or any type, for an unknown key): skipped.
    bool enterMismatch();
    static bool setInteger(const Value& value, std::int64_t& target);
    static bool setText(const Value& value, std::string& target);

    std::shared_ptr<MorviEvent::Data> m_data;
    std::vector<Context> m_stack;
    Key m_key = unknown;
    RecordKey m_recordKey = other;
    bool m_tagOk = false;
    bool m_rejected = false;
    std::array<bool, keyCount> m_ok{};
    std::array<bool, recordKeyCount> m_recordOk{};
    std::optional<MorviLinkCoord> m_link;
    std::optional<MorviBranch> m_branch;
};
