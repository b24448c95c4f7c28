// The world page's layers as composed: which widget a press at a control's centre reaches through the window, the
// patch scene walked with its move stick, and the dock following the window's width.

#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <nlohmann/json.hpp>

#include "engine/ui/engine_frame_view.h"
#include "multiverse/ui/construct_planet_panel.h"
#include "multiverse/ui/move_stick_button.h"
#include "multiverse/ui/move_stick_controls.h"
#include "multiverse/ui/multiverse_dock_slot.h"
#include "multiverse/ui/multiverse_planet_dock.h"
#include "multiverse/ui/multiverse_top_chrome.h"
#include "multiverse/ui/orbit_auto_spin_button.h"
#include "multiverse/ui/patch_enter_button.h"
#include "multiverse/ui/patch_scene_chrome.h"
#include "multiverse/ui/planet_claim_panel.h"
#include "multiverse/ui/planet_resource_chip.h"
#include "multiverse/ui/planet_resource_hud.h"
#include "multiverse/ui/planet_resource_toggle_button.h"
#include "multiverse/ui/player_surface_hud.h"
#include "multiverse/ui/player_surface_hud_button.h"
#include "multiverse/ui/transit_tower_panel.h"
#include "multiverse/ui/world_bar_button.h"
#include "multiverse_page_fixture.h"
#include "widgets/menu_action_row.h"

namespace {

// Presses and looks up widgets through the window, so that stacking order, overlap and size decide
// the outcome as they do for a user. The helpers turn a widget's position into window coordinates,
// ask the window what lies there and accept the widget or one of its descendants. The tests bring
// up a control, a prompt or a panel, often after a resize, and then check that it is reachable, or
// that a press beside it gets through to the engine. Several helpers read the shared page pointer,
// so a test has to set it, directly or through the walking helper, before it calls them.
class WorldLayerOrderTest : public MultiversePageTest {
protected:
    static bool layerWaitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kWaitMs); }

    // A point of the widget, in the coordinates of the window it is shown in.
    static QPoint inWindow(const QWidget* widget, QPoint local) { return widget->mapTo(widget->window(), local); }
    // The centre is taken in the widget's own coordinates and then mapped, so it holds however
    // deep the widget is nested.
    static QPoint centreInWindow(const QWidget* widget) { return inWindow(widget, widget->rect().center()); }
    // The widget that the window's hit testing finds at that point.
    static QWidget* widgetAt(const QWidget* window, QPoint at) { return window->childAt(at); }
    // Descendants count because childAt returns the deepest widget at a point, for example a label
    // inside a button. A null find is never within.
    static bool within(const QWidget* found, const QWidget* widget) {
        return found != nullptr && (found == widget || widget->isAncestorOf(found));
    }
    // True when a press at the widget's centre reaches the widget or one of its children.
    static bool reachable(const QWidget* widget) {
        // The question goes to the window and not to the widget's parent, so a cover from any
        // other branch of the tree is noticed too.
        return within(widgetAt(widget->window(), centreInWindow(widget)), widget);
    }
    // Serves the failure messages, where "nothing" stands for a point at which childAt found no
    // widget.
    static QString nameOf(const QWidget* widget) {
        return widget == nullptr ? QStringLiteral("nothing") : QString::fromLatin1(widget->metaObject()->className());
    }

    template <typename T>
    T* shown() const {
        for (T* widget : m_page->findChildren<T*>()) {
            if (widget->isVisible()) {
                return widget;
            }
        }
        return nullptr;
    }
    // The world's own surface HUD (the patch scene's bars carry another).
    PlayerSurfaceHud* worldHud() const {
        // Tells the two HUDs apart by their direct parent alone, so a HUD counts as the scene's
        // only while the scene chrome is its immediate parent.
        for (PlayerSurfaceHud* hud : m_page->findChildren<PlayerSurfaceHud*>()) {
            if (qobject_cast<PatchSceneChrome*>(hud->parentWidget()) == nullptr) {
                return hud;
            }
        }
        return nullptr;
    }
    // Looked up afresh on each call and read from m_page, which has to be set first. Null means
    // that the dock has no such slot.
    MultiverseDockSlot* dockSlot(DockSlotKind kind) const {
        for (MultiverseDockSlot* slot : m_page->findChild<MultiversePlanetDock*>()->slotButtons()) {
            if (slot->spec().kind == kind) {
                return slot;
            }
        }
        return nullptr;
    }

    // A ready world in which the user tapped Play: the player walks with the walk controls open.
    MultiversePage& walkingWorld() {
        // Set before anything else, because dockSlot and worldHud below both read it.
        m_page = &openReadyWorld();
        EXPECT_NE(dockSlot(DockSlotKind::play), nullptr);
        tap(dockSlot(DockSlotKind::play));
        EXPECT_TRUE(layerWaitFor([&] { return worldHud()->isVisible(); }));
        return *m_page;
    }
    // Returns void because ASSERT_EQ needs that. A failure ends only this helper, and the test
    // goes on from the old place. The handle names the engine to move: teleport("tower") sends an
    // object with "to" as "tower" and this world's handle.
    void teleport(const char* to) const {
        ASSERT_EQ(
            standin::control(nlohmann::json{{"teleport", {{"to", to}, {"handle", m_page->engine()->handle()}}}}.dump()),
            0);
    }
    // The whole list is returned, so comparing it with a one-element array also fails when a
    // second key is held.
    static nlohmann::json heldKeys() { return standin::stats()["held_keys"]; }

    // Null until the test or walkingWorld sets it; nothing in this class deletes the page.
    MultiversePage* m_page = nullptr;
};

