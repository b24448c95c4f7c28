/*
 * Calls the exports that reply with JSON text and passes each reply through owned, so the tests
 * work with parsed values. Set-up notes how many owned texts are live, and tear-down expects the
 * same number and no bad frees. Replies that change only after a while are polled for with a
 * condition.
 */
#include "standin/lan_fixture.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "support/standin_control.h"

namespace {

// Only a condition that never holds costs the full time; otherwise the wait ends at the first
// check that succeeds.
constexpr auto kLanWaitLimit = std::chrono::seconds(60);

}  // namespace

void LanStandinTest::SetUp() {
    AiStandinTest::SetUp();
    m_liveAtStart = standin::stats()["live_owned_strings"];
}

void LanStandinTest::TearDown() {
    // Taken before the base tear-down runs, so the counts are those the test left.
    const nlohmann::json stats = standin::stats();
    EXPECT_EQ(stats["live_owned_strings"], m_liveAtStart);
    EXPECT_EQ(stats["bad_frees"], 0);
    AiStandinTest::TearDown();
}

nlohmann::json LanStandinTest::shareStatus() {
    return owned(call<KessalExport::KessalAIEntityShareStatusJSON>());
}

nlohmann::json LanStandinTest::meshStatus() {
    return owned(call<KessalExport::KessalZarnikMeshStatusJSON>());
}

nlohmann::json LanStandinTest::meshDrain(int32_t lastSeq) {
    return owned(call<KessalExport::KessalZarnikMeshDrainEventsJSON>(lastSeq));
}

nlohmann::json LanStandinTest::plexStatus() {
    return owned(call<KessalExport::KessalPlexStatusJSON>());
}

nlohmann::json LanStandinTest::plexDrain() {
    // Passes 0 on each call, while meshDrain takes its number from the test.
    return owned(call<KessalExport::KessalPlexDrainEventsJSON>(0));
}

nlohmann::json LanStandinTest::telemetryStatus() {
    return owned(call<KessalExport::KessalInferReportStatusJSON>());
}

nlohmann::json LanStandinTest::telemetryProjects() {
    return owned(call<KessalExport::KessalInferReportListProjectsJSON>());
}

nlohmann::json LanStandinTest::aggregate() {
    return owned(call<KessalExport::KessalInferReportAggregateJSON>(""));
}

bool LanStandinTest::waitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + kLanWaitLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ADD_FAILURE() << "the condition never held";
    return false;
}
