// The layer-event feed's line parser and a receiver without a socket: the bytes as one datagram (read one
// character per byte, as the socket does) and as UTF-8 text, split and folded line by line.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

// The lines of a text that parse, counted the way the receiver splits it.
std::int64_t parsedLines(std::string_view text) {
    std::int64_t count = 0;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        if (const auto event = MorviEvent::parseLine(text.substr(begin, end - begin))) {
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