TEST_F(WorldLayerOrderTest, APatchSceneIsEnteredPastTheUnfoldedChipsAndWalkedWithItsStick) {
    MultiversePage& world = walkingWorld();
    teleport("patch0");
    // The patch is claimed first and built on second, and only then does the test wait for the
    // poll to allow entering.
    ASSERT_TRUE(world.engine()->patchClaimPlanet());
    ASSERT_EQ(world.engine()->patchBuild(5), 0);
    ASSERT_TRUE(layerWaitFor([&] { return world.state().patchPoll.canEnter; })) << "the build landed";

    auto* chrome = world.findChild<MultiverseTopChrome*>();
    tap(chrome->resourceToggle());
    ASSERT_TRUE(chrome->resourcesOpen());
    ASSERT_TRUE(layerWaitFor([&] { return chrome->resourceHud()->isVisible(); }));
    auto* enter = world.findChild<PatchEnterButton*>();
    ASSERT_TRUE(layerWaitFor([&] { return enter->isVisible(); }));
    // Guards the next check: without an overlap, reaching the button would say nothing about the
    // stacking order. Both rectangles are in parent coordinates, so the comparison needs the
    // button and the bar to share a parent.
    EXPECT_TRUE(enter->geometry().intersects(chrome->geometry())) << "the unfolded bar reaches past the button";
    EXPECT_TRUE(reachable(enter)) << "under Enter's centre: "
                                  << nameOf(widgetAt(enter->window(), centreInWindow(enter))).toStdString();
    tap(enter);
    ASSERT_TRUE(layerWaitFor([&] { return world.state().inPatchScene(); }));

    auto* scene = world.findChild<PatchSceneChrome*>();
    ASSERT_TRUE(layerWaitFor([&] { return scene->isVisible(); }));
    // Searched below the scene and not below the page, where the world's own HUD could be found
    // instead.
    auto* stick = qobject_cast<MoveStickControls*>(scene->findChild<PlayerSurfaceHud*>()->moveControls());
    ASSERT_NE(stick, nullptr) << "the scene's HUD always has the stick";
    ASSERT_TRUE(layerWaitFor([&] { return stick->isVisible(); }));
    // The base box is in the stick's own coordinates, so its centre is rounded to a whole point
    // and then mapped to the window.
    const QPoint knob = inWindow(stick, stick->geometryRules().baseBox.center().toPoint());
    EXPECT_TRUE(within(widgetAt(stick->window(), knob), stick))
        << nameOf(widgetAt(stick->window(), knob)).toStdString();

    // The events go to the native window, which leaves it to Qt to find the widget under the
    // pointer.
    QWindow* window = stick->window()->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, knob);
    waitFrames(1);
    // Y grows downwards, so subtracting 30 moves the knob up: from (100, 300) to (100, 270). X
    // stays the same, so the push is straight up and only one key is expected.
    QTest::mouseMove(window, knob - QPoint(0, 30));
    waitFrames(1);
    EXPECT_EQ(heldKeys(), nlohmann::json::array({"w"})) << "the knob pushed up walks forward";
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, knob - QPoint(0, 30));
    waitFrames(1);
    EXPECT_EQ(heldKeys(), nlohmann::json::array());

    // Up and down: the buttons beside the knob hold space and c.
    for (const auto& [name, key] : {std::pair{"move-stick-up", "space"}, std::pair{"move-stick-down", "c"}}) {
        // Found by object name. Each button is pressed and released in its own round, and the list
        // has to be empty again before the next, or two keys would show there.
        auto* button = stick->findChild<QWidget*>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, centreInWindow(button));
        waitFrames(1);
        EXPECT_EQ(heldKeys(), nlohmann::json::array({key})) << name;
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, centreInWindow(button));
        waitFrames(1);
        EXPECT_EQ(heldKeys(), nlohmann::json::array()) << name;
    }
}

