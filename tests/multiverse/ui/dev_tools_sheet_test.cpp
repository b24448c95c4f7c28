/*
 * Opens the developer tools sheet over the home page, presses its buttons and checks the notices,
 * the navigator's depth and the stores behind them. Depth 1 is the home page alone and depth 2 the
 * page with the sheet on it. The developer switch and the intro flag live in stores reached
 * through instance(), which outlast a single sheet. Tests that open the sheet in a loop therefore
 * set the flag, close the sheet and dismiss the notice in each round.
 */
#include "multiverse/ui/dev_tools_sheet.h"

#include <QPromise>

#include "app/ui/zozizadivo_audio_toggle.h"
#include "widgets/app_notice_host.h"
#include "world_sheets_window.h"

namespace {

class DevToolsSheetTest : public WorldSheetsTest {
protected:
    void open(MultiverseDevToolsActions actions) {
        showDevToolsSheet(home, std::move(actions));
        settle();
        ASSERT_NE(top<DevToolsSheet>(), nullptr);
    }
    // Both halves matter: a dialog over the sheet would change the depth, and another route at the
    // same depth would fail the type check.
    bool sheetOpen() const { return navigator->depth() == 2 && top<DevToolsSheet>() != nullptr; }
};

TEST_F(DevToolsSheetTest, PlayingTheIntroClosesTheSheetOnceTheWorldHasAnswered) {
    // The world answers at once when the intro already plays, with a notice of its own; later when it starts it.
    for (const bool alreadyPlaying : {true, false}) {
        SCOPED_TRACE(alreadyPlaying ? "already playing" : "starting");
        // Shared between the test and the play action, which copies the pointer: the test finishes
        // the promise after the action has returned its future.
        auto started = std::make_shared<QPromise<void>>();
        started->start();
        int calls = 0;
        open(MultiverseDevToolsActions{[&, started] {
            ++calls;
            if (alreadyPlaying) {
                showAppNotice(home, "Hatch animation is already playing");
                // Here the promise is finished before its future is handed over, so the sheet must
                // also cope with a future that is already done.
                started->finish();
            }
            return started->future();
        }});
        topChild<QAbstractButton>("playHatchIntro")->click();
        settle();
        EXPECT_EQ(calls, 1);
        if (!alreadyPlaying) {
            EXPECT_TRUE(sheetOpen()) << "the sheet waits for the world";
            started->finish();
        }
        EXPECT_TRUE(waitFor([&] { return navigator->depth() == 1; })) << "the sheet closed";
        EXPECT_EQ(notice(), alreadyPlaying ? "Hatch animation is already playing" : "");
        host.controller().dismiss();
    }
}

TEST_F(DevToolsSheetTest, WithoutAPlayActionTheSheetAsksForMyPlanetAndStays) {
    open(MultiverseDevToolsActions{});
    topChild<QAbstractButton>("playHatchIntro")->click();
    settle();
    EXPECT_EQ(notice(), "Open My Planet first, then try again");
    EXPECT_TRUE(sheetOpen());
}

TEST_F(DevToolsSheetTest, TheFpsPillFlipsTheDeveloperSwitchAndFollowsIt) {
    open(MultiverseDevToolsActions{});
    auto* pill = topChild<ZoziZadivoAudioToggle>("fpsOverlay");
    ASSERT_NE(pill, nullptr);
    EXPECT_EQ(pill->currentLabel(), "Off");
    pill->click();
    EXPECT_TRUE(DevToolsStore::instance().showFpsOverlay());
    EXPECT_EQ(pill->currentLabel(), "On");
    // Changed through the store and not by a click, so the label can follow only if the pill
    // listens to the store.
    DevToolsStore::instance().setShowFpsOverlay(false);
    EXPECT_EQ(pill->currentLabel(), "Off");
    EXPECT_EQ(TempSaveFolder::readText(folder.path("dev_tools.json")), R"({"show_fps_overlay":false})");
}

TEST_F(DevToolsSheetTest, ResettingTheIntroFlagNeedsAConfirmation) {
    struct Case {
        const char* answer;
        bool seenAfter;
        const char* notice;
    };
    const Case cases[] = {
        {"Cancel", true, ""},
        {"Reset", false, "Hatch intro reset \u2014 use Play below or relaunch the app"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Set anew in each round, so that a "true" after Cancel means kept and a "false" after
        // Reset means cleared.
        OnboardingStore::instance().setHatchIntroSeen(true);
        open(MultiverseDevToolsActions{});
        topChild<QAbstractButton>("resetHatchIntro")->click();
        settle();
        ASSERT_EQ(navigator->top()->kind(), RouteKind::Dialog);
        chooseInDialog(c.answer);
        EXPECT_EQ(OnboardingStore::instance().hatchIntroSeen(), c.seenAfter);
        EXPECT_EQ(notice(), QString::fromUtf8(c.notice));
        EXPECT_TRUE(sheetOpen()) << "the sheet stays open";
        // A second store that loads from what was saved shows that the answer would survive a
        // restart and was not just changed in memory.
        OnboardingStore nextStart;
        nextStart.load();
        EXPECT_EQ(nextStart.hatchIntroSeen(), c.seenAfter);
        // The sheet stays open after either answer, so it is popped by hand to leave only the home
        // page for the next round.
        navigator->pop();
        settle();
        host.controller().dismiss();
    }
}

}  // namespace
