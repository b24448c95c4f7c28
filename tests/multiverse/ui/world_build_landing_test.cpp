// A patch build that outlasts the build wait, on the world page as composed: it lands from the page's own polls
// wherever the player is by then, and a world closed after it finished still records it.

#include <deque>
#include <functional>
#include <utility>

#include <QAbstractButton>
#include <QPointer>
#include <QTest>

#include <nlohmann/json.hpp>

#include "multiverse/ui/multiverse_dock_slot.h"
#include "multiverse/ui/multiverse_planet_dock.h"
#include "multiverse/ui/patch_build_panel.h"
#include "multiverse/ui/patch_build_picker_sheet.h"
#include "multiverse/ui/patch_build_wait.h"
#include "multiverse/ui/player_surface_hud_button.h"
#include "multiverse_page_fixture.h"

namespace {

class WorldBuildLandingTest : public MultiversePageTest {
protected:
    static bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kWaitMs); }
    static void control(const nlohmann::json& request) { ASSERT_EQ(standin::control(request.dump()), 0); }

    template <typename T>
    T* shown(const std::function<bool(T*)>& matches = nullptr) {
        for (T* widget : navigator().findChildren<T*>()) {
            if (widget->isVisible() && (!matches || matches(widget))) {
                return widget;
            }
        }
        return nullptr;
    }
    QAbstractButton* shownButton(const QString& text) {
        return shown<QAbstractButton>([&](QAbstractButton* button) { return button->text() == text; });
    }

    // The player walks on a claimed home planet, on patch 0, and picks "Simple Car" from the build prompt on an
    // engine whose clock stands still; the wait's pauses are collected instead of timed.
    void startBuildThatOutlastsTheWait() {
        MultiversePage& world = openReadyWorld();
        world.setPatchBuildDelayForTesting(
            [this](std::chrono::milliseconds, QObject* context, std::function<void()> work) {
                m_pauses.emplace_back(QPointer<QObject>(context), std::move(work));
            });
        MultiverseDockSlot* play = nullptr;
        for (MultiverseDockSlot* slot : world.findChild<MultiversePlanetDock*>()->slotButtons()) {
            if (slot->spec().kind == DockSlotKind::play) {
                play = slot;
            }
        }
        ASSERT_NE(play, nullptr);
        tap(play);
        ASSERT_TRUE(waitFor([&] { return world.state().viewPreset == 1; }));
        control({{"teleport", {{"to", "patch0"}, {"handle", world.engine()->handle()}}}});
        ASSERT_TRUE(world.engine()->patchClaimPlanet());
        PlanetClaimStore::instance().claimCell(0, 0, 0);
        control({{"clock", "manual"}});
        ASSERT_TRUE(waitFor([&] { return shown<PatchBuildPanel>() != nullptr; }));
        QAbstractButton* build = nullptr;
        for (QAbstractButton* button : shown<PatchBuildPanel>()->findChildren<QAbstractButton*>()) {
            if (button->text() == "Build") {
                build = button;
            }
        }
        ASSERT_NE(build, nullptr);
        tap(build);
        ASSERT_TRUE(waitFor([&] { return shown<PatchBuildPickerSheet>() != nullptr; }));
        PatchBuildPickerSheet* picker = shown<PatchBuildPickerSheet>();
        const qsizetype row = picker->shownTitles().indexOf("Simple Car");
        ASSERT_GE(row, 0);
        picker->choose(static_cast<int>(row));
        ASSERT_TRUE(waitFor([&] { return !m_pauses.empty(); })) << "the build started its wait";
        for (int round = 0; round < PatchBuildWait::kMaxRounds && !m_pauses.empty(); ++round) {
            auto [context, work] = std::move(m_pauses.front());
            m_pauses.pop_front();
            if (context) {
                work();
            }
        }
        ASSERT_TRUE(m_pauses.empty()) << "the wait stopped waiting";
        ASSERT_TRUE(PlanetClaimStore::instance().claims().builds.empty()) << "nothing recorded while it builds";
    }
    static bool recorded() {
        const auto& builds = PlanetClaimStore::instance().claims().builds;
        return builds.size() == 1 && builds[0].patches == std::vector<PlanetClaims::PatchBuild>{{0, 5}};
    }

    std::deque<std::pair<QPointer<QObject>, std::function<void()>>> m_pauses;
};

TEST_F(WorldBuildLandingTest, ABuildThatOutlastsTheWaitLandsFromAnOrbitPoll) {
    startBuildThatOutlastsTheWait();
    // Back in orbit the patch poll is not read for the prompts; the build still lands once the engine reports it.
    QAbstractButton* orbit = shownButton("Orbit");
    ASSERT_NE(orbit, nullptr);
    tap(orbit);
    ASSERT_TRUE(waitFor([&] { return page().state().viewPreset == 0; }));
    waitFrames(10);
    EXPECT_FALSE(recorded()) << "the engine still builds";
    const int syncsBefore = calls("KessalPatchClaimSyncJSON");
    control({{"advance_ms", 1600}});
    EXPECT_TRUE(waitFor(recorded));
    EXPECT_GT(calls("KessalPatchClaimSyncJSON"), syncsBefore) << "the claims went to the engine";
    EXPECT_EQ(m_world.players.playLog().back(), QString("audio/hit_planet_boom.mp3"));
}

TEST_F(WorldBuildLandingTest, AWorldClosedAfterTheBuildFinishedRecordsIt) {
    startBuildThatOutlastsTheWait();
    // Finished, and the world closes before its next poll.
    control({{"advance_ms", 1600}});
    closeWorld();
    EXPECT_TRUE(recorded());
}

TEST_F(WorldBuildLandingTest, AWorldClosedWhileTheBuildRunsRecordsNothing) {
    startBuildThatOutlastsTheWait();
    closeWorld();
    EXPECT_TRUE(PlanetClaimStore::instance().claims().builds.empty());
}

}  // namespace
