// The surface HUD against the stand-in engine: each party and rail button makes its engine call and then asks for a
// fresh poll, the labels follow the engine through that poll, Magnet and Codex reach the echo actions, and the
// HUD's layout follows the window's width.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include "echo/echo_codex_store.h"
#include "echo/ui/echo_codex_page.h"
#include "echo/ui/echo_magnet_feedback.h"
#include "engine/ui/kessal_engine_scope.h"
#include "multiverse/ui/player_surface_hud.h"
#include "multiverse/ui/player_surface_hud_button.h"
#include "support/call_log_reading.h"
#include "support/echo_party_codex.h"
#include "support/standin_control.h"
#include "support/temp_save_folder.h"
#include "support/test_window.h"
#include "support/wait_for_animations.h"
#include "widgets/app_dialog.h"
#include "widgets/app_navigator.h"

namespace {

// An upper bound and not a delay: qWaitFor returns as soon as its condition holds, so a passing
// run seldom comes near it.
constexpr int kHudWaitMs = 10'000;

// Stands in for the move stick: a square of the stick's base.
class HudTestStick final : public QWidget {
public:
    // The size is fixed by the kind, 104 or 118 square, and the kind stays readable so that a test
    // can tell which stick the HUD asked for.
    explicit HudTestStick(bool compact) : compact(compact) { setFixedSize(compact ? 104 : 118, compact ? 104 : 118); }
    const bool compact;
};

// The save folder and the engines the HUD's pages use; they go after the window.
struct PlayerSurfaceHudEngines {
    // Members are destroyed in reverse order, so the folder outlives both engines. The struct is
    // also listed before TestWindow among the fixture's bases, which makes it built before the
    // window and destroyed after it.
    TempSaveFolder folder;
    std::shared_ptr<KessalEngine> engine;
    std::shared_ptr<KessalEngine> surface;  // a world on the surface, for the magnet
};

// A navigator page holding a KessalEngineScope with the HUD inside, under a notice host; the HUD is fed by a
// refresh that re-reads the engine's echo poll, as the world does.
class PlayerSurfaceHudTest : public ::testing::Test, protected PlayerSurfaceHudEngines, protected TestWindow {
protected:
    PlayerSurfaceHudTest() : TestWindow({1280, 720}, nullptr) {}

    void SetUp() override {
        standin::reset();
        echo_party_codex::resetStore(folder);
        engine = echo_party_codex::engineWith(echo_party_codex::codex());
        page = new QWidget;
        // The HUD knows nothing of the fixture but these three callbacks. It is a child of page
        // and is deleted with it, so the captured this outlives every call.
        hud = new PlayerSurfaceHud({.onEchoChanged = [this] { refresh(); },
                                    .onOrbit = [this] { ++orbits; },
                                    .makeMoveControls =
                                        [this](bool compact) {
                                            ++sticksBuilt;
                                            return new HudTestStick(compact);
                                        }},
                                   page);
        navigator->push(RouteKind::Page, new KessalEngineScope(engine, page), AppNavigator::Transition::None);
    }
    // The pages go first and settle() lets their deletion finish; destroying an engine earlier
    // would leave live widgets holding a destroyed one. A second engine exists only where a test
    // made it.
    void TearDown() override {
        popToHome();
        settle();
        engine->destroy();
        if (surface) {
            surface->destroy();
        }
    }

