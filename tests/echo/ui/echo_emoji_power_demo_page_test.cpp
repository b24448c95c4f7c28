// The power lab page over the stand-in engine: which engine it drives, how it boots and fires, what it shows
// when the boot fails, and how it hands the engine back or destroys it when it closes, also during its boot.

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "echo/echo_codex_store.h"
#include "echo/ui/echo_actions.h"
#include "echo/ui/echo_codex_emoji_powers_tab.h"
#include "echo/ui/echo_codex_page.h"
#include "echo/ui/echo_emoji_power_card.h"
#include "echo/ui/echo_emoji_power_demo_page.h"
#include "echo/ui/echo_theme.h"
#include "echo_party_screen.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_primary_viewport.h"
#include "engine/kessal_workers.h"
#include "engine/ui/engine_viewport.h"
#include "engine/ui/kessal_engine_scope.h"
#include "support/call_log_reading.h"
#include "support/find_button.h"
#include "support/screen_fit.h"
#include "support/standin_control.h"
#include "support/temp_save_folder.h"
#include "widgets/app_dialog.h"
#include "widgets/app_navigator.h"
#include "widgets/app_route.h"
#include "widgets/shared_look.h"

namespace {

constexpr int kLabWaitMs = 15000;
constexpr const char* kLabTimedOut = "GPU init timed out — force-quit and reopen";

EmojiDestructionPower labPower() {
    EmojiDestructionPower power;
    power.id = 12;
    power.name = "Nerd Face";
    power.file = "nerd_face.png";
    power.powerTitle = "Brainstorm Burst";
    power.powerKind = "radial shock";
    power.powerDescription = "A ring of thought knocks everything back.";
    power.instruct = "burst";
    power.genes = PowerGenes{2, 1, -1, 3, 4, 5};
    power.magnitude = 9;
    power.radius = 6.5;
    power.bearing = 180;
    return power;
}

// The logged calls of one export as their argument lists (the handle first), in the order they returned.
std::vector<std::vector<std::string>> labLoggedArgs(const std::string& exportName) {
    std::vector<std::vector<std::string>> found;
    for (const auto& entry : standin::callLog()) {
        if (entry["export"] == exportName) {
            found.push_back(entry["args"].get<std::vector<std::string>>());
        }
    }
    return found;
}

// Where the export's last logged call on the handle stands in the log; -1 when it is not there.
int labLogPosition(const std::string& exportName, std::uint64_t handle) {
    const nlohmann::json log = standin::callLog();
    for (std::size_t i = log.size(); i-- > 0;) {
        const auto args = log[i]["args"].get<std::vector<std::string>>();
        if (log[i]["export"] == exportName && !args.empty() && args[0] == std::to_string(handle)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

class EchoPowerLabPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        standin::reset();
        setCapturedEmojis("[]");
        m_navigator = std::make_unique<AppNavigator>();
        m_navigator->resize(800, 500);
        m_base = new QWidget;
        m_navigator->push(RouteKind::Page, m_base, AppNavigator::Transition::None, "base");
        m_navigator->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_navigator.get()));
    }

    void TearDown() override {
        m_navigator.reset();
        runPostedWork();
        EXPECT_TRUE(QTest::qWaitFor([] { return standin::stats()["running_handles"].empty(); }, kLabWaitMs));
        kessal_primary_viewport::clearIf(kessal_primary_viewport::get().get());
    }

    void setCapturedEmojis(const char* ids) {
        TempSaveFolder::writeText(m_folder.path("echo_codex.json"),
                                  QByteArray(R"({"unlocked_emoji_ids": )") + ids + "}");
        EchoCodexStore::instance().load();
    }

    // A running engine with the world loaded, as the world page leaves it; the base page sits in its scope.
    std::shared_ptr<KessalEngine> worldEngineUnderTheBase() {
        std::shared_ptr<KessalEngine> engine = KessalEngine::create();
        EXPECT_EQ(engine->init(800, 260, 1.0), 0);
        EXPECT_EQ(engine->loadMultiverse(), 0);
        auto* scoped = new QWidget;
        m_navigator->push(RouteKind::Page, new KessalEngineScope(engine, scoped), AppNavigator::Transition::None,
                          "scoped");
        m_base = scoped;
        return engine;
    }

    EchoEmojiPowerDemoPage& openLab(std::optional<EchoTrait> trait = std::nullopt) {
        openEchoEmojiPowerDemo(m_base, labPower(), std::move(trait));
        QWidget* content = m_navigator->top()->content();
        auto* lab = qobject_cast<EchoEmojiPowerDemoPage*>(content);
        if (lab == nullptr) {
            lab = content->findChild<EchoEmojiPowerDemoPage*>();
        }
        EXPECT_NE(lab, nullptr);
        return *lab;
    }

