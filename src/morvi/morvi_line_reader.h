#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "morvi/morvi_json_scanner.h"
#include "morvi/morvi_models.h"

// Reads one trimmed "morvi1" line straight into a MorviEvent in one pass over its bytes, without a JSON tree or
// token buffers: the line's texts are copied once, into the event. It accepts exactly the text that
// nlohmann::json::parse accepts (strict JSON with UTF-8 strings; a leading byte order mark; after the object only
// white space, or a NUL byte, which ends the text), and a key given twice counts with its last value, as in the
// parsed tree; the key table is the one of MorviEvent::parseLine. The whole line is kept as the raw text, so the
// bytes after such a NUL must be UTF-8 too.
class MorviLineReader {
public:
    static std::optional<MorviEvent> read(std::string_view trimmed);

private:
    using Data = MorviEvent::Data;
    using Scalar = MorviJsonScanner::Scalar;

    // How a key of the line is read into the event.
    enum class Form : std::uint8_t { tag, integer, text, dtype, shape, links, branches };
    struct LineKey {
        std::string_view name;
        Form form;
        std::int64_t Data::*integer = nullptr;
        std::string Data::*text = nullptr;
    };
    // A key of a link or branch object and the member it is read into (exactly one is set).
    template <typename Record>
    struct RecordKey {
        std::string_view name;
        std::int64_t Record::*integer = nullptr;
        std::string Record::*text = nullptr;
        bool Record::*flag = nullptr;
    };
    static constexpr std::size_t kLineKeyCount = 18;
    static const std::array<LineKey, kLineKeyCount> kLineKeys;
    static const std::array<RecordKey<MorviLinkCoord>, 4> kLinkKeys;
    static const std::array<RecordKey<MorviBranch>, 7> kBranchKeys;
    // A key table's entries by a hash of the name (see morvi_line_reader.cpp); a slot holds an entry or the
    // table's size.
    using KeySlots = std::array<std::uint8_t, 64>;
    static const KeySlots kLineSlots;
    static const KeySlots kLinkSlots;
    static const KeySlots kBranchSlots;

    explicit MorviLineReader(std::string_view text);

    bool parse();
    // The value of a line key (kLineKeyCount for a key of no use).
    bool value(std::size_t key);
    bool shapeArray(bool& ok);
    template <typename Record, std::size_t N>
    bool records(const std::array<RecordKey<Record>, N>& keys, const KeySlots& places, std::vector<Record>& list,
                 bool& ok);
    template <typename Record, std::size_t N>
    bool record(const std::array<RecordKey<Record>, N>& keys, const KeySlots& places, std::vector<Record>& list,
                bool& ok);

    MorviJsonScanner m_scanner;
    // Where the raw line's bytes go, in m_data's block (set when m_data is made).
    char* m_raw = nullptr;
    std::shared_ptr<Data> m_data;
    // Whether each key holds a value of its type; an absent key takes its default, but the tag must be there.
    std::array<bool, kLineKeyCount> m_ok{};
};