    // The world's echo refresh: a fresh poll of the engine into the HUD; the calls seen at that moment are kept.
    void refresh() {
        ++refreshes;
        // The count is read inside the callback. If the HUD asked for the poll before making its
        // engine call, the noted count would be one lower than the count after the tap.
        if (!watched.empty()) {
            watchedAtRefresh = standin::callCount(watched);
        }
        // Starts from the HUD's present state and replaces the poll alone, so the width, the stick
        // and the Orbit offer chosen by show() survive a refresh.
        PlayerSurfaceHudState state = hud->state();
        state.poll = echo_party_codex::pollOf(*engine);
        hud->setState(state);
    }
    // The width in the state comes from the argument and not from the page, so a test can try 440
    // on a page of another size. The geometry is asked for after the state is set, as the layout
    // depends on it.
    void show(const std::optional<EchoPoll>& poll, bool moveControls = true, double width = 1280) {
        hud->setState({.poll = poll, .showMoveControls = moveControls, .orbitOffered = true, .windowWidth = width});
        hud->setGeometry(hud->geometryIn(page->size(), 0));
    }
    // One index runs over both groups: 0 to 2 are the party buttons and 3 to 5 the rail buttons,
    // so index 4 is railButtons()[1].
    QString label(std::size_t button) const {
        return button < 3 ? hud->partyButtons()[button]->text() : hud->railButtons()[button - 3]->text();
    }
    PlayerSurfaceHudButton* button(std::size_t index) const {
        return index < 3 ? hud->partyButtons()[index] : hud->railButtons()[index - 3];
    }
    // Widgets released with deleteLater need the explicit DeferredDelete pass, because
    // processEvents() alone does not delete them here. The navigator's animations are waited for
    // last, since the events before may start them.
    void settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        waitForAnimations(*navigator);
    }

    QWidget* page = nullptr;
    PlayerSurfaceHud* hud = nullptr;
    int refreshes = 0;
    int orbits = 0;
    int sticksBuilt = 0;
    std::string watched;  // the export whose count the refresh notes
    // Minus one cannot be a real call count, so a refresh that noted nothing does not look like
    // one that saw zero calls.
    int watchedAtRefresh = -1;
};

// Begins with a default poll, so a case states just the field that decides its outcome.
EchoPoll hudTestPoll(const std::function<void(EchoPoll&)>& change) {
    EchoPoll poll;
    change(poll);
    return poll;
}

TEST_F(PlayerSurfaceHudTest, EachPartyAndRailButtonCallsItsEngineExportAndThenAsksForAFreshPoll) {
    struct Case {
        const char* name;
        EchoPoll poll;
        std::size_t button;  // 0..2 party, 3..5 rail
        std::string exportName;
        std::vector<std::string> args;
    };
    // The poll decides which export a button reaches: button 2 calls the echoes with nobody
    // following and retracts them with 2 following. Limp needs following = 1, because with nobody
    // out its button is disabled and the click would do nothing.
    const Case cases[] = {
        {"limp", hudTestPoll([](EchoPoll& p) { p.following = 1; }), 1, "KessalEchoToggleLoadoutLimp", {}},
        {"call", EchoPoll::empty(), 2, "KessalEchoCallAll", {}},
        {"recall", hudTestPoll([](EchoPoll& p) { p.following = 2; }), 2, "KessalEchoRetractAll", {}},
        {"destroy", EchoPoll::empty(), 3, "KessalEchoSetCombatMode", {standin::quoted("destruction")}},
        {"repair",
         hudTestPoll([](EchoPoll& p) { p.combatMode = "destruction"; }),
         3,
         "KessalEchoSetCombatMode",
         {standin::quoted("repair")}},
        {"stay", EchoPoll::empty(), 4, "KessalEchoSetStay", {}},
        {"follow", hudTestPoll([](EchoPoll& p) { p.mode = "stay"; }), 4, "KessalEchoSetFollow", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.poll);
        // Refreshes are counted afresh for each case, while the engine's call counts run on and
        // are compared with a value taken just before the tap. Two cases share
        // KessalEchoSetCombatMode, so its count is already above zero in the second.
        refreshes = 0;
        watched = c.exportName;
        const int before = standin::callCount(c.exportName);
        button(c.button)->click();
        EXPECT_EQ(standin::callCount(c.exportName), before + 1);
        // Stops here when no refresh came, since watchedAtRefresh would still hold the number
        // noted in an earlier case.
        ASSERT_EQ(refreshes, 1);
        EXPECT_EQ(watchedAtRefresh, before + 1) << "the refresh comes after the engine call";
        std::vector<std::string> args = standin::lastArgs(c.exportName);
        args.erase(args.begin());  // the handle
        EXPECT_EQ(args, c.args);
    }
}

