// The swarm overlays over a booted world: the ask panel's started vote brings the live vote, which disables the
// dock, refuses to close while the vote runs and closes once it was cancelled.

#include <functional>
#include <string>

#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "app/zozizadivo_storage.h"
#include "base/kessal_json.h"
#include "engine/kessal_engine.h"
#include "multiverse/ui/multiverse_apps_panel.h"
#include "multiverse/ui/multiverse_dock_slot.h"
#include "multiverse/ui/multiverse_planet_dock.h"
#include "multiverse/ui/multiverse_poll_panel.h"
#include "multiverse_page_fixture.h"
#include "persona/emoji_catalog.h"
#include "support/standin_models.h"
#include "swarm/swarm_records.h"
#include "swarm/swarm_store.h"
#include "swarm/swarm_vote_controller.h"
#include "swarm/ui/swarm_ask_panel.h"
#include "swarm/ui/swarm_live_panel.h"
#include "widgets/chat_input_field.h"
#include "widgets/menu_action_row.h"

namespace {

// Installed as an entity model before the world opens in the vote test, so the ask panel has a
// model to list; that test stops early if the list stays empty.
constexpr const char* kSmallModel = "HuggingFaceTB/SmolLM2-135M-Instruct";

class WorldSwarmTest : public MultiversePageTest {
protected:
    // The vote controller is one instance for the whole process, and a test that stops at a failed
    // ASSERT may leave its vote running. The vote is cancelled and its session dropped while the
    // page still exists, then the fixture takes the page down.
    void TearDown() override {
        SwarmVoteController::instance().cancel();
        SwarmVoteController::instance().clearSession();
        MultiversePageTest::TearDown();
    }

    // Runs the event loop until the condition holds or kWaitMs has passed, and returns whether it
    // held. The condition is evaluated many times, so it must not change anything.
    static bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kWaitMs); }
    static KessalEngine& engine() { return KessalEngine::instance(); }
    static void control(const std::string& request) { ASSERT_EQ(standin::control(request), 0) << request; }

    // Clicks the first row whose title matches exactly and returns at once, since the click may
    // change the panel whose rows are being walked. A missing row is recorded as a failure but
    // does not stop the caller.
    static void clickRow(QWidget* panel, const QString& title) {
        for (MenuActionRow* row : panel->findChildren<MenuActionRow*>()) {
            if (row->title() == title) {
                row->click();
                return;
            }
        }
        ADD_FAILURE() << "no row " << title.toStdString();
    }
    // The lookup without the click, for tests that tap the row or watch its focus. A missing row
    // gives null and records no failure.
    static MenuActionRow* row(QWidget* panel, const QString& title) {
        for (MenuActionRow* row : panel->findChildren<MenuActionRow*>()) {
            if (row->title() == title) {
                return row;
            }
        }
        return nullptr;
    }
};

TEST_F(WorldSwarmTest, TheKeyboardReachesBrowsesRowsAndEscapeGoesBack) {
    MultiversePage& world = openReadyWorld();
    // The slot is found by its kind, so the test does not depend on the order of the dock's slots.
    for (MultiverseDockSlot* slot : world.findChild<MultiversePlanetDock*>()->slotButtons()) {
        if (slot->spec().kind == DockSlotKind::browse) {
            tap(slot);
        }
    }
    ASSERT_TRUE(waitFor([&] { return world.findChild<MultiverseAppsPanel*>() != nullptr; }));
    // Keys go to the native window and not to a widget, so Qt itself routes them to whatever has
    // the focus; that routing is what is tested here.
    QWindow* window = world.window()->windowHandle();
    // Tab walks the panel's controls until the row has the focus; Enter presses it.
    MenuActionRow* swarm = row(world.findChild<MultiverseAppsPanel*>(), "Swarm poll");
    ASSERT_NE(swarm, nullptr);
    // The bound ends the walk when the focus never reaches the row; the assertion after the loop
    // then reports it.
    for (int tabs = 0; tabs < 40 && !swarm->hasFocus(); ++tabs) {
        QTest::keyClick(window, Qt::Key_Tab);
    }
    ASSERT_TRUE(swarm->hasFocus()) << "Tab reaches Browse's rows";
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return world.findChild<MultiversePollPanel*>() != nullptr; }));
    EXPECT_EQ(world.state().dockSheet, MultiverseDockSheet::poll);

    // Escape goes back as the panel's Back button does.
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return world.state().dockSheet == MultiverseDockSheet::none; }));
    // Escape closed the sheet only: the world is still the one page on the navigator.
    EXPECT_EQ(navigator().depth(), 1);
}

