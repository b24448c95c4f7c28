// The layer-event feed's line parser and a receiver without a socket: the bytes as one datagram (read one
// character per byte, as the socket does) and as UTF-8 text, split and folded line by line. The parser reads the
// line's bytes in one pass; every line is also read from the JSON library's parsed tree with the key table, and
// the two must agree on whether there is an event and on every field.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "morvi/morvi_models.h"
#include "morvi/morvi_receiver.h"

namespace {

bool isUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
        if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

using zz_fuzz::Json;

// Each reader leaves `out` at its default for an absent or null key and fails on a value of another type.
bool treeInteger(const Json& object, const char* key, std::int64_t& out) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return true;
    }
    if (it->is_number_unsigned()) {
        if (it->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
            return false;
        }
        out = static_cast<std::int64_t>(it->get<std::uint64_t>());
        return true;
    }
    if (!it->is_number_integer()) {
        return false;
    }
    out = it->get<std::int64_t>();
    return true;
}

bool treeText(const Json& object, const char* key, std::string& out) {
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

template <typename Record>
bool treeRecords(const Json& object, const char* key, std::vector<Record>& out) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return true;
    }
    if (!it->is_array()) {
        return false;
    }
    for (const auto& element : *it) {
        const auto record = Record::fromJson(nlohmann::json(element));
        if (!record) {
            return false;
        }
        out.push_back(*record);
    }
    return true;
}

// A line read from the parsed tree: each field, or nullopt where parseLine gives no event.
struct TreeLine {
    std::int64_t seq = 0, idx = 0, z = 0, y = 0, x = 0, l = 0, connections = 0, t0Ns = 0, t1Ns = 0, unused = 0;
    std::string phase, layer, combine, label;
    std::vector<MorviLinkCoord> links;
    std::vector<MorviBranch> branches;
};

std::optional<TreeLine> readTree(std::string_view line) {
    const std::string_view trimmed = morviTrim(line);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    // The line is kept whole as the raw text: the bytes after a NUL that ends the JSON text are UTF-8 too.
    if (!isUtf8(trimmed)) {
        return std::nullopt;
    }
    const Json object = Json::parse(trimmed, nullptr, false);
    if (!object.is_object() || object.value("v", Json()) != "morvi1") {
        return std::nullopt;
    }
    TreeLine t;
    bool ok = treeInteger(object, "seq", t.seq) && treeInteger(object, "idx", t.idx) && treeInteger(object, "z", t.z) &&
              treeInteger(object, "y", t.y) && treeInteger(object, "x", t.x) && treeInteger(object, "l", t.l) &&
              treeInteger(object, "connections", t.connections) && treeInteger(object, "t0_ns", t.t0Ns) &&
              treeInteger(object, "t1_ns", t.t1Ns) && treeInteger(object, "dtype", t.unused) &&
              treeText(object, "phase", t.phase) && treeText(object, "layer", t.layer) &&
              treeText(object, "combine", t.combine) && treeText(object, "label", t.label) &&
              treeRecords(object, "links", t.links) && treeRecords(object, "branches", t.branches);
    const auto shape = object.find("shape");
    if (shape != object.end() && !shape->is_null()) {
        ok = ok && shape->is_array() && std::all_of(shape->begin(), shape->end(), [](const Json& element) {
                 return element.is_number_integer() &&
                        (!element.is_number_unsigned() || element.get<std::uint64_t>() <= INT64_MAX);
             });
    }
    return ok ? std::optional<TreeLine>(std::move(t)) : std::nullopt;
}

void checkAgainstTree(std::string_view line, const std::optional<MorviEvent>& event) {
    const std::optional<TreeLine> tree = readTree(line);
    ZZ_FUZZ_CHECK(tree.has_value() == event.has_value());
    if (!event) {
        return;
    }
    const MorviEvent& e = *event;
    ZZ_FUZZ_CHECK(e.seq() == tree->seq && e.idx() == tree->idx && e.z() == tree->z && e.y() == tree->y &&
                  e.x() == tree->x && e.l() == tree->l && e.connections() == tree->connections &&
                  e.t0Ns() == tree->t0Ns && e.t1Ns() == tree->t1Ns);
    ZZ_FUZZ_CHECK(e.phase() == tree->phase && e.layer() == tree->layer && e.combine() == tree->combine &&
                  e.label() == tree->label);
    ZZ_FUZZ_CHECK(e.links() == tree->links && e.branches() == tree->branches);
    ZZ_FUZZ_CHECK(e.raw() == morviTrim(line));
}

// The lines of a text that parse, counted the way the receiver splits it.
std::int64_t parsedLines(std::string_view text) {
    std::int64_t count = 0;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        const std::string_view line = text.substr(begin, end - begin);
        const auto event = MorviEvent::parseLine(line);
        checkAgainstTree(line, event);
        if (event) {
            ZZ_FUZZ_CHECK(isUtf8(event->raw()));
            ZZ_FUZZ_CHECK(!event->raw().empty());
            // What is logged of it is text too.
            ZZ_FUZZ_CHECK(isUtf8(event->logSummary()));
            ++count;
        }
        begin = end + 1;
    }
    return count;
}

void checkState(const MorviState& state, std::int64_t expectedCount) {
    ZZ_FUZZ_CHECK(state.eventCount() == expectedCount);
    ZZ_FUZZ_CHECK(state.timeMaxNs() >= 1);
    ZZ_FUZZ_CHECK(state.latestByIdx()->size() <= MorviReceiver::kMaxLayersPerRun);
    ZZ_FUZZ_CHECK(state.pulseByIdx()->empty() || state.pulseByIdx()->size() == state.latestByIdx()->size());
    ZZ_FUZZ_CHECK(state.logLines().size() <= MorviReceiver::kMaxLogLines);
    if (state.lastEvent()) {
        ZZ_FUZZ_CHECK(state.lastEvent()->idx() == state.lastIdx());
        ZZ_FUZZ_CHECK(state.latestByIdx()->contains(state.lastIdx()));
        ZZ_FUZZ_CHECK(isUtf8(state.lastEvent()->raw()));
    } else {
        ZZ_FUZZ_CHECK(state.lastIdx() == -1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = zz_fuzz::text(data, size);

    // As the socket hands a datagram over: one character per byte.
    const std::string latin1 = morviLatin1ToUtf8(bytes);
    ZZ_FUZZ_CHECK(isUtf8(latin1));
    MorviReceiver fromSocket(MorviListenConfig{MorviListenScope::loopback, 0});
    fromSocket.ingestDatagram(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    const std::int64_t socketLines = parsedLines(latin1);
    checkState(fromSocket.state(), socketLines);

    // As text handed in directly: bytes that are not UTF-8 never make a line.
    MorviReceiver fromText(MorviListenConfig{MorviListenScope::loopback, 0});
    fromText.ingestText(bytes);
    fromText.tickPulse();
    const std::int64_t textLines = parsedLines(bytes);
    checkState(fromText.state(), textLines);

    // The playhead stays in the window, whichever way round its ends lie.
    const std::int64_t wanted = fromSocket.state().lastSeq();
    fromSocket.setPlayhead(wanted, size % 2 == 0);
    const MorviState& state = fromSocket.state();
    ZZ_FUZZ_CHECK(state.playheadNs() >= std::min(state.timeMinNs(), state.timeMaxNs()));
    ZZ_FUZZ_CHECK(state.playheadNs() <= std::max(state.timeMinNs(), state.timeMaxNs()));
    return 0;
}