TEST_F(PlayerSurfaceHudTest, TheLabelsFollowTheEngineThroughTheRefreshThatEachTapAsksFor) {
    show(echo_party_codex::pollOf(*engine));
    ASSERT_EQ(hud->statusLabel()->text(), "3 wild · 1/8 following") << "slot 1 of the codex is out";
    // The buttons word themselves differently. Button 2 names what a tap will do, so "Recall"
    // shows while an echo follows; button 4 names the mode in force, so "Follow" shows while a tap
    // would order a stay.
    const auto labels = [this] { return std::vector<QString>{label(1), label(2), label(4)}; };
    EXPECT_EQ(labels(), (std::vector<QString>{"Limp", "Recall", "Follow"}));
    EXPECT_TRUE(button(2)->spec().active);

    // From here on show() is not called again. A label can change only because the tap reached the
    // engine and the refresh brought the new poll back, all within click().
    button(1)->click();
    EXPECT_EQ(label(1), "Active");
    EXPECT_TRUE(button(1)->spec().active);
    button(1)->click();
    EXPECT_EQ(label(1), "Limp");

    button(2)->click();
    EXPECT_EQ(labels(), (std::vector<QString>{"Limp", "Call", "Follow"}));
    EXPECT_EQ(hud->statusLabel()->text(), "3 wild · 0/8 following");
    EXPECT_FALSE(button(1)->isEnabled()) << "nobody out: the limp toggle is dimmed";
    // Both baselines are read after the recall, so the dimmed tap has to leave them exactly as
    // they are.
    const int calls = standin::callCount("KessalEchoToggleLoadoutLimp");
    const int asked = refreshes;
    // A simulated press and release goes through the widget's event handling, which click() would
    // skip by returning at once on a disabled button.
    QTest::mouseClick(button(1), Qt::LeftButton);
    EXPECT_EQ(standin::callCount("KessalEchoToggleLoadoutLimp"), calls) << "and does nothing";
    EXPECT_EQ(refreshes, asked);
    button(2)->click();
    EXPECT_EQ(label(2), "Recall");

    // The glow marks destruction mode: the first tap switches to it and the second back to repair,
    // each seen through a fresh poll.
    button(3)->click();
    EXPECT_TRUE(button(3)->spec().glow);
    button(3)->click();
    EXPECT_FALSE(button(3)->spec().glow);

    button(4)->click();
    EXPECT_EQ(label(4), "Stay");
    EXPECT_TRUE(button(4)->spec().active);
    button(4)->click();
    EXPECT_EQ(label(4), "Follow");
}

TEST_F(PlayerSurfaceHudTest, BeforeTheFirstPollOnlyCodexMagnetAndOrbitCanBeTapped) {
    show(std::nullopt);
    EXPECT_FALSE(hud->statusLabel()->isVisibleTo(hud));
    EXPECT_FALSE(hud->tagLabel()->isVisibleTo(hud));
    // Codex at 0 and Magnet at 5 do not depend on a poll. The other four need one to know which
    // call a tap should make or whether it may be made.
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(button(i)->isEnabled(), i == 0 || i == 5) << label(i).toStdString();
    }
    EXPECT_TRUE(hud->orbitButton()->isEnabled());

    show(EchoPoll::empty());
    EXPECT_TRUE(hud->statusLabel()->isVisibleTo(hud)) << "a poll of defaults is a poll";
    EXPECT_EQ(hud->statusLabel()->text(), "0 wild · 0/8 following");
    // Button 1 is left out on purpose: with nobody following, the limp toggle stays disabled even
    // after a poll has arrived.
    for (std::size_t i : {2, 3, 4}) {
        EXPECT_TRUE(button(i)->isEnabled()) << label(i).toStdString();
    }
}