TEST_F(WorldSwarmTest, TypingInTheAskPanelReachesTheQuestionAndNotTheWorld) {
    MultiversePage& world = openReadyWorld();
    for (MultiverseDockSlot* slot : world.findChild<MultiversePlanetDock*>()->slotButtons()) {
        if (slot->spec().kind == DockSlotKind::browse) {
            tap(slot);
        }
    }
    ASSERT_TRUE(waitFor([&] { return world.findChild<MultiverseAppsPanel*>() != nullptr; }));
    tap(row(world.findChild<MultiverseAppsPanel*>(), "Swarm poll"));
    ASSERT_TRUE(waitFor([&] { return world.findChild<MultiversePollPanel*>() != nullptr; }));
    tap(row(world.findChild<MultiversePollPanel*>(), "Ask a question"));
    ASSERT_TRUE(waitFor([&] { return world.findChild<MultiverseSwarmAskPanel*>() != nullptr; }));
    auto* ask = world.findChild<MultiverseSwarmAskPanel*>();
    // The field is looked up by object name while the panel may still be loading, so finding it
    // does not mean it is shown; the wait below asks for both.
    auto* question = ask->findChild<ChatInputField*>("swarmQuestion");

    // Typed as soon as the panel shows its question (it reads the models first), then after a press on the field:
    // "o" would take the world to the player view, and a space on a focused control of the world would press it.
    QWindow* window = world.window()->windowHandle();
    ASSERT_TRUE(waitFor([&] { return !ask->state().loading() && question->isVisible(); }));
    EXPECT_TRUE(question->hasFocus()) << "the panel's field takes the keyboard as it opens";
    // The text contains both an "o" and a space, the two keys that the world would act on. They
    // are sent one at a time through the window, as a user's typing would be.
    for (const char key : std::string("go over")) {
        QTest::keyClick(window, key);
    }
    // After the press the new text must follow the old, so the field has to keep its contents and
    // end up with the cursor behind them.
    tap(question);
    for (const char key : std::string(" or o")) {
        QTest::keyClick(window, key);
    }
    // Frames pass before the checks, so that a key the world had taken by mistake has time to show
    // in its state.
    waitFrames(2);
    EXPECT_EQ(question->toPlainText(), "go over or o");
    // The page's state and the engine each hold a view preset, so both are checked; a change in
    // one alone would be missed otherwise.
    EXPECT_EQ(world.state().viewPreset, 0);
    EXPECT_EQ(world.engine()->multiverseViewPreset(), 0);
    EXPECT_EQ(navigator().depth(), 1) << "no sheet opened over the world";
    EXPECT_EQ(world.state().swarmPanel, SwarmPanel::ask);
}

TEST_F(WorldSwarmTest, AStartedVoteShowsTheLiveVoteWhichHoldsTheWorldUntilItEnds) {
    // A failed ASSERT inside a helper ends only the helper. The wrapper ends the test too, which
    // could not go on without a model.
    ASSERT_NO_FATAL_FAILURE(standin::installEntityModel(kSmallModel));
    EmojiCatalog::resetForTesting();

    MultiversePage& world = openReadyWorld();
    for (MultiverseDockSlot* slot : world.findChild<MultiversePlanetDock*>()->slotButtons()) {
        if (slot->spec().kind == DockSlotKind::browse) {
            slot->click();
        }
    }
    ASSERT_TRUE(waitFor([&] { return world.findChild<MultiverseAppsPanel*>() != nullptr; }));
    clickRow(world.findChild<MultiverseAppsPanel*>(), "Swarm poll");
    // Posted work runs before each lookup, so that a panel opened through the event queue is there
    // when the test asks for it.
    runPostedWork();
    ASSERT_NE(world.findChild<MultiversePollPanel*>(), nullptr);
    clickRow(world.findChild<MultiversePollPanel*>(), "Ask a question");
    runPostedWork();
    auto* ask = world.findChild<MultiverseSwarmAskPanel*>();
    ASSERT_NE(ask, nullptr);
    ASSERT_TRUE(waitFor([&] { return !ask->state().loading(); }));
    ASSERT_FALSE(ask->state().models().empty());
    SwarmStore& store = SwarmStore::instance();
    // The group needs a member to put the question to. The store is shared by the whole process
    // and is changed directly here, so posted work runs afterwards to let the open panel take the
    // change in.
    store.addMember(store.selectedGroup()->id, SwarmMember::fromPersona(*EmojiCatalog::load().at(0)));
    runPostedWork();
    ask->findChild<ChatInputField*>("swarmQuestion")->setPlainText("Jelly biome tonight?");
    runPostedWork();

    ask->findChild<QPushButton*>("swarmAskButton")->click();
    runPostedWork();
    EXPECT_EQ(world.state().swarmPanel, SwarmPanel::live);
    // From here on the ask pointer must not be used any more; later checks go through the world or
    // the live panel.
    EXPECT_EQ(world.findChild<MultiverseSwarmAskPanel*>(), nullptr) << "the ask panel went";
    auto* live = world.findChild<MultiverseSwarmLivePanel*>();
    ASSERT_NE(live, nullptr);
    EXPECT_TRUE(live->isVisible());
    EXPECT_FALSE(world.findChild<MultiversePlanetDock*>()->state().enabled) << "no dock while the vote is live";

    // The button is fetched once and clicked twice. That works because the refused close leaves
    // the same live panel in place.
    QPushButton* back = live->findChild<QPushButton*>("overlayBack");
    back->click();
    runPostedWork();
    EXPECT_EQ(world.state().swarmPanel, SwarmPanel::live) << "closing is refused while the vote runs";

    // No posted work runs between the two clicks, so the cancel must have ended the vote by the
    // time the request to close is handled.
    live->findChild<QPushButton*>("swarmLiveCancel")->click();
    back->click();
    runPostedWork();
    EXPECT_EQ(world.state().swarmPanel, SwarmPanel::none);
    EXPECT_EQ(world.findChild<MultiverseSwarmLivePanel*>(), nullptr);
    // The session has to be gone before TearDown clears it, so closing the panel leaves nothing
    // behind in the controller.
    EXPECT_EQ(SwarmVoteController::instance().session(), nullptr);
    EXPECT_TRUE(world.findChild<MultiversePlanetDock*>()->state().enabled);
}

}  // namespace