TEST_F(WorldLayerOrderTest, TheConstructPanelLiesUnderTheSurfaceHudAndThePrompts) {
    // The panel opens from Browse in orbit view; the player view then comes by its key, with the panel still open.
    m_page = &openReadyWorld();
    MultiversePage& world = *m_page;
    tap(dockSlot(DockSlotKind::browse));
    MenuActionRow* construct = nullptr;
    ASSERT_TRUE(layerWaitFor([&] {
        // The condition also stores the row it finds, so a successful wait leaves construct set
        // for the tap that follows.
        for (MenuActionRow* row : world.findChildren<MenuActionRow*>()) {
            if (row->isVisible() && row->title() == QStringLiteral("Planet construct")) {
                construct = row;
            }
        }
        return construct != nullptr;
    }));
    tap(construct);
    // Looked up once, right after the tap, so the tap itself has to create the panel. The wait
    // covers only its becoming visible.
    auto* panel = world.findChild<ConstructPlanetPanel*>();
    ASSERT_TRUE(layerWaitFor([&] { return panel != nullptr && panel->isVisible(); }));
    QTest::keyClick(world.window()->windowHandle(), Qt::Key_O);
    PlayerSurfaceHud* hud = worldHud();
    ASSERT_TRUE(layerWaitFor([&] { return hud->isVisible(); })) << "the player view by its key";
    teleport("patch0");
    auto* claim = world.findChild<PlanetClaimPanel*>();
    ASSERT_TRUE(layerWaitFor([&] { return claim->isVisible(); })) << "an unclaimed patch offers the claim";
    // Guards the rounds below: neither the change to the player view nor the teleport may have
    // closed the panel.
    ASSERT_TRUE(world.state().constructPanelOpen);

    // Back at 800 the HUD comes out from under the panel again.
    for (const int width : {800, 440, 800}) {
        SCOPED_TRACE(width);
        navigator().resize(width, 500);
        // Waits on the panel's parent, because the panel is laid out within that width and not
        // within the navigator's.
        ASSERT_TRUE(layerWaitFor([&] { return panel->parentWidget()->width() == width; }));
        waitFrames(2);
        ASSERT_TRUE(panel->isVisible());
        // 520 is the first width at which the panel is a column: the HUD shows at 800, hides at
        // 440 and shows again at 800.
        EXPECT_EQ(hud->isVisible(), width >= 520) << "a panel as wide as the window covers the HUD";

        // Where the HUD's buttons and the prompt lie over the panel, a press at their centre does not reach the
        // panel (the prompt may lie over a HUD button: it is drawn above the HUD).
        const QRect panelArea(inWindow(panel, {0, 0}), panel->size());
        std::vector<QWidget*> over;
        for (PlayerSurfaceHudButton* button : hud->findChildren<PlayerSurfaceHudButton*>()) {
            // Collects the visible HUD buttons whose centre falls on the panel. At 440 the HUD is
            // hidden and the list is empty by itself, so the check carries weight in the two wide
            // rounds.
            if (button->isVisible() && panelArea.contains(centreInWindow(button))) {
                over.push_back(button);
            }
        }
        EXPECT_TRUE(over.empty()) << "no HUD button lies over the panel";
        // The prompt, bottom-centred, overlaps the right-hand column in part and the full-width panel whole.
        const QRect shared = panelArea & QRect(inWindow(claim, {0, 0}), claim->size());
        ASSERT_FALSE(shared.isEmpty());
        EXPECT_TRUE(within(widgetAt(claim->window(), shared.center()), claim))
            << "covered by " << nameOf(widgetAt(claim->window(), shared.center())).toStdString();
    }
}