    static void waitFor(const EchoEmojiPowerDemoPage& lab, EchoPowerLabPhase phase) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return lab.phase() == phase; }, kLabWaitMs))
            << lab.arena().status().toStdString();
    }

    static QAbstractButton* button(const EchoEmojiPowerDemoPage& lab, const QString& text) {
        QAbstractButton* found = support::findButton(lab, text);
        if (found == nullptr) {
            ADD_FAILURE() << "no button " << text.toStdString();
        }
        return found;
    }

    // Closes the lab and lets its deletion and the hand-back that starts there run.
    static void closeLab(EchoEmojiPowerDemoPage& lab) {
        ASSERT_TRUE(closeRoute(&lab));
        runPostedWork();
    }

    static void runPostedWork() {
        for (int round = 0; round < 5; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    TempSaveFolder m_folder;
    std::unique_ptr<AppNavigator> m_navigator;
    QWidget* m_base = nullptr;
};

TEST_F(EchoPowerLabPageTest, WithoutAnEngineScopeItBootsFiresAndDestroysAnEngineOfItsOwn) {
    EchoEmojiPowerDemoPage& lab = openLab();
    EXPECT_EQ(lab.arena().status(), "starting…");
    EXPECT_FALSE(button(lab, "Instruct")->isEnabled());
    EXPECT_FALSE(button(lab, "Replay")->isEnabled());
    waitFor(lab, EchoPowerLabPhase::ready);
    ASSERT_TRUE(lab.ownsEngine());
    const std::uint64_t handle = lab.engine()->handle();
    const std::string handleText = std::to_string(handle);

    // Booted at the window's width and 0.52 of its height, then resized to the arena; the power fired once with
    // its genes in order and the bearing in radians.
    EXPECT_EQ(labLoggedArgs("KessalInit"),
              (std::vector<std::vector<std::string>>{{handleText, "0", "800", "260", "1"}}));
    EXPECT_EQ(labLoggedArgs("KessalLoadEmojiPowerLab"), std::vector<std::vector<std::string>>{{handleText}});
    EXPECT_EQ(lab.arena().renderSize(), lab.arena().size());
    const std::vector<std::string> fired{handleText, "2", "1", "-1",  "3",
                                         "4",        "5", "9", "6.5", standin::real(static_cast<float>(M_PI))};
    EXPECT_EQ(labLoggedArgs("KessalEmojiPowerLabFireGenes"), std::vector<std::vector<std::string>>{fired});

    QTest::mouseClick(button(lab, "Replay"), Qt::LeftButton);
    QTest::mouseClick(button(lab, "Instruct"), Qt::LeftButton);
    EXPECT_EQ(labLoggedArgs("KessalEmojiPowerLabFireGenes").size(), 3U);

    // The stand-in's frames reach the arena over its black fill.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lab.arena().hasFrame(); }, kLabWaitMs));
    const QImage shown = lab.arena().grab().toImage();
    const QPoint middle(shown.width() / 2, shown.height() / 2);
    EXPECT_NE(shown.pixel(middle) & 0xFFFFFF, 0U) << "the arena still shows its fill";

    const std::weak_ptr<KessalEngine> engine = lab.engine();
    closeLab(lab);
    EXPECT_TRUE(QTest::qWaitFor([&] { return engine.expired(); }, kLabWaitMs));
    EXPECT_EQ(standin::callCount("KessalShutdown"), 1);
    EXPECT_TRUE(standin::stats()["running_handles"].empty());
}

// The world's engine, borrowed while its GPU runs: the lab scene is entered on it without a second init, and on
// closing the world is loaded back in place unless it already is; its GPU is never released.
TEST_F(EchoPowerLabPageTest, ABorrowedRunningEngineGetsTheWorldBackAndKeepsItsGpu) {
    for (const bool worldAlreadyBack : {false, true}) {
        SCOPED_TRACE(worldAlreadyBack ? "the world already back" : "the lab scene loaded");
        standin::reset();
        const std::shared_ptr<KessalEngine> world = worldEngineUnderTheBase();
        const std::string handleText = std::to_string(world->handle());
        EchoEmojiPowerDemoPage& lab = openLab();
        waitFor(lab, EchoPowerLabPhase::ready);
        EXPECT_FALSE(lab.ownsEngine());
        EXPECT_EQ(lab.engine(), world);
        EXPECT_EQ(standin::callCount("KessalInit"), 1);
        EXPECT_EQ(labLoggedArgs("KessalLoadEmojiPowerLab"), std::vector<std::vector<std::string>>{{handleText}});
        EXPECT_NE(world->sceneIndex(), -3);

        if (worldAlreadyBack) {
            ASSERT_EQ(world->loadMultiverse(), 0);
        }
        const int loadsBefore = standin::callCount("KessalLoadMultiverse");
        closeLab(lab);
        EXPECT_TRUE(
            QTest::qWaitFor([] { return standin::callCount("KessalMultiverseRefreshBackground") == 1; }, kLabWaitMs));
        EXPECT_EQ(standin::callCount("KessalLoadMultiverse"), loadsBefore + (worldAlreadyBack ? 0 : 1));
        EXPECT_EQ(world->sceneIndex(), -3);
        EXPECT_TRUE(world->isGpuRunning());
        EXPECT_EQ(standin::callCount("KessalShutdown"), 0);
        m_navigator->pop();
        runPostedWork();
        world->destroy();
    }
}

TEST_F(EchoPowerLabPageTest, ABootThatTimesOutShowsTheAdviceAndLeavesTheButtonsDisabled) {
    // The binding has no short limit to test with; a boot refused because an earlier one is still inside the
    // engine ends with the same time-out result. Once as a borrowed engine whose boot hangs, once as the world's
    // engine that holds the GPU with its own boot while the lab wants an engine of its own.
    for (const bool borrowed : {true, false}) {
        SCOPED_TRACE(borrowed ? "borrowed" : "own engine");
        std::shared_ptr<KessalEngine> busy = borrowed ? worldEngineUnderTheBase() : KessalEngine::create();
        ASSERT_EQ(standin::control(R"({"hang": {"KessalLoadEmojiPowerLab": 2000, "KessalLoadMultiverse": 2000}})"), 0);
        QFuture<int> earlierBoot;
        if (borrowed) {
            earlierBoot = busy->enterEmojiPowerLabAsync(320, 200, 1.0);
        } else {
            kessal_primary_viewport::set(busy);
            earlierBoot = busy->bootMultiverseAsync(320, 200, "", "", 0, 1.0);
        }
        ASSERT_TRUE(kessal_workers::busy(busy->handle()));

        EchoEmojiPowerDemoPage& lab = openLab();
        waitFor(lab, EchoPowerLabPhase::failed);
        EXPECT_EQ(lab.ownsEngine(), !borrowed);
        EXPECT_EQ(lab.arena().status(), kLabTimedOut);
        EXPECT_FALSE(button(lab, "Instruct")->isEnabled());
        EXPECT_FALSE(button(lab, "Replay")->isEnabled());
        if (!borrowed) {
            EXPECT_EQ(labLogPosition("KessalInit", lab.engine()->handle()), -1) << "the lab booted beside the world";
        }
        ASSERT_EQ(standin::control(R"({"hang": {"KessalLoadEmojiPowerLab": null, "KessalLoadMultiverse": null}})"), 0);
        closeLab(lab);
        ASSERT_TRUE(QTest::qWaitFor([&] { return earlierBoot.isFinished(); }, kLabWaitMs));
        kessal_primary_viewport::clearIf(busy.get());
        runPostedWork();
        busy->destroy();
    }
}

// Closed while its boot is still inside the engine: the engine is shut down, or the world loaded back into it,
// only once that boot's worker has left.
TEST_F(EchoPowerLabPageTest, ClosingDuringTheBootHandsTheEngineBackOnlyAfterTheWorkerLeft) {
    for (const bool borrowed : {false, true}) {
        SCOPED_TRACE(borrowed ? "borrowed" : "own engine");
        standin::reset();
        // Long enough for the lab to close around the hung call however slowly the test runs.
        ASSERT_EQ(standin::control(R"({"hang": {"KessalLoadEmojiPowerLab": 1500}})"), 0);
        const std::shared_ptr<KessalEngine> world = borrowed ? worldEngineUnderTheBase() : nullptr;
        EchoEmojiPowerDemoPage& lab = openLab();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return lab.engine() && kessal_workers::busy(lab.engine()->handle()); }, kLabWaitMs));
        const std::uint64_t handle = lab.engine()->handle();
        closeLab(lab);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !kessal_workers::busy(handle); }, kLabWaitMs));

        // The stand-in logs a call when it returns: the hung load came back before anything of the hand-back.
        const int bootEnd = labLogPosition("KessalLoadEmojiPowerLab", handle);
        ASSERT_GE(bootEnd, 0);
        if (borrowed) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return world->sceneIndex() == -3; }, kLabWaitMs));
            EXPECT_GT(labLogPosition("KessalLoadMultiverse", handle), bootEnd) << "the world loaded beside the boot";
            EXPECT_EQ(standin::callCount("KessalShutdown"), 0);
            EXPECT_TRUE(world->isGpuRunning());
            m_navigator->pop();
            runPostedWork();
            world->destroy();
        } else {
            ASSERT_TRUE(QTest::qWaitFor([] { return standin::stats()["running_handles"].empty(); }, kLabWaitMs));
            EXPECT_GT(labLogPosition("KessalShutdown", handle), bootEnd);
            EXPECT_EQ(standin::callCount("KessalShutdown"), 1);
        }
    }
}

