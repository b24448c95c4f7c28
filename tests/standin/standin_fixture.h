#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/kessal_exports.h"
#include "engine/kessal_library.h"

// The stand-in's exports called directly, resolved through the binding's loader from the library beside the
// test executable.
template <KessalExport E>
typename KessalExportTraits<E>::Fn engineFn() {
    static const auto fn = reinterpret_cast<typename KessalExportTraits<E>::Fn>(
        KessalLibrary::shared()->resolve(KessalExportTraits<E>::name));
    return fn;
}

template <KessalExport E, typename... Args>
auto call(Args&&... args) {
    return engineFn<E>()(std::forward<Args>(args)...);
}

using Pixel = std::array<uint8_t, 4>;

// One frame read back the way the binding does it: the engine's size, then a read of exactly that many bytes.
struct FrameRead {
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t written = 0;
    std::vector<uint8_t> bytes;

    Pixel pixel(uint32_t x, uint32_t y) const;
};

// Sets an environment switch for the test's lifetime and resets the stand-in, which reads its switches again.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_previous;
};

// Every test starts from a reset stand-in.
class StandinTest : public ::testing::Test {
protected:
    void SetUp() override;

    static uint64_t createEngine();
    // A created engine after a successful init at that size.
    static uint64_t runningEngine(uint32_t width = 64, uint32_t height = 48);
    static std::string lastError(uint64_t handle);
    static FrameRead readFrame(uint64_t handle);
    static int control(const std::string& json);
};