TEST_F(PlayerSurfaceHudTest, MagnetAbsorbsTheEchoInReachAndAsksForAFreshPollAtTheEnd) {
    surface = echo_party_codex::engineOnTheSurface();
    ASSERT_NE(surface, nullptr);
    // The HUD is given no engine of its own and finds it through the scope around its page, so the
    // swap has to come before the tap.
    qobject_cast<KessalEngineScope*>(navigator->top()->content())->setEngine(surface);
    // Puts the player next to an echo, which gives the magnet something in reach; the handle says
    // which of the two engines is meant.
    standin::control(KessalJson{{"teleport", {{"to", "echo"}, {"handle", surface->handle()}}}}.dump());
    show(echo_party_codex::pollOf(*surface));
    const int captured = EchoCodexStore::instance().totalCaptured();

    button(5)->click();
    EXPECT_EQ(standin::callCount("KessalEchoTryMagnet"), 1);
    EXPECT_EQ(EchoCodexStore::instance().totalCaptured(), captured + 1) << "the capture is recorded";
    auto* effect = host.findChild<EchoMagnetAbsorbOverlay*>();
    ASSERT_NE(effect, nullptr) << "the absorb effect plays over the world";
    EXPECT_EQ(refreshes, 0) << "the magnet asks for the poll at its end";
    auto* run = effect->findChild<QVariantAnimation*>();
    ASSERT_NE(run, nullptr);
    // Jumping to the end of the animation finishes the effect without playing it through. The
    // refresh may follow in a later event, hence the wait below. It reads the engine from SetUp
    // and not surface, so only the count is of interest.
    run->setCurrentTime(run->duration());
    ASSERT_TRUE(QTest::qWaitFor([this] { return refreshes == 1; }, kHudWaitMs));
}

TEST_F(PlayerSurfaceHudTest, CodexOpensOneCodexPageOnTheWorldsEngineWithTheHudsPoll) {
    const EchoPoll poll = echo_party_codex::pollOf(*engine);
    show(poll);
    // The taps follow each other without settling, so the second arrives while the first page is
    // still opening. Depth is 1 with just the HUD's page pushed, so 2 means one Codex page and 3
    // would mean two.
    button(0)->click();
    button(0)->click();
    settle();
    ASSERT_EQ(navigator->depth(), 2) << "a second tap while the page opens does nothing";
    auto* codex = navigator->findChild<EchoCodexPage*>();
    ASSERT_NE(codex, nullptr);
    // The Codex page sits on a route of its own, outside the HUD's scope, so it has to be wrapped
    // in a scope with the same engine.
    EXPECT_EQ(KessalEngineScope::of(codex), engine);
    EXPECT_EQ(codex->poll().loadout, poll.loadout);

    ASSERT_TRUE(closeRoute(codex));
    settle();
    ASSERT_TRUE(QTest::qWaitFor([this] { return navigator->depth() == 1; }, kHudWaitMs));
    // Lets events left over from the closing run before the next tap, which must be taken as a new
    // request and not as another tap on an opening page.
    QCoreApplication::processEvents();
    button(0)->click();
    settle();
    EXPECT_EQ(navigator->depth(), 2) << "once closed, Codex opens it again";
}

TEST_F(PlayerSurfaceHudTest, OrbitAndTheMoveStickShowWithTheWalkControlsAndTheStickSurvivesPolls) {
    show(EchoPoll::empty(), true, 1280);
    ASSERT_TRUE(hud->orbitButton()->isVisibleTo(hud));
    hud->orbitButton()->click();
    EXPECT_EQ(orbits, 1);
    auto* stick = dynamic_cast<HudTestStick*>(hud->moveControls());
    ASSERT_NE(stick, nullptr);
    EXPECT_FALSE(stick->compact);
    // A QPointer turns null when its widget is deleted, so it can prove later that the replaced
    // stick was really destroyed and not just hidden.
    const QPointer<QWidget> first(stick);

    // 1280 and 1000 both call for the large stick. Building a new one for each poll would take it
    // away from under a finger that is holding it.
    show(hudTestPoll([](EchoPoll& p) { p.loose = 2; }), true, 1000);
    EXPECT_EQ(hud->moveControls(), first.data()) << "a new poll or width of the same kind keeps the stick";
    EXPECT_EQ(sticksBuilt, 1);

    show(EchoPoll::empty(), true, 440);
    stick = dynamic_cast<HudTestStick*>(hud->moveControls());
    ASSERT_NE(stick, nullptr);
    EXPECT_TRUE(stick->compact) << "a narrow window gets the compact stick";
    // The old stick's deletion may be deferred, so the pending deletes have to run before the
    // pointer is checked.
    settle();
    EXPECT_TRUE(first.isNull());

    show(EchoPoll::empty(), false, 440);
    EXPECT_EQ(hud->moveControls(), nullptr);
    EXPECT_FALSE(hud->orbitButton()->isVisibleTo(hud)) << "no Orbit without the walk controls";
    // The walk controls are on again here, so the missing Orbit button can be due to orbitOffered
    // alone.
    hud->setState({.poll = EchoPoll::empty(), .showMoveControls = true, .orbitOffered = false});
    EXPECT_FALSE(hud->orbitButton()->isVisibleTo(hud)) << "no Orbit without the world's action";
}