TEST_F(EchoPowerLabPageTest, ThePanelShowsThePowersChipsAndTheFoundLineOnceTheEmojiWasCaptured) {
    const EchoTrait trait{0, "", 0, 0, "mend"};  // codex number 1886
    for (const bool captured : {false, true}) {
        SCOPED_TRACE(captured ? "captured" : "not captured");
        setCapturedEmojis(captured ? "[12]" : "[]");
        EchoEmojiPowerDemoPage lab(labPower(), trait);
        QStringList texts;
        for (const QLabel* label : lab.findChildren<QLabel*>()) {
            texts.push_back(label->text());
        }
        for (const char* expected : {"Nerd Face", "Brainstorm Burst", "radial shock", "Instruct · burst", "Radius · 7m",
                                     "Bearing · 180°", "Echo · #1886", "Echo runs in · orange ring = spawn radius"}) {
            EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
        }
        EXPECT_EQ(texts.contains("Found in the world — available for party and wild echo instructs"), captured);
    }
}

// The codex page opens the lab with itself as the context: the lab runs on the world's engine that the codex page's
// scope carries, and coming back finds the world loaded again in place with the party as it was.
class EchoPowerLabRoundTripTest : public EchoPartyScreenTest {};

TEST_F(EchoPowerLabRoundTripTest, FromTheCodexPageTheLabRunsOnTheWorldsEngineAndLeavesThePartyIntact) {
    ASSERT_EQ(engine->init(800, 312, 1.0), 0);
    ASSERT_EQ(engine->loadMultiverse(), 0);
    const EchoPoll before = echo_party_codex::pollOf(*engine);
    openEchoCodexPage(
        home, engine, [] {}, before);
    auto* codexPage = top<EchoCodexPage>();
    ASSERT_NE(codexPage, nullptr);

    // A power card of the Powers tab asks for the lab; the page opens it.
    auto* powersTab = codexPage->findChild<EchoCodexEmojiPowersTab*>();
    ASSERT_NE(powersTab, nullptr);
    emit powersTab->powerDemoRequested(labPower(), echo_party_codex::kAnchor);
    auto* lab = top<EchoEmojiPowerDemoPage>();
    ASSERT_NE(lab, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lab->phase() == EchoPowerLabPhase::ready; }, kLabWaitMs))
        << lab->arena().status().toStdString();
    EXPECT_EQ(lab->engine(), engine);
    EXPECT_EQ(standin::callCount("KessalEmojiPowerLabFireGenes"), 1);

    ASSERT_TRUE(closeRoute(lab));
    settle();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return standin::callCount("KessalMultiverseRefreshBackground") == 1; }, kLabWaitMs));
    EXPECT_EQ(top<EchoCodexPage>(), codexPage);
    EXPECT_EQ(engine->sceneIndex(), -3);
    EXPECT_TRUE(engine->isGpuRunning());
    EXPECT_EQ(standin::callCount("KessalShutdown"), 0);
    codexPage->refresh();
    EXPECT_EQ(codexPage->poll().loadout, before.loadout);
    EXPECT_EQ(echo_party_codex::pollOf(*engine).loadout, before.loadout);
}

