#pragma once

#include <functional>
#include <source_location>

#include <QTest>

#include <gtest/gtest.h>

namespace support {

// Long enough for a suite run with twice as many jobs as cores on a loaded machine.
inline constexpr int kWaitLimitMs = 30'000;

// Runs the event loop until the condition holds and says whether it did; when it gives up, the test fails at the
// caller's line, so a check after a wait that never ended cannot pass on what was there before.
inline bool waitUntil(const std::function<bool()>& condition, int limitMs = kWaitLimitMs,
                      const std::source_location where = std::source_location::current()) {
    if (QTest::qWaitFor(condition, limitMs)) {
        return true;
    }
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << "gave up waiting after " << limitMs << " ms";
    return false;
}

}  // namespace support
