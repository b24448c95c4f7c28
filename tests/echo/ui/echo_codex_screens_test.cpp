// The codex screens at a wide and a narrow window: nothing of the page, its tabs or its sheets reaches past the
// window's right edge. With ZZ_SHOT_DIR set, each screen is also saved as a picture.

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QTabBar>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include "echo/ui/echo_actions.h"
#include "echo/ui/echo_codex_emoji_powers_tab.h"
#include "echo/ui/echo_codex_page.h"
#include "echo/ui/echo_dex_tab.h"
#include "echo/ui/echo_emoji_power_demo_page.h"
#include "echo/ui/echo_magnet_feedback.h"
#include "echo/ui/echo_party_tab.h"
#include "echo_party_screen.h"
#include "engine/ui/engine_viewport.h"
#include "support/screen_fit.h"
#include "support/widget_shot.h"

namespace {

using namespace echo_party_codex;

// The screens in the application's own look.
class EchoCodexScreensTest : public EchoPartyScreenTest, public ::testing::WithParamInterface<int> {
    AppLookForScreens m_look;
};

TEST_P(EchoCodexScreensTest, EveryCodexScreenFitsTheWindow) {
    const int width = GetParam();
    host.resize(width, 800);
    engine->destroy();
    engine = engineOnTheSurface();
    ASSERT_NE(engine, nullptr);
    engine->echoLoadCodexJSON(codex().toJson().dump());
    for (int capture = 0; capture < 3; ++capture) {
        magnetNearestEcho(*engine);
    }
    openEchoCodexPage(
        home, engine, [] {}, EchoPoll::empty());
    auto* page = navigator->findChild<EchoCodexPage*>();
    ASSERT_NE(page, nullptr);
    waitForAnimations(*navigator);
    const QString size = QString::number(width);

    const auto look = [&](const QString& name) {
        settle();
        waitForAnimations(*navigator);
        EXPECT_EQ(widgetsPastRightEdge(host), QStringList()) << name.toStdString();
        saveWidgetShot(host, "codex_" + name + "_" + size);
    };
    look("dex");

    // The absorb effect over the page, held a third of the way through its run.
    auto* effect = new EchoMagnetAbsorbOverlay(
        kSpin, true, [] {}, &host);
    auto* run = effect->findChild<QVariantAnimation*>();
    ASSERT_NE(run, nullptr);
    run->pause();
    run->setCurrentTime(run->duration() / 3);
    look("magnet_effect");
    delete effect;

    auto* tabs = page->findChild<QTabBar*>();
    ASSERT_EQ(tabs->count(), 4);
    tabs->setCurrentIndex(1);
    look("skills");
    tabs->setCurrentIndex(2);
    look("powers");

    // The power lab, from a power card, on the world's engine.
    emit page->findChild<EchoCodexEmojiPowersTab*>()->powerDemoRequested(*EmojiDestructionPowerCatalog::byId(1),
                                                                         std::nullopt);
    auto* lab = top<EchoEmojiPowerDemoPage>();
    ASSERT_NE(lab, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lab->phase() == EchoPowerLabPhase::ready; }, 15000));
    // The picture shows the arena's first frame.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lab->arena().hasFrame(); }, 15000));
    look("power_lab");
    closeRoute(lab);
    settle();
    tabs->setCurrentIndex(3);
    look("party");

    emit page->findChild<EchoPartyTab*>()->slotMenuRequested(1, page->poll().loadout[1]);
    look("slot_menu");
    navigator->pop();
    emit page->findChild<EchoPartyTab*>()->pickSpeciesRequested(0);
    look("trait_picker");
    navigator->pop();
    emit page->findChild<EchoPartyTab*>()->assignPendingRequested();
    look("assign_sheet");
    navigator->pop();
}

INSTANTIATE_TEST_SUITE_P(WideAndNarrow, EchoCodexScreensTest, ::testing::Values(1280, 440));

}  // namespace
