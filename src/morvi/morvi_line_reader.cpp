#include "morvi/morvi_line_reader.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>

namespace {

using Kind = MorviJsonScanner::Kind;

// Compared byte by byte: the names are a few bytes long.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

// The size of MorviLineReader::KeySlots (the tables would not convert otherwise).
constexpr std::size_t kSlotCount = 64;

std::size_t slotOf(std::string_view name) {
    const auto first = static_cast<unsigned char>(name.front());
    const auto last = static_cast<unsigned char>(name.back());
    return (name.size() * 5 + first * 3 + last) % kSlotCount;
}

// Each entry in the slot of its name's hash, or the next free one after it.
template <typename Key, std::size_t N>
std::array<std::uint8_t, kSlotCount> slotsOf(const std::array<Key, N>& keys) {
    static_assert(N < kSlotCount);
    std::array<std::uint8_t, kSlotCount> places{};
    places.fill(static_cast<std::uint8_t>(N));
    for (std::size_t i = 0; i < N; ++i) {
        std::size_t slot = slotOf(keys[i].name);
        while (places[slot] != N) {
            slot = (slot + 1) % kSlotCount;
        }
        places[slot] = static_cast<std::uint8_t>(i);
    }
    return places;
}

// The entry of a name, or N.
template <typename Key, std::size_t N>
std::size_t indexOf(const std::array<Key, N>& keys, const std::array<std::uint8_t, kSlotCount>& places,
                    std::string_view name) {
    if (name.empty()) {
        return N;
    }
    for (std::size_t slot = slotOf(name); places[slot] != N; slot = (slot + 1) % kSlotCount) {
        if (sameName(keys[places[slot]].name, name)) {
            return places[slot];
        }
    }
    return N;
}

// Allocates a shared block with room for `bytes` more behind the object, and says where they begin. The copy kept
// in the block only frees it (with the same size).
template <typename T>
class WithBytesBehind {
public:
    using value_type = T;

    WithBytesBehind(std::size_t bytes, char** behind) : m_bytes(bytes), m_behind(behind) {}
    template <typename U>
    WithBytesBehind(const WithBytesBehind<U>& other) : m_bytes(other.bytes()), m_behind(other.behind()) {}

    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= alignof(Unit));
        Unit* block = std::allocator<Unit>().allocate(units(n));
        *m_behind = reinterpret_cast<char*>(block) + n * sizeof(T);
        return reinterpret_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t n) {
        std::allocator<Unit>().deallocate(reinterpret_cast<Unit*>(block), units(n));
    }

    std::size_t bytes() const { return m_bytes; }
    char** behind() const { return m_behind; }
    template <typename U>
    bool operator==(const WithBytesBehind<U>& other) const {
        return m_bytes == other.bytes();
    }

private:
    using Unit = std::max_align_t;
    std::size_t units(std::size_t n) const { return (n * sizeof(T) + m_bytes + sizeof(Unit) - 1) / sizeof(Unit); }

    std::size_t m_bytes;
    char** m_behind;
};

bool allOk(const auto& flags) {
    return std::all_of(flags.begin(), flags.end(), [](bool ok) { return ok; });
}

// Whether a text reads as `word` once unescaped.
bool textEquals(const MorviJsonScanner::Scalar& text, std::string_view word) {
    if (!text.escaped) {
        return std::string_view(text.begin, static_cast<std::size_t>(text.end - text.begin)) == word;
    }
    std::string decoded;
    MorviJsonScanner::decode(text, decoded);
    return decoded == word;
}

// A null is the member's default.
bool setInteger(const MorviJsonScanner::Scalar& value, std::int64_t& target) {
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

bool setText(const MorviJsonScanner::Scalar& value, std::string& target) {
    if (value.kind == Kind::null) {
        target.clear();
        return true;
    }
    if (value.kind == Kind::text) {
        MorviJsonScanner::decode(value, target);
        return true;
    }
    return false;
}

}  // namespace

const std::array<MorviLineReader::LineKey, MorviLineReader::kLineKeyCount> MorviLineReader::kLineKeys{{
    {"v", Form::tag},
    {"seq", Form::integer, &Data::seq},
    {"phase", Form::text, nullptr, &Data::phase},
    {"idx", Form::integer, &Data::idx},
    {"z", Form::integer, &Data::z},
    {"y", Form::integer, &Data::y},
    {"x", Form::integer, &Data::x},
    {"l", Form::integer, &Data::l},
    {"layer", Form::text, nullptr, &Data::layer},
    {"dtype", Form::dtype},
    {"connections", Form::integer, &Data::connections},
    {"t0_ns", Form::integer, &Data::t0Ns},
    {"t1_ns", Form::integer, &Data::t1Ns},
    {"shape", Form::shape},
    {"links", Form::links},
    {"branches", Form::branches},
    {"combine", Form::text, nullptr, &Data::combine},
    {"label", Form::text, nullptr, &Data::label},
}};

const std::array<MorviLineReader::RecordKey<MorviLinkCoord>, 4> MorviLineReader::kLinkKeys{{
    {"z", &MorviLinkCoord::m_z},
    {"y", &MorviLinkCoord::m_y},
    {"x", &MorviLinkCoord::m_x},
    {"l", &MorviLinkCoord::m_l},
}};

const std::array<MorviLineReader::RecordKey<MorviBranch>, 7> MorviLineReader::kBranchKeys{{
    {"type", nullptr, &MorviBranch::m_type},
    {"slot", &MorviBranch::m_slot},
    {"remote", nullptr, nullptr, &MorviBranch::m_remote},
    {"tz", &MorviBranch::m_tz},
    {"ty", &MorviBranch::m_ty},
    {"tx", &MorviBranch::m_tx},
    {"tl", &MorviBranch::m_tl},
}};