// Opened from the codex and left again and again, at once, while its boot worker is inside the engine and once it
// runs: each time the world is loaded again in place on the same engine, which goes on running.
TEST_F(EchoPowerLabRoundTripTest, OpenedAndLeftAgainAndAgainItHandsTheWorldBackEachTime) {
    ASSERT_EQ(engine->init(800, 312, 1.0), 0);
    ASSERT_EQ(engine->loadMultiverse(), 0);
    openEchoCodexPage(
        home, engine, [] {}, echo_party_codex::pollOf(*engine));
    auto* codexPage = top<EchoCodexPage>();
    ASSERT_NE(codexPage, nullptr);
    auto* powersTab = codexPage->findChild<EchoCodexEmojiPowersTab*>();
    ASSERT_NE(powersTab, nullptr);
    enum class Stay { atOnce, whileBooting, running };
    constexpr int kCycles = 5;
    for (const Stay stay : {Stay::atOnce, Stay::whileBooting, Stay::running}) {
        for (int cycle = 1; cycle <= kCycles; ++cycle) {
            SCOPED_TRACE("stay " + std::to_string(static_cast<int>(stay)) + ", cycle " + std::to_string(cycle));
            const int resizes = standin::callCount("KessalResize");
            const int refreshes = standin::callCount("KessalMultiverseRefreshBackground");
            emit powersTab->powerDemoRequested(labPower(), echo_party_codex::kAnchor);
            auto* lab = top<EchoEmojiPowerDemoPage>();
            ASSERT_NE(lab, nullptr);
            if (stay == Stay::whileBooting) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return standin::callCount("KessalResize") > resizes; }, kLabWaitMs));
            } else if (stay == Stay::running) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return lab->phase() == EchoPowerLabPhase::ready; }, kLabWaitMs));
                const int frames = standin::callCount("KessalReadFrame");
                ASSERT_TRUE(
                    QTest::qWaitFor([&] { return standin::callCount("KessalReadFrame") > frames + 3; }, kLabWaitMs));
            }
            ASSERT_TRUE(closeRoute(lab));
            settle();
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return standin::callCount("KessalMultiverseRefreshBackground") > refreshes; }, kLabWaitMs));
            ASSERT_EQ(top<EchoCodexPage>(), codexPage);
        }
    }
    EXPECT_EQ(engine->sceneIndex(), -3);
    EXPECT_TRUE(engine->isGpuRunning());
    EXPECT_EQ(standin::callCount("KessalShutdown"), 0);
}

}  // namespace

