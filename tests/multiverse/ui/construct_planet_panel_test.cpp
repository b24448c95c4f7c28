// The construct host panel over a stand-in world: the host switch, the player count, the view tiles and the
// status poll.

#include "multiverse/ui/construct_planet_panel.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/kessal_engine.h"
#include "engine/ui/kessal_engine_scope.h"
#include "multiverse/ui/construct_view_tile.h"
#include "support/call_log_reading.h"
#include "support/standin_control.h"
#include "widgets/app_switch.h"

namespace {

// An upper limit in milliseconds, not a delay: waitFor returns as soon as its condition holds, so
// only a failing wait lasts this long.
constexpr int kConstructPanelWaitMs = 10'000;

class ConstructPlanetPanelTest : public ::testing::Test {
protected:
    // The reset comes first because the tests compare call counts with absolute numbers, and a
    // failure or reply forced by an earlier test must not carry over.
    void SetUp() override {
        standin::reset();
        engine = KessalEngine::create();
        ASSERT_EQ(engine->init(64, 48, 1.0), 0);
        ASSERT_EQ(engine->loadMultiverse(), 0);
    }
    // The scope goes before the engine is destroyed, so no panel in it can still poll a destroyed
    // engine. A test that dropped the scope itself, or never made one, leaves it null here, and
    // resetting that does nothing.
    void TearDown() override {
        scope.reset();
        engine->destroy();
    }