const MorviLineReader::KeySlots MorviLineReader::kLineSlots = slotsOf(kLineKeys);
const MorviLineReader::KeySlots MorviLineReader::kLinkSlots = slotsOf(kLinkKeys);
const MorviLineReader::KeySlots MorviLineReader::kBranchSlots = slotsOf(kBranchKeys);

// The data and the raw line's bytes come in one block.
MorviLineReader::MorviLineReader(std::string_view text)
    : m_scanner(text), m_data(std::allocate_shared<Data>(WithBytesBehind<Data>(text.size(), &m_raw))) {
    m_ok.fill(true);
    m_ok[0] = false;  // the tag
}

std::optional<MorviEvent> MorviLineReader::read(std::string_view trimmed) {
    MorviLineReader reader(trimmed);
    if (!reader.parse() || !allOk(reader.m_ok)) {
        return std::nullopt;
    }
    std::copy(trimmed.begin(), trimmed.end(), reader.m_raw);
    reader.m_data->raw = std::string_view(reader.m_raw, trimmed.size());
    return MorviEvent(std::move(reader.m_data));
}

// The line: an optional byte order mark, one object, then white space up to the end or a NUL byte (then any UTF-8).
bool MorviLineReader::parse() {
    if (!m_scanner.byteOrderMark()) {
        return false;
    }
    m_scanner.whitespace();
    if (!m_scanner.at('{')) {
        return false;  // not JSON, or JSON that is not an object
    }
    if (!m_scanner.members([this](std::string_view name) { return value(indexOf(kLineKeys, kLineSlots, name)); })) {
        return false;
    }
    m_scanner.whitespace();
    // A NUL byte ends the JSON text, but the bytes after it stay in the raw line, which is UTF-8 text.
    return m_scanner.atEnd() && m_scanner.restIsUtf8();
}

bool MorviLineReader::value(std::size_t key) {
    if (key == kLineKeyCount) {
        return m_scanner.skipValue();
    }
    const LineKey& line = kLineKeys[key];
    Data& d = *m_data;
    bool& ok = m_ok[key];
    if (m_scanner.at('[')) {
        switch (line.form) {
            case Form::shape:
                return shapeArray(ok);
            case Form::links:
                return records(kLinkKeys, kLinkSlots, d.links, ok);
            case Form::branches:
                return records(kBranchKeys, kBranchSlots, d.branches, ok);
            default:
                break;
        }
    }
    if (m_scanner.atContainer()) {
        ok = false;
        return m_scanner.skipValue();
    }
    Scalar value;
    if (!m_scanner.scalar(value)) {
        return false;
    }
    switch (line.form) {
        case Form::tag:
            ok = value.kind == Kind::text && textEquals(value, "morvi1");
            break;
        case Form::integer:
            ok = setInteger(value, d.*line.integer);
            break;
        case Form::text:
            ok = setText(value, d.*line.text);
            break;
        case Form::dtype:
            ok = value.kind == Kind::null || value.kind == Kind::integer;
            break;
        case Form::shape:
            ok = value.kind == Kind::null;
            break;
        case Form::links:
            d.links.clear();
            ok = value.kind == Kind::null;
            break;
        case Form::branches:
            d.branches.clear();
            ok = value.kind == Kind::null;
            break;
    }
    return true;
}

// "shape": an array whose every element is an integer (within int64).
bool MorviLineReader::shapeArray(bool& ok) {
    ok = true;
    return m_scanner.elements([&] {
        if (m_scanner.atContainer()) {
            ok = false;
            return m_scanner.skipValue();
        }
        Scalar element;
        if (!m_scanner.scalar(element)) {
            return false;
        }
        ok = ok && element.kind == Kind::integer;
        return true;
    });
}

// "links" or "branches": an array of link or branch objects, each kept when all its keys hold their types.
template <typename Record, std::size_t N>
bool MorviLineReader::records(const std::array<RecordKey<Record>, N>& keys, const KeySlots& places,
                              std::vector<Record>& list, bool& ok) {
    list.clear();
    ok = true;
    return m_scanner.elements([&] {
        if (m_scanner.at('{')) {
            return record(keys, places, list, ok);
        }
        ok = false;  // an element that is not an object
        return m_scanner.skipValue();
    });
}

// One link or branch object at the cursor; `ok` goes false when a key of it holds another type.
template <typename Record, std::size_t N>
bool MorviLineReader::record(const std::array<RecordKey<Record>, N>& keys, const KeySlots& places,
                             std::vector<Record>& list, bool& ok) {
    Record record;
    std::array<bool, N> recordOk{};
    recordOk.fill(true);
    const bool read = m_scanner.members([&](std::string_view name) {
        const std::size_t field = indexOf(keys, places, name);
        if (m_scanner.atContainer()) {
            if (field < N) {
                recordOk[field] = false;
            }
            return m_scanner.skipValue();
        }
        Scalar value;
        if (!m_scanner.scalar(value)) {
            return false;
        }
        if (field == N) {
            return true;
        }
        const RecordKey<Record>& key = keys[field];
        if (key.integer != nullptr) {
            recordOk[field] = setInteger(value, record.*key.integer);
        } else if (key.text != nullptr) {
            recordOk[field] = setText(value, record.*key.text);
        } else {
            recordOk[field] = value.kind == Kind::null || value.kind == Kind::flag;
            record.*key.flag = value.kind == Kind::flag && value.flag;
        }
        return true;
    });
    if (!read) {
        return false;
    }
    if (!allOk(recordOk)) {
        ok = false;
    } else {
        list.push_back(std::move(record));
    }
    return true;
}
