// The codex page and the power lab over the world: the lab borrows the world's engine, hands it back with the
// multiverse loaded again, and the world comes back without a new boot and with its party as it was.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <QTest>

#include "echo/echo_codex_store.h"
#include "echo/emoji_destruction_power.h"
#include "echo/ui/echo_actions.h"
#include "echo/ui/echo_codex_emoji_powers_tab.h"
#include "echo/ui/echo_codex_page.h"
#include "echo/ui/echo_emoji_power_demo_page.h"
#include "engine/kessal_workers.h"
#include "engine/ui/engine_frame_view.h"
#include "multiverse_page_fixture.h"
#include "support/echo_party_codex.h"
#include "widgets/app_dialog.h"

namespace {

using WorldCodexRoundTripTest = MultiversePageTest;

TEST_F(WorldCodexRoundTripTest, TheCodexAndThePowerLabLeaveTheWorldInPlaceWithItsParty) {
    MultiversePage& world = openReadyWorld();
    const std::shared_ptr<KessalEngine> engine = world.engine();
    engine->echoLoadCodexJSON(echo_party_codex::codex().toJson().dump());
    const EchoPoll before = echo_party_codex::pollOf(*engine);
    const auto waitFor = [](const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kWaitMs); };

    int changed = 0;
    openEchoCodexPage(
        &world, engine, [&changed] { ++changed; }, world.state().echoPoll.value_or(EchoPoll::empty()));
    ASSERT_TRUE(waitFor([&] { return world.state().phase == WorldPhase::paused; }));
    auto* codex = navigator().findChild<EchoCodexPage*>();
    ASSERT_NE(codex, nullptr);
    EXPECT_EQ(codex->poll().loadout, before.loadout);

    emit codex->findChild<EchoCodexEmojiPowersTab*>()->powerDemoRequested(*EmojiDestructionPowerCatalog::byId(1),
                                                                          std::nullopt);
    auto* lab = navigator().findChild<EchoEmojiPowerDemoPage*>();
    ASSERT_NE(lab, nullptr);
    ASSERT_TRUE(waitFor([&] { return lab->phase() == EchoPowerLabPhase::ready; }));
    EXPECT_EQ(lab->engine(), engine) << "the lab runs on the world's engine";
    EXPECT_NE(engine->sceneIndex(), -3);

    ASSERT_TRUE(closeRoute(lab));
    ASSERT_TRUE(waitFor([&] { return engine->sceneIndex() == -3; })) << "the lab hands the world back";
    ASSERT_TRUE(closeRoute(codex));
    ASSERT_TRUE(waitFor([&] { return world.state().phase == WorldPhase::ready && world.viewport().hasFrame(); }));
    EXPECT_EQ(calls("KessalInit"), 1) << "no new boot";
    EXPECT_EQ(calls("KessalShutdown"), 0);
    EXPECT_EQ(echo_party_codex::pollOf(*engine).loadout, before.loadout);
    EXPECT_EQ(EchoCodexStore::instance().loadout(), before.loadout);
    EXPECT_EQ(changed, 0) << "only party actions tell the world";
}

// Leaving the codex page at once after closing a lab whose boot still runs on the world's engine: the world's
// resume waits for that boot worker to leave before it calls the engine itself.
TEST_F(WorldCodexRoundTripTest, TheWorldResumesOnlyAfterTheLabsBootWorkerLeftItsEngine) {
    MultiversePage& world = openReadyWorld();
    const std::shared_ptr<KessalEngine> engine = world.engine();
    const auto waitFor = [](const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kWaitMs); };
    openEchoCodexPage(
        &world, engine, [] {}, world.state().echoPoll.value_or(EchoPoll::empty()));
    ASSERT_TRUE(waitFor([&] { return world.state().phase == WorldPhase::paused; }));
    auto* codex = navigator().findChild<EchoCodexPage*>();
    ASSERT_NE(codex, nullptr);

    ASSERT_EQ(standin::control(R"({"hang": {"KessalLoadEmojiPowerLab": 1500}})"), 0);
    emit codex->findChild<EchoCodexEmojiPowersTab*>()->powerDemoRequested(*EmojiDestructionPowerCatalog::byId(1),
                                                                          std::nullopt);
    ASSERT_TRUE(waitFor([&] { return kessal_workers::busy(engine->handle()); })) << "the lab's boot is inside";
    ASSERT_TRUE(closeRoute(navigator().findChild<EchoEmojiPowerDemoPage*>()));
    ASSERT_TRUE(closeRoute(codex));
    ASSERT_TRUE(waitFor([&] { return world.state().phase == WorldPhase::ready; }));

    // In the call log (a call is logged when it returns) the world's resume comes after the lab's load.
    std::vector<std::string> order;
    for (const auto& entry : standin::callLog()) {
        const std::string name = entry["export"];
        if (name == "KessalLoadEmojiPowerLab" || name == "KessalConstructSetViewerPaused") {
            order.push_back(name + (entry["args"].back() == "0" ? ":0" : ""));
        }
    }
    const auto load = std::find(order.begin(), order.end(), "KessalLoadEmojiPowerLab");
    const auto resumed = std::find(order.begin(), order.end(), "KessalConstructSetViewerPaused:0");
    ASSERT_NE(load, order.end());
    ASSERT_NE(resumed, order.end());
    EXPECT_LT(load, resumed) << "the world waited for the worker";
}

}  // namespace