TEST_F(PlayerSurfaceHudTest, TheRowIsCentredOnAWideWindowAndTheEmptyMiddleLetsThePointerThrough) {
    struct Case {
        int width;
        int button, destroy;
        int rowLeft, rowWidth;
    };
    // The row is at most 820 wide and centred, so 1280 leaves (1280 − 820) / 2 = 230 on the left.
    // Below that the side margins rule: 800 − 2 × 20 = 760, 600 − 2 × 12 = 576 and 440 − 2 × 6 =
    // 428. At 440 the buttons are also 4 smaller.
    const Case cases[] = {
        {1280, 50, 58, 230, 820}, {800, 50, 58, 20, 760}, {600, 50, 58, 12, 576}, {440, 46, 54, 6, 428}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // Hidden, as the world keeps it off the surface, until the first poll.
        host.resize(c.width, 720);
        hud->hide();
        // The first layout has neither poll nor stick, so the one measured below is a layout the
        // HUD had to change to.
        show(std::nullopt, false, c.width);
        settle();
        show(EchoPoll::empty(), true, c.width);
        hud->show();
        EXPECT_EQ(hud->width(), c.width);
        EXPECT_EQ(button(0)->spec().size, c.button);
        EXPECT_EQ(button(3)->spec().size, c.destroy);
        // The buttons may sit in nested containers, so their corners are mapped into the HUD's own
        // coordinates before they are compared.
        const QRect party(button(0)->mapTo(hud, QPoint(0, 0)), button(0)->size());
        const QRect rail(button(5)->mapTo(hud, QPoint(0, 0)), button(5)->size());
        EXPECT_EQ(party.left(), c.rowLeft);
        // QRect::right() is the last column inside the rectangle, so one is added to get the edge:
        // 230 + 820 = 1050 at width 1280. The same holds for bottom() below.
        EXPECT_EQ(rail.right() + 1, c.rowLeft + c.rowWidth);
        EXPECT_EQ(rail.bottom() + 1, hud->height() - 10) << "the bottom margin with the stick";

        const QRect orbit(hud->orbitButton()->mapTo(hud, QPoint(0, 0)), hud->orbitButton()->size());
        const QRect status(hud->statusLabel()->mapTo(hud, QPoint(0, 0)), hud->statusLabel()->size());
        EXPECT_TRUE(hud->mask().contains(status.center())) << "the status line";
        EXPECT_TRUE(hud->mask().contains(party.center()));
        EXPECT_TRUE(hud->mask().contains(rail.center()));
        EXPECT_TRUE(hud->mask().contains(orbit.center()));
        // A mask limits where a widget receives the pointer. A point 20 above Orbit lies inside
        // the HUD's rectangle but outside its mask, so a press there goes to what is underneath.
        const QPoint middleAbove(orbit.center().x(), orbit.top() - 20);
        EXPECT_FALSE(hud->mask().contains(middleAbove)) << "the world under the HUD's middle stays reachable";
    }
}

}  // namespace