TEST_F(WorldLayerOrderTest, TheTowerPromptLeavesEveryWalkControlReachableInALowWindow) {
    // 640 x 400 is a 1280 x 800 window at 200 %.
    navigator().resize(640, 400);
    MultiversePage& world = walkingWorld();
    teleport("tower");
    auto* tower = world.findChild<TransitTowerPanel*>();
    ASSERT_TRUE(layerWaitFor([&] { return tower->isVisible(); })) << "the tower offers its transit";
    waitFrames(2);

    std::vector<QWidget*> controls;
    for (QWidget* control : worldHud()->findChildren<QWidget*>()) {
        // Takes the visible buttons of the HUD and of the stick, and leaves out the plain
        // containers around them, which may stretch under the prompt.
        if (control->isVisible() && (qobject_cast<PlayerSurfaceHudButton*>(control) != nullptr ||
                                     qobject_cast<MoveStickButton*>(control) != nullptr)) {
            controls.push_back(control);
        }
    }
    // Without this, a HUD that shows no buttons would pass the loop below unchecked.
    ASSERT_FALSE(controls.empty());
    const QRect prompt(inWindow(tower, {0, 0}), tower->size());
    for (const QWidget* control : controls) {
        // Stricter than the reachability check after it: a prompt that covers only the edge of a
        // control leaves its centre free but still fails here.
        EXPECT_FALSE(prompt.intersects(QRect(inWindow(control, {0, 0}), control->size())))
            << control->objectName().toStdString() << " lies under the prompt";
        EXPECT_TRUE(reachable(control)) << control->objectName().toStdString() << " is covered by "
                                        << nameOf(widgetAt(control->window(), centreInWindow(control))).toStdString();
    }
    EXPECT_TRUE(reachable(tower));
    EXPECT_TRUE(QRect(QPoint(0, 0), tower->window()->size()).contains(prompt)) << "the prompt fits the window";
}

TEST_F(WorldLayerOrderTest, TheTopBarTakesPressesOnlyOnItsControlsAndLeavesAutoSpinFree) {
    MultiversePage& world = openReadyWorld();
    m_page = &world;
    auto* chrome = world.findChild<MultiverseTopChrome*>();
    auto* spin = world.findChild<OrbitAutoSpinButton*>();
    ASSERT_TRUE(layerWaitFor([&] { return chrome->resourceToggle()->isVisible() && spin->isVisible(); }));
    tap(chrome->resourceToggle());
    ASSERT_TRUE(layerWaitFor([&] { return chrome->resourceHud()->isVisible(); }));
    runPostedWork();

    EXPECT_TRUE(reachable(spin)) << nameOf(widgetAt(spin->window(), centreInWindow(spin))).toStdString();
    // The casts give the entries one common type, which a braced list in a range-for needs.
    for (QWidget* control :
         {static_cast<QWidget*>(chrome->resourceToggle()), static_cast<QWidget*>(chrome->audioButton()),
          static_cast<QWidget*>(chrome->tuneButton()), static_cast<QWidget*>(chrome->resourceHud())}) {
        EXPECT_TRUE(reachable(control)) << nameOf(control).toStdString();
    }

    // The bar's empty middle and the row beside the chips belong to the world: a press there reaches the engine.
    const QRect chips(chrome->resourceHud()->mapTo(chrome, QPoint(0, 0)), chrome->resourceHud()->size());
    // Two points without a control: the middle of the bar, and 20 pixels in from its right edge at
    // the height of the chips. For a bar 800 wide that is x = 400 and x = 780.
    const QPoint empties[] = {inWindow(chrome, {chrome->width() / 2, MultiverseTopChrome::kBarHeight / 2}),
                              inWindow(chrome, {chrome->width() - 20, chips.center().y()})};
    for (const QPoint at : empties) {
        SCOPED_TRACE(testing::Message() << "at " << at.x() << "," << at.y());
        // The point has to lie within the bar's own area. Below it, the press would reach the
        // world whatever the bar does.
        ASSERT_LT(at.y(), inWindow(chrome, {0, chrome->height()}).y()) << "inside the bar";
        EXPECT_TRUE(within(widgetAt(chrome->window(), at), &world.viewport()))
            << nameOf(widgetAt(chrome->window(), at)).toStdString();
        // Read anew for each point, so the check demands exactly one pointer-down per press.
        const int downs = calls("KessalPointerDown");
        tapAt(chrome->window(), at);
        EXPECT_EQ(calls("KessalPointerDown"), downs + 1);
    }
}