namespace {

// The lab as a user opens it from the codex, in the application's look.
class EchoPowerLabLookTest : public EchoPartyScreenTest {
    AppLookForScreens m_look;
};

// The info panel is drawn on its own backdrop over its whole height: the codex page under the lab shows nowhere
// through it, its empty lower part included.
TEST_F(EchoPowerLabLookTest, TheInfoPanelHidesTheCodexUnderIt) {
    ASSERT_EQ(engine->init(800, 312, 1.0), 0);
    ASSERT_EQ(engine->loadMultiverse(), 0);
    host.resize(1280, 800);
    openEchoCodexPage(
        home, engine, [] {}, echo_party_codex::pollOf(*engine));
    auto* codexPage = top<EchoCodexPage>();
    ASSERT_NE(codexPage, nullptr);
    waitForAnimations(*navigator);
    auto* tabs = codexPage->findChild<QTabBar*>();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    settle();
    auto* card = codexPage->findChild<EchoCodexEmojiPowersTab*>()->findChild<EchoEmojiPowerCard*>();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->isVisible());
    QTest::mousePress(card, Qt::LeftButton, {}, card->rect().center());
    settle();
    QTest::mouseRelease(card, Qt::LeftButton, {}, card->rect().center());
    settle();
    auto* lab = top<EchoEmojiPowerDemoPage>();
    ASSERT_NE(lab, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lab->phase() == EchoPowerLabPhase::ready; }, kLabWaitMs));
    waitForAnimations(*navigator);
    auto* panel = lab->findChild<QWidget*>("echoPowerLabInfoPanel");
    ASSERT_NE(panel, nullptr);

    const QColor backdrop = QColor::fromRgb(AppColors::kEchoLabPanel);
    for (const QSize window : {QSize(1280, 800), QSize(360, 800)}) {
        SCOPED_TRACE(window.width());
        host.resize(window);
        settle();
        const QRect box(panel->mapTo(&host, QPoint(0, 0)), panel->size());
        ASSERT_TRUE(QRect(QPoint(0, 0), window).contains(box)) << "the panel lies inside the window";
        const QImage shown = host.grab().toImage();
        // Down both side margins, clear of the rounded top corners and of a scroll bar, and across the empty
        // bottom under the chips.
        std::vector<QPoint> samples;
        for (int y = box.top() + AppRadii::kCorner16; y < box.bottom(); y += box.height() / 8) {
            samples.push_back({box.left() + 4, y});
            samples.push_back({box.right() - 14, y});
        }
        for (int x = box.left() + 4; x < box.right(); x += box.width() / 6) {
            samples.push_back({x, box.bottom() - 4});
        }
        for (const QPoint at : samples) {
            EXPECT_EQ(QColor(shown.pixel(at)).name().toStdString(), backdrop.name().toStdString())
                << "at " << at.x() << "," << at.y();
        }
    }
    ASSERT_TRUE(closeRoute(lab));
    settle();
}

}  // namespace