    // The panel in a scope carrying the world's engine, shown, after its first status read.
    ConstructPlanetPanel& open() {
        // The callbacks capture the fixture and only record. Engines are noted by handle, so a
        // test can tell which one the move keys were sent to again.
        panel = new ConstructPlanetPanel(
            {.onClose = [this] { ++closes; },
             .onHostingChanged = [this](bool hosting) { told.push_back(hosting); },
             .resendHeldMoveKeys = [this](KessalEngine& target) { resentTo.push_back(target.handle()); }});
        scope = std::make_unique<KessalEngineScope>(engine, panel);
        scope->resize(380, 760);
        scope->show();
        // The panel reads the status only after its first frame, so without this the tests would
        // see it before it knows whether a host runs.
        settle();
        return *panel;
    }
    // Runs what the panel left for the next turns of the event loop.
    static void settle() {
        // One turn can queue work for the next, as when a click leaves the engine call for a frame
        // later, so a single pass would not be enough.
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
    // qWaitFor keeps the event loop running while it waits, which lets the panel's polling go on.
    // On a timeout it returns false, so callers have to check the result.
    static bool waitFor(const std::function<bool()>& condition) {
        return QTest::qWaitFor(condition, kConstructPanelWaitMs);
    }
    // Forces the engine's status reply; "absent" makes it return nothing.
    static void forceStatus(const std::string& text) {
        // Call this before waitForNextPoll(): that takes its count afterwards, so the read it
        // waits for is one that got the forced reply. A failed ASSERT leaves only this helper, not
        // the calling test.
        ASSERT_EQ(standin::control(nlohmann::json{{"reply", {{"KessalConstructStatusJSON", text}}}}.dump()), 0);
    }
    // Waits until the panel read the status again.
    void waitForNextPoll() {
        const int before = standin::callCount("KessalConstructStatusJSON");
        // Any higher count will do, since more than one poll may pass before the condition is
        // looked at again.
        EXPECT_TRUE(waitFor([&] { return standin::callCount("KessalConstructStatusJSON") > before; }));
    }

    // Finds a widget below the panel by object name. ASSERT cannot be used in a function that
    // returns a value, so a missing widget is reported by name and null is returned.
    template <typename T>
    T* child(const char* name) const {
        T* found = panel->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    AppSwitch* hostSwitch() const { return child<AppSwitch>("hostSwitch"); }
    QString text(const char* name) const { return child<QLabel>(name)->text(); }
    // isVisibleTo asks whether the widget would show if the panel did, so the answer depends on
    // what the panel hid and not on the state of the window.
    bool shown(const char* name) const { return child<QWidget>(name)->isVisibleTo(panel); }
    // Which of Orbit, Walk and Split are enabled, and which selected, as "OWS" with "-" for the others.
    QString tiles(bool selected) const {
        // With Orbit and Walk enabled and Split not, tiles(false) gives "OW-"; with Walk chosen,
        // tiles(true) gives "-W-". The letters are the first of each tile's own text, so renaming
        // a tile changes the marks.
        QString marks;
        for (const char* name : {"orbitTile", "walkTile", "splitTile"}) {
            const auto* tile = child<ConstructViewTile>(name);
            marks += (selected ? tile->selected() : tile->isEnabled()) ? tile->text().at(0) : QChar('-');
        }
        return marks;
    }
    // The log keeps arguments as strings, and the player count is the last one, hence comparisons
    // with "1" rather than 1.
    static std::string lastPlayersArg(const char* exportName) { return standin::lastArgs(exportName).back(); }

    std::shared_ptr<KessalEngine> engine;
    std::unique_ptr<KessalEngineScope> scope;
    ConstructPlanetPanel* panel = nullptr;
    int closes = 0;
    // Every report in order. Comparing the whole vector also catches a state that was told twice.
    std::vector<bool> told;
    std::vector<std::uint64_t> resentTo;
};

// Runs one whole hosting session in order; the later counts depend on every earlier click, so a
// step added in the middle changes the numbers expected at the end.
TEST_F(ConstructPlanetPanelTest, TheSwitchHostsForThePlayerCountAndSwitchingOffReturnsToOrbit) {
    open();
    EXPECT_GE(standin::callCount("KessalConstructStatusJSON"), 1) << "the first read follows the first frame";
    EXPECT_FALSE(hostSwitch()->isChecked());
    EXPECT_FALSE(panel->polling());
    EXPECT_EQ(text("statusTitle"), "Host off");
    EXPECT_EQ(tiles(false), "---") << "no view tile works without the host";

    // The count starts at 2, so one press makes it 3, and that kept value is what the start call
    // must carry later.
    child<QToolButton>("plus")->click();
    EXPECT_EQ(text("playerCount"), "3");
    EXPECT_EQ(standin::callCount("KessalConstructSetPlayers"), 0) << "while not hosting the count is only kept";

    hostSwitch()->click();
    EXPECT_TRUE(hostSwitch()->isChecked()) << "the switch moves at once";
    EXPECT_EQ(standin::callCount("KessalConstructHostStart"), 0) << "the engine is asked a frame later";
    settle();
    EXPECT_EQ(standin::lastArgs("KessalConstructHostStart"),
              (std::vector<std::string>{std::to_string(engine->handle()), "null", "3"}));
    EXPECT_TRUE(panel->polling());
    EXPECT_EQ(told, std::vector<bool>{true});
    EXPECT_EQ(text("statusTitle"), QString::fromUtf8("Construct :17000 · orbit"));
    EXPECT_EQ(text("hostSubtitle"), QString::fromUtf8("127.0.0.1:17000 · multiverse"));
    EXPECT_EQ(child<QPushButton>("cyclePlayer")->text(), QString::fromUtf8("P · 1/3"));
    EXPECT_EQ(tiles(false), "OWS");

    // The click alone does not settle the label: the slot comes from the engine's status, so the
    // test has to wait for a read.
    child<QPushButton>("cyclePlayer")->click();
    waitForNextPoll();
    EXPECT_EQ(child<QPushButton>("cyclePlayer")->text(), QString::fromUtf8("P · 2/3")) << "the poll shows the slot";

    // No settle() stands between a tile click and its checks, which proves that the mode is set
    // and the status read within the click itself.
    child<ConstructViewTile>("walkTile")->click();
    EXPECT_EQ(engine->constructViewMode(), 1);
    EXPECT_EQ(text("statusTitle"), QString::fromUtf8("Construct :17000 · walk")) << "read at once";
    EXPECT_EQ(tiles(true), "-W-");
    child<ConstructViewTile>("splitTile")->click();
    EXPECT_EQ(engine->constructViewMode(), 2);
    EXPECT_EQ(tiles(true), "--S");
    EXPECT_EQ(resentTo, (std::vector<std::uint64_t>{engine->handle(), engine->handle()}));

    child<ConstructViewTile>("orbitTile")->click();
    EXPECT_EQ(standin::lastArgs("KessalConstructSetViewMode").back(), "0");
    EXPECT_EQ(tiles(true), "O--");
    child<ConstructViewTile>("walkTile")->click();

    // The status read that Orbit left for after the frame comes before the switch's own step: it must not put
    // the switch back on or tell the world twice.
    hostSwitch()->click();
    EXPECT_FALSE(hostSwitch()->isChecked());
    settle();
    EXPECT_EQ(standin::callCount("KessalConstructHostStop"), 1);
    EXPECT_FALSE(panel->polling());
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    EXPECT_EQ(engine->constructViewMode(), 0) << "switching off returns the view to orbit";
    // Walk and Split made two, Orbit and Walk again two more, and the return to orbit on switching
    // off is the fifth: each change of view sends the held move keys again.
    EXPECT_EQ(resentTo.size(), 5u);
    EXPECT_EQ(text("statusTitle"), "Host off");
    EXPECT_EQ(tiles(false), "---");
}

TEST_F(ConstructPlanetPanelTest, AFailedStartShowsTheErrorTurnsTheSwitchBackAndTellsNoOne) {
    // The forced result stays in place until the null further down lifts it, so the first start
    // fails and the second succeeds.
    ASSERT_EQ(standin::control(R"({"fail": {"KessalConstructHostStart": -1}})"), 0);
    open();
    EXPECT_FALSE(shown("error"));
    hostSwitch()->click();
    EXPECT_TRUE(hostSwitch()->isChecked());
    // Taken after open() has done its own reading and before settle() runs the start, so any
    // further read would come from the failed start.
    const int readsBefore = standin::callCount("KessalConstructStatusJSON");
    settle();
    EXPECT_EQ(standin::callCount("KessalConstructHostStart"), 1);
    EXPECT_FALSE(hostSwitch()->isChecked());
    EXPECT_TRUE(shown("error"));
    EXPECT_EQ(text("error"), "Failed to start construct host");
    EXPECT_FALSE(panel->polling());
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(standin::callCount("KessalConstructStatusJSON"), readsBefore) << "no status read follows";

    ASSERT_EQ(standin::control(R"({"fail": {"KessalConstructHostStart": null}})"), 0);
    hostSwitch()->click();
    // Checked before settle(), while the engine has not been asked yet, so it is the click that
    // clears the error and not a successful start.
    EXPECT_FALSE(shown("error")) << "the next try clears the error at once";
    settle();
    EXPECT_TRUE(hostSwitch()->isChecked());
    EXPECT_EQ(told, std::vector<bool>{true});
}

// Starts from the default of 2 players and presses past both ends of the range.
TEST_F(ConstructPlanetPanelTest, ThePlayerCountStaysWithinOneToSixteenAndGoesToTheEngineWhileHosting) {
    open();
    hostSwitch()->click();
    settle();
    auto* minus = child<QToolButton>("minus");
    auto* plus = child<QToolButton>("plus");

    minus->click();
    EXPECT_EQ(lastPlayersArg("KessalConstructSetPlayers"), "1");
    EXPECT_EQ(text("playerCount"), "1");
    EXPECT_FALSE(minus->isEnabled());
    EXPECT_FALSE(shown("cyclePlayer")) << "one player has no one to pass to";
    EXPECT_EQ(tiles(false), "OW-") << "split needs two players, even at home";
    // The button is disabled at 1, and click() on a disabled Qt button does nothing, so the count
    // cannot fall to 0.
    minus->click();
    EXPECT_EQ(text("playerCount"), "1");

    // From 1, fifteen presses reach 16, and the other five land on a button that is disabled by
    // then.
    for (int press = 0; press < 20; ++press) {
        plus->click();
    }
    EXPECT_EQ(text("playerCount"), "16");
    EXPECT_EQ(lastPlayersArg("KessalConstructSetPlayers"), "16");
    EXPECT_FALSE(plus->isEnabled());
    EXPECT_TRUE(minus->isEnabled());
    EXPECT_EQ(child<QPushButton>("cyclePlayer")->text(), QString::fromUtf8("P · 1/16"));
}

TEST_F(ConstructPlanetPanelTest, TheEngineEndingTheHostIsNoticedAtTheNextPoll) {
    open();
    hostSwitch()->click();
    settle();
    ASSERT_TRUE(panel->polling());
    // Stops the host behind the panel's back, so nothing but the poll can tell the panel. That is
    // why polling is asserted first: without it the wait below could only time out.
    engine->constructHostStop();
    EXPECT_TRUE(waitFor([&] { return !hostSwitch()->isChecked(); }));
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    EXPECT_FALSE(panel->polling());
    EXPECT_EQ(text("statusTitle"), "Host off");
}

TEST_F(ConstructPlanetPanelTest, StatusRepliesAwayFromHomeWithoutKeysAbsentOrMalformed) {
    open();
    // Moves the count off its starting value of 2, so that a 3 kept later cannot be mistaken for a
    // default.
    child<QToolButton>("plus")->click();
    hostSwitch()->click();
    settle();
    ASSERT_TRUE(panel->polling());

    forceStatus(R"({"running":true,"at_home":false,"view_mode":0})");
    waitForNextPoll();
    EXPECT_TRUE(shown("awayNotice"));
    EXPECT_EQ(tiles(false), "O--") << "away from home only Orbit works";
    EXPECT_EQ(text("playerCount"), "3") << "a reply without players keeps the local count";
    EXPECT_EQ(text("hostSubtitle"), QString::fromUtf8("127.0.0.1:17000 · multiverse"));

    // This reply has no at_home key, and the notice goes away: a missing key counts as being at
    // home. The new port and count must replace what is shown.
    forceStatus(R"({"running":true,"port":17009,"players":5})");
    waitForNextPoll();
    EXPECT_FALSE(shown("awayNotice"));
    EXPECT_EQ(text("hostSubtitle"), QString::fromUtf8("127.0.0.1:17009 · multiverse"));
    EXPECT_EQ(text("playerCount"), "5");

    // In turn: no reply, JSON that is no object, a port of the wrong type and text cut off midway.
    // The third also says that the host stopped, yet the switch stays on, so one bad field
    // discards the whole reply.
    for (const char* unusable : {"absent", "[]", R"({"running":false,"port":"17000"})", "{\"running\":"}) {
        SCOPED_TRACE(unusable);
        forceStatus(unusable);
        waitForNextPoll();
        EXPECT_TRUE(hostSwitch()->isChecked()) << "nothing changes";
        EXPECT_EQ(text("hostSubtitle"), QString::fromUtf8("127.0.0.1:17009 · multiverse"));
        EXPECT_TRUE(panel->polling());
    }
    // Many polls found the host running, but only the change from off to on was told.
    EXPECT_EQ(told, std::vector<bool>{true});
}

TEST_F(ConstructPlanetPanelTest, AReopenedPanelLearnsTheRunningHostAndClosingLeavesItRunning) {
    // The host starts before any panel exists, so the switch, the count and the report below can
    // come only from the panel's first status read.
    ASSERT_EQ(engine->constructHostStart(4), 0);
    open();
    EXPECT_TRUE(hostSwitch()->isChecked());
    EXPECT_EQ(text("playerCount"), "4");
    EXPECT_TRUE(panel->polling());
    EXPECT_EQ(told, std::vector<bool>{true});

    child<QToolButton>("close")->click();
    EXPECT_EQ(closes, 1);
    // The close button only calls onClose; taking the panel down is up to its owner, here the
    // test. From here on the checks go to the engine, which the fixture still holds.
    scope.reset();
    settle();
    EXPECT_EQ(standin::callCount("KessalConstructHostStop"), 0);
    EXPECT_NE(engine->constructStatusJSON().find("\"running\":true"), std::string::npos);
}

TEST_F(ConstructPlanetPanelTest, TheWorldBehindThePanelIsFrostedUnderItsFill) {
    // This local name hides the fixture's shown() helper for the rest of the test.
    ConstructPlanetPanel& shown = open();
    // Fine stripes of black and white, twice the panel's resolution: blurred, they become an even grey.
    QImage frame(760, 1520, QImage::Format_RGB32);
    for (int x = 0; x < frame.width(); ++x) {
        for (int y = 0; y < frame.height(); ++y) {
            // Columns 0 and 1 are black, 2 and 3 white, and so on. At half size each stripe is one
            // panel pixel wide, fine enough for the blur to mix them.
            frame.setPixel(x, y, (x / 2) % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
    }
    // Grabbed before a backdrop is set, as the picture of the plain fill to compare with.
    const QImage flat = shown.grab().toImage();
    shown.setBackdrop(frame, QRect(QPoint(0, 0), shown.size()));
    const QImage& frosted = shown.frostedBackdrop();
    ASSERT_FALSE(frosted.isNull());
    // Both start at the opposite end of the range, so the first pixel replaces them. An even mix
    // of 0 and 255 lies near 127, and the limits of 90 and 165 leave room around it, while
    // unblurred stripes would give 0 and 255.
    int darkest = 255;
    int brightest = 0;
    for (int x = 0; x < frosted.width(); ++x) {
        for (int y = 0; y < frosted.height(); ++y) {
            darkest = std::min(darkest, qGray(frosted.pixel(x, y)));
            brightest = std::max(brightest, qGray(frosted.pixel(x, y)));
        }
    }
    EXPECT_GT(darkest, 90) << "no stripe is left";
    EXPECT_LT(brightest, 165);
    const QPoint middle(shown.width() / 2, shown.height() - 4);
    EXPECT_NE(shown.grab().toImage().pixel(middle), flat.pixel(middle)) << "the frost shows through the fill";

    // No frame (or one elsewhere): the plain fill again.
    shown.setBackdrop(QImage(), QRect(QPoint(0, 0), shown.size()));
    EXPECT_TRUE(shown.frostedBackdrop().isNull());
}

TEST_F(ConstructPlanetPanelTest, WithoutAnEngineTheSwitchStaysOff) {
    panel = new ConstructPlanetPanel({.onHostingChanged = [this](bool hosting) { told.push_back(hosting); }});
    // There is no scope here to carry an engine to the panel or to hold the panel, so the test
    // owns it and deletes it before TearDown runs.
    std::unique_ptr<ConstructPlanetPanel> alone(panel);
    alone->show();
    settle();
    hostSwitch()->click();
    settle();
    EXPECT_FALSE(hostSwitch()->isChecked());
    EXPECT_EQ(standin::callCount("KessalConstructHostStart"), 0);
    EXPECT_TRUE(told.empty());
}

}  // namespace