TEST_F(WorldLayerOrderTest, TheUnfoldedChipsShowTwoAndThreeDigitCountsWholeInANarrowWindow) {
    m_page = &openReadyWorld();
    navigator().resize(360, 640);
    auto* chrome = m_page->findChild<MultiverseTopChrome*>();
    ASSERT_TRUE(layerWaitFor([&] { return chrome->resourceToggle()->isVisible() && chrome->width() == 360; }));
    tap(chrome->resourceToggle());
    ASSERT_TRUE(layerWaitFor([&] { return chrome->resourceHud()->isVisible(); }));

    // Each round adds to every counter: 10..16, then 910..916.
    for (const std::int64_t add : {10, 900}) {
        std::vector<PlanetResourcePickup> pickups;
        for (std::int32_t biome = 0; biome < kResourceBiomeCount; ++biome) {
            // The biome number is added in the first round only, so the counters differ from each
            // other and keep that difference: the last one gets 10 + 6 = 16, then 16 + 900 = 916.
            pickups.push_back({.biomeId = biome, .amount = static_cast<std::int32_t>(add) + (add == 10 ? biome : 0)});
        }
        m_world.resources.applyEvents(pickups);
        const auto& chips = chrome->resourceHud()->chips();
        // After the first round no count is above 16, so reaching 900 proves that the second batch
        // has arrived in the chips.
        ASSERT_TRUE(layerWaitFor([&] { return chips.back()->state().count >= add; }));
        waitFrames(2);
        SCOPED_TRACE(chips.back()->state().count);

        const QRect window(QPoint(0, 0), chrome->window()->size());
        for (const PlanetResourceChip* chip : chips) {
            SCOPED_TRACE(chip->state().biome);
            ASSERT_TRUE(chip->isVisible());
            // A row that is too tight could squeeze a chip below the width it asks for, and the
            // number would be cut although the chip still shows.
            EXPECT_GE(chip->width(), chip->sizeHint().width()) << "the count fits its chip";
            EXPECT_TRUE(window.contains(QRect(inWindow(chip, {0, 0}), chip->size())))
                << "at " << inWindow(chip, {0, 0}).x() << " wide " << chip->width();
            EXPECT_TRUE(reachable(chip)) << nameOf(widgetAt(chip->window(), centreInWindow(chip))).toStdString();
        }
    }
}

TEST_F(WorldLayerOrderTest, TheDockTakesItsNarrowFormWhenTheWindowNarrows) {
    MultiversePage& world = openReadyWorld();
    m_page = &world;
    auto* dock = world.findChild<MultiversePlanetDock*>();
    // The dock has to start in its wide form, or the first step to 440 would not be a change.
    ASSERT_FALSE(dock->metrics().isMobile);
    // No frames, so no poll rebuilds the world meanwhile: the resize alone has to reach the dock.
    auto* ticker = world.findChild<FrameTicker*>();
    ticker->stop();
    int rebuilds = 0;
    QObject::connect(&world, &MultiversePage::stateChanged, &world, [&] { ++rebuilds; });

    // The order makes the form flip at every step, so a dock that ignores a resize fails at once.
    // 520 and 519 are the two sides of the limit: the first width that is wide and the last that
    // is narrow.
    const struct {
        int width;
        bool narrow;
    } widths[] = {{440, true}, {520, false}, {519, true}, {800, false}};
    for (const auto& [width, narrow] : widths) {
        SCOPED_TRACE(width);
        navigator().resize(width, 500);
        ASSERT_TRUE(layerWaitFor([&] { return dock->parentWidget()->width() == width; }));
        // Delivers the events the resize left behind. With the ticker stopped, this takes the
        // place of waiting for frames.
        QCoreApplication::processEvents();
        EXPECT_EQ(dock->metrics().isMobile, narrow);
        EXPECT_EQ(dock->height(), dock->sizeHint().height());
        // Positions are whole pixels, so a centre can be half a pixel off: in a window 519 wide, a
        // dock 400 wide at x = 59 has its centre at 259 and not at 259.5.
        EXPECT_NEAR(dock->geometry().left() + dock->width() / 2.0, width / 2.0, 1.0) << "centred";
        // The slot is looked up after the resize, because a change of form may replace the slot
        // buttons.
        EXPECT_TRUE(reachable(dockSlot(DockSlotKind::browse)));
    }
    EXPECT_EQ(rebuilds, 0) << "the dock followed the window by itself";
    // Ends the stop above, so the page is left with its frames running again.
    ticker->start();
}

}  // namespace
