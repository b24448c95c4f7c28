#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "standin/ai_fixture.h"

// The AI fixture (a fresh storage root) with readers of the LAN services' and the telemetry service's replies,
// which are freed once read.
class LanStandinTest : public AiStandinTest {
protected:
    void SetUp() override;
    // Every reply the test read was freed.
    void TearDown() override;

    static nlohmann::json shareStatus();
    static nlohmann::json meshStatus();
    static nlohmann::json meshDrain(int32_t lastSeq);
    static nlohmann::json plexStatus();
    static nlohmann::json plexDrain();
    static nlohmann::json telemetryStatus();
    static nlohmann::json telemetryProjects();
    static nlohmann::json aggregate();

    // Polls until the condition holds; false (and a failure) when it never does.
    static bool waitFor(const std::function<bool()>& condition);

private:
    int64_t m_liveAtStart = 0;  // owned texts that earlier tests left
};
