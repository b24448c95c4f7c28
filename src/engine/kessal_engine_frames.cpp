#include "engine/kessal_engine.h"

#include <cstdint>
#include <limits>

namespace {

// Largest frame read back: a 2048 × 2048 RGBA target, the render size's upper bound.
constexpr std::uint64_t kMaxFrameBytes = 2048ULL * 2048ULL * 4ULL;
static_assert(kMaxFrameBytes <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()),
              "the engine takes the buffer size as int32");

}  // namespace

void KessalEngine::tick(double seconds) {
    call<KessalExport::KessalTick>(m_handle, seconds);
}

std::optional<KessalFrame> KessalEngine::readFrame(KessalFrameBytes* bytes) {
    const std::uint32_t width = call<KessalExport::KessalFrameWidth>(m_handle);
    const std::uint32_t height = call<KessalExport::KessalFrameHeight>(m_handle);
    if (width == 0 || height == 0) {
        return std::nullopt;
    }
    // width × height fits in 64 bits; checking it before the × 4 keeps the byte count from overflowing.
    const std::uint64_t pixels = std::uint64_t{width} * height;
    if (pixels > kMaxFrameBytes / 4) {
        return std::nullopt;
    }
    const auto size = static_cast<std::int32_t>(pixels * 4);
    // The engine writes straight into the frame's own bytes. They are not cleared first: a frame the engine did
    // not fill completely is dropped below, so unwritten bytes are never shown.
    KessalFrame frame{static_cast<int>(width), static_cast<int>(height),
                      bytes != nullptr ? bytes->take(size) : QByteArray(size, Qt::Uninitialized)};
    const std::int32_t written =
        call<KessalExport::KessalReadFrame>(m_handle, reinterpret_cast<std::uint8_t*>(frame.bytes.data()), size);
    if (bytes != nullptr) {
        bytes->keep(frame.bytes);
    }
    if (written != size) {
        return std::nullopt;
    }
    return frame;
}

void KessalEngine::resize(std::uint32_t width, std::uint32_t height) {
    call<KessalExport::KessalResize>(m_handle, width, height);
}

double KessalEngine::fps() const {
    return call<KessalExport::KessalGetFPS>(m_handle);
}

std::int32_t KessalEngine::bodyCount() const {
    return call<KessalExport::KessalGetBodyCount>(m_handle);
}

std::int32_t KessalEngine::morviEventCount() const {
    return call<KessalExport::KessalGetMorviEventCount>(m_handle);
}
