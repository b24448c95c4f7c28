// Walking the planet on the world page: Play brings the surface HUD and its walk controls, the magnet key captures
// the echo in reach, and the claim prompt claims the planet underfoot.

#include <QPushButton>
#include <QTest>

#include <nlohmann/json.hpp>

#include "echo/echo_codex_store.h"
#include "multiverse/planet_claim_store.h"
#include "multiverse/ui/multiverse_dock_slot.h"
#include "multiverse/ui/multiverse_planet_dock.h"
#include "multiverse/ui/planet_claim_panel.h"
#include "multiverse/ui/player_surface_hud.h"
#include "multiverse_page_fixture.h"
#include "support/find_button.h"

namespace {

class WorldWalkTest : public MultiversePageTest {
protected:
    static bool walkWaitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kWaitMs); }

    // A ready world in which the user pressed Play.
    MultiversePage& walkingWorld() {
        // Returns a reference, so it can't use ASSERT, which needs a void function. If the HUD
        // does not appear in time, the failure is recorded and the test goes on.
        MultiversePage& world = openReadyWorld();
        for (MultiverseDockSlot* slot : world.findChild<MultiversePlanetDock*>()->slotButtons()) {
            if (slot->spec().kind == DockSlotKind::play) {
                slot->click();
            }
        }
        EXPECT_TRUE(walkWaitFor([&] {
            auto* hud = world.findChild<PlayerSurfaceHud*>();
            return hud != nullptr && hud->isVisible();
        }));
        return world;
    }

    void teleport(const MultiversePage& world, const char* to) {
        ASSERT_EQ(
            standin::control(nlohmann::json{{"teleport", {{"to", to}, {"handle", world.engine()->handle()}}}}.dump()),
            0);
    }
};

TEST_F(WorldWalkTest, TheMagnetKeyCapturesTheEchoInReachAndTheHudLearnsOfIt) {
    MultiversePage& world = walkingWorld();
    EXPECT_TRUE(world.state().controlsOpen);
    // The codex belongs to the process and may already hold entries, so the test compares with the
    // count from before the capture.
    const std::size_t species = EchoCodexStore::instance().entries().size();
    teleport(world, "echo");
    world.activateWindow();
    QTest::keyClick(&world, Qt::Key_M);
    // The poll is optional and empty until a first one was received, so it is tested before it is
    // read.
    ASSERT_TRUE(walkWaitFor([&] { return world.state().echoPoll && world.state().echoPoll->pendingAssign; }))
        << "the echo poll is read again once the absorb effect ended";
    EXPECT_EQ(EchoCodexStore::instance().entries().size(), species + 1);
}

TEST_F(WorldWalkTest, TheClaimPromptClaimsThePlanetUnderfoot) {
    MultiversePage& world = walkingWorld();
    teleport(world, "patch0");
    // Nothing opens the prompt directly; it has to follow from the player's new place, so the test
    // waits for it.
    ASSERT_TRUE(walkWaitFor([&] {
        auto* prompt = world.findChild<PlanetClaimPanel*>();
        return prompt != nullptr && prompt->isVisible();
    }));
    QPushButton* claim = support::findButton<QPushButton>(*world.findChild<PlanetClaimPanel*>(), "Claim planet");
    ASSERT_NE(claim, nullptr);
    claim->click();
    // The stored claim and the hidden prompt are waited for in turn, as they need not change in
    // the same pass of the event loop.
    ASSERT_TRUE(walkWaitFor([] { return !PlanetClaimStore::instance().claims().claimed.empty(); }));
    // The panel is expected to stay a child of the world and only be hidden; the lookup is used
    // without a null check.
    EXPECT_TRUE(walkWaitFor([&] { return !world.findChild<PlanetClaimPanel*>()->isVisible(); }));
}

}  // namespace
