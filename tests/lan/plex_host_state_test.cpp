/*
 * Drives PlexHostState against a booted engine and checks what its form and status hold after each
 * step. A test gives it the models first, which settles the choice, then changes the form and
 * starts the host; later refresh calls bring in what happened at the engine since. The engine
 * belongs to the fixture and outlives each PlexHostState, so hosting is also ended in TearDown.
 * Refused starts run as one parameterized test, which goes on to show that the same object can
 * still start afterwards.
 */
#include "lan/plex_host_state.h"

#include <optional>
#include <string>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "chat/chat_reply_fixture.h"
#include "engine/kessal_engine.h"
#include "lan/plex_host_rules.h"
#include "support/standin_control.h"

namespace plex_host_state_test {

// The host tab's state over the booted chat's engine, with one converted model in the catalog.
class PlexHostStateTest : public ChatReplyTest {
protected:
    // The order matters: the model is installed into the booted engine, and the catalog is read
    // last so that it includes the model. The wrappers are needed because a fatal failure inside a
    // helper only leaves that helper, and SetUp would otherwise carry on.
    void SetUp() override {
        ChatReplyTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(boot());
        ASSERT_NO_FATAL_FAILURE(installModel(kSmallModel));
        catalog = engine().aiCatalog().json();
    }
    // Runs after a failed assertion too, so a host left running is stopped while the engine is
    // still there, before the base class tears down.
    void TearDown() override {
        engine().plexHostStop();
        ChatReplyTest::TearDown();
    }

    // A copy taken in SetUp; models installed later do not show up in it.
    KessalJson catalog;
};

TEST_F(PlexHostStateTest, AStartedHostServesItsChoiceAndShowsTheClientThatJoins) {
    // Time must stand still from before the start, or the client could join before the check for
    // an empty client list.
    holdClock();
    PlexHostState host(engine(), AIInferenceBackend::gpu, 0);
    host.setModels(catalog);
    ASSERT_EQ(host.repoId(), std::optional<QString>(kSmallModel));
    host.setSlotCount(3);
    host.setBackend(AIInferenceBackend::cpuSimd);
    host.startHost();

    ASSERT_EQ(host.error(), std::nullopt);
    const PlexStatus& live = host.status();
    ASSERT_TRUE(live.hosting);
    EXPECT_EQ(live.repoId, kSmallModel);
    EXPECT_EQ(live.backend, std::optional<QString>("cpu_simd"));
    EXPECT_EQ(live.slotsMax, std::optional<std::int32_t>(3));
    EXPECT_TRUE(live.clients.empty());
    EXPECT_EQ(plex_host::liveLines(live, host.slotCount()),
              (QStringList{kSmallModel, "0 / 3 slots · port 17485", "LAN: 192.0.2.23:17485"}));

    // sim-phone takes a slot two seconds after the start; the poll brings it in.
    QSignalSpy changed(&host, &PlexHostState::changed);
    advanceClock(2'000);
    host.refresh();
    ASSERT_EQ(changed.count(), 1);
    ASSERT_EQ(host.status().clients.size(), 1u);
    EXPECT_EQ(host.status().clients[0].device, "sim-phone");
    EXPECT_EQ(host.status().clients[0].slotId, "1");
    EXPECT_EQ(host.status().slotsUsed, 1);
    // No time has passed since the last poll, so the status is the same and no second signal may
    // come.
    host.refresh();
    EXPECT_EQ(changed.count(), 1);

    host.stopHost();
    EXPECT_FALSE(host.status().hosting);
    // The default is true, so a status without the key fails here instead of passing as stopped.
    EXPECT_FALSE(engine().plexStatus().value("hosting", true));
}

struct StartCase {
    const char* name;
    std::function<void(PlexHostState&, const KessalJson& catalog)> setUp;
    const char* error;
    int engineStarts;  // calls of KessalPlexHostStart by the start under test
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StartCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const StartCase& row, std::ostream* out) {
    *out << row.name;
}

class PlexHostStartTest : public PlexHostStateTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(PlexHostStartTest, ARefusedStartSaysWhyAndKeepsTheForm) {
    const StartCase& row = GetParam();
    PlexHostState host(engine(), AIInferenceBackend::gpu, 0);
    row.setUp(host, catalog);
    // Only the difference is compared, so earlier calls do not matter. It tells a refusal made
    // before the engine is asked (0) from one the engine gave (1).
    const int before = standin::callCount("KessalPlexHostStart");
    host.startHost();

    EXPECT_EQ(host.error(), std::optional<QString>(QString::fromUtf8(row.error)));
    EXPECT_EQ(standin::callCount("KessalPlexHostStart") - before, row.engineStarts);
    // The error stays through a stop and goes with the next start.
    host.stopHost();
    EXPECT_EQ(host.error(), std::optional<QString>(QString::fromUtf8(row.error)));
    // Null lifts a failure set by the case, which would otherwise refuse the second start as well.
    control(R"({"fail": {"KessalPlexHostStart": null}})");
    // Needed by the cases that have no choice or an unusable one. In NoEntityModel the host's own
    // list still lacks this id, yet the start succeeds: the choice counts, not the list.
    host.setRepoId(kSmallModel);
    host.startHost();
    EXPECT_EQ(host.error(), std::nullopt);
    EXPECT_TRUE(host.status().hosting);
}

// The case names become part of the test names, so they must be unique and consist of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Refusals, PlexHostStartTest,
    ::testing::Values(
        StartCase{"NoEntityModel",
                  [](PlexHostState& host, const KessalJson&) {
                      host.setModels(KessalJson::parse(R"([{"repo_id": "a/hf-only", "hf_installed": true}])"));
                  },
                  "Pick a model with a .entity file", 0},
        StartCase{"AModelWithoutItsFile",
                  [](PlexHostState& host, const KessalJson& catalog) {
                      host.setModels(catalog);
                      // Set after setModels, which would move a choice that is not an entity model
                      // in the catalog to the first one that is.
                      host.setRepoId("Qwen/Qwen2.5-0.5B-Instruct");
                  },
                  "No .entity file for Qwen/Qwen2.5-0.5B-Instruct", 1},
        StartCase{"TheEngineRefuses",
                  [](PlexHostState& host, const KessalJson& catalog) {
                      host.setModels(catalog);
                      // The assertion macro returns without a value on failure, so this lambda
                      // must return void.
                      ASSERT_EQ(standin::control(
                                    R"({"fail": {"KessalPlexHostStart": {"status": -1, "error": "port in use"}}})"),
                                0);
                  },
                  "port in use", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlexHostStateTest, AChangedCatalogKeepsAChoiceStillThereAndAnUnchangedOneChangesNothing) {
    PlexHostState host(engine(), AIInferenceBackend::gpu, 0);
    KessalJson two = catalog;
    two.push_back({{"repo_id", "a/converted"}, {"entity_exists", true}});
    host.setModels(two);
    host.setRepoId("a/converted");
    QSignalSpy changed(&host, &PlexHostState::changed);
    host.setModels(two);
    EXPECT_EQ(changed.count(), 0);
    // Only the last row, "a/converted", is left, so the choice stays. Going back to the original
    // catalog then removes it, and the choice moves to kSmallModel.
    host.setModels(KessalJson::array({two[two.size() - 1]}));
    EXPECT_EQ(host.repoId(), std::optional<QString>("a/converted"));
    host.setModels(catalog);
    EXPECT_EQ(host.repoId(), std::optional<QString>(kSmallModel));
}

}  // namespace plex_host_state_test
