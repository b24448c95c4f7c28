#include "standin/standin_fixture.h"

#include <cstdlib>

#include "support/standin_control.h"

Pixel FrameRead::pixel(uint32_t x, uint32_t y) const {
    // Four bytes per pixel, row by row: in a frame 64 wide, pixel (3, 2) starts at (2 * 64 + 3) *
    // 4 = 524.
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
    return {bytes.at(at), bytes.at(at + 1), bytes.at(at + 2), bytes.at(at + 3)};
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : m_name(name) {
    // Copied before setenv, which may invalidate the pointer. A variable that was set but empty is
    // later restored as empty, not removed.
    if (const char* previous = std::getenv(name)) {
        m_previous = previous;
    }
    setenv(name, value.c_str(), 1);
    standin::reset();
}

ScopedEnv::~ScopedEnv() {
    if (m_previous) {
        setenv(m_name, m_previous->c_str(), 1);
    } else {
        unsetenv(m_name);
    }
    standin::reset();
}

void StandinTest::SetUp() {
    standin::reset();
}

uint64_t StandinTest::createEngine() {
    return call<KessalExport::KessalEngineCreate>();
}

uint64_t StandinTest::runningEngine(uint32_t width, uint32_t height) {
    const uint64_t handle = createEngine();
    EXPECT_EQ(call<KessalExport::KessalInit>(handle, uint64_t{0}, width, height, 1.0), 0);
    return handle;
}

std::string StandinTest::lastError(uint64_t handle) {
    const char* text = call<KessalExport::KessalGetLastError>(handle);
    return text == nullptr ? std::string() : std::string(text);
}

FrameRead StandinTest::readFrame(uint64_t handle) {
    FrameRead frame;
    frame.width = call<KessalExport::KessalFrameWidth>(handle);
    frame.height = call<KessalExport::KessalFrameHeight>(handle);
    frame.bytes.assign(static_cast<std::size_t>(frame.width) * frame.height * 4, 0);
    frame.written =
        call<KessalExport::KessalReadFrame>(handle, frame.bytes.data(), static_cast<int32_t>(frame.bytes.size()));
    return frame;
}

int StandinTest::control(const std::string& json) {
    return standin::control(json);
}
