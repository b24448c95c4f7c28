#include "multiverse/ui/move_stick_controls.h"

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/kessal_engine.h"
#include "engine/ui/kessal_engine_scope.h"
#include "multiverse/ui/move_stick_button.h"
#include "support/call_log_reading.h"
#include "support/standin_control.h"

namespace {

using Sent = std::vector<std::string>;

// A stand-in world engine and the stick inside an engine scope that carries it.
class MoveStickControlsTest : public testing::Test {
protected:
    void SetUp() override {
        standin::reset();
        engine = KessalEngine::create();
        ASSERT_EQ(engine->init(64, 48, 1.0), 0);
        ASSERT_EQ(engine->loadMultiverse(), 0);
        auto* area = new QWidget;
        stick = new MoveStickControls(area);
        stick->move(20, 20);
        scope = new KessalEngineScope(engine, area, &window);
        scope->resize(400, 300);
        window.resize(400, 300);
        window.show();
    }
    // The stick goes first because its destructor still sends key releases to the engine. The
    // QPointer is null if a test has already deleted the stick, and deleting null does nothing.
    void TearDown() override {
        delete stick;
        engine->destroy();
    }

    void mouse(QWidget* target, QEvent::Type type, QPointF at) {
        // Qt reports the buttons still down after the event, so a release carries none although it
        // names the left button.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    QPointF baseCentre() const { return stick->geometryRules().baseBox.center(); }
    // Presses the knob and drags it by each of the steps in turn.
    void drag(const std::vector<QPointF>& steps) {
        QPointF at = baseCentre();
        mouse(stick, QEvent::MouseButtonPress, at);
        for (const QPointF& step : steps) {
            at += step;
            mouse(stick, QEvent::MouseMove, at);
        }
    }
    // Lifts at the centre wherever the drag ended; the stick must return to rest on the release
    // itself, without a move back.
    void lift() { mouse(stick, QEvent::MouseButtonRelease, baseCentre()); }
    MoveStickButton* button(const char* name) const { return stick->findChild<MoveStickButton*>(name); }

    static nlohmann::json held() { return standin::stats()["held_keys"]; }
    // The KessalKey calls since the mark, as "w down" and "w up".
    static std::size_t mark() { return standin::callLogMark(); }
    static Sent keysSince(std::size_t from) { return standin::keysSentSince(from); }

    std::shared_ptr<KessalEngine> engine;
    QWidget window;
    KessalEngineScope* scope = nullptr;
    QPointer<MoveStickControls> stick;
};

struct MoveStickDragCase {
    const char* label;
    std::vector<QPointF> steps;  // logical pixels, on a travel of 37
    nlohmann::json held;         // sorted
    QPointF stick;
    // googletest finds this by argument lookup and prints the label instead of the raw bytes of
    // the case.
    friend void PrintTo(const MoveStickDragCase& c, std::ostream* out) { *out << c.label; }
};

class MoveStickDragTableTest : public MoveStickControlsTest, public testing::WithParamInterface<MoveStickDragCase> {};

TEST_P(MoveStickDragTableTest, HoldsTheKeysOfTheDeflectionUntilLifted) {
    const MoveStickDragCase& c = GetParam();
    const std::size_t from = mark();
    drag(c.steps);
    EXPECT_EQ(held(), c.held);
    EXPECT_NEAR(stick->stick().x(), c.stick.x(), 1e-9);
    EXPECT_NEAR(stick->stick().y(), c.stick.y(), 1e-9);
    // A drag of two steps gives 8 calls: each move sends the state of all four keys, changed or
    // not, and the press before it sends none.
    EXPECT_EQ(keysSince(from).size(), 4 * c.steps.size()) << "every drag step sends the four keys";

    const std::size_t beforeLift = mark();
    lift();
    EXPECT_EQ(keysSince(beforeLift), (Sent{"w up", "s up", "a up", "d up"}));
    EXPECT_TRUE(held().empty());
    EXPECT_EQ(stick->stick(), QPointF());
}

// About 26.16, the share of each axis when the knob is exactly on the rim at 45 degrees.
const double kMoveStickDiagonal = 37 * std::sqrt(0.5);

// A deflection is the distance divided by 37, so -7.4 gives -0.2, too little to hold a key. In the
// last case the knob stops at the rim, 37 down, although the pointer went 400; the step of -37
// then brings it to the centre. Each move therefore acts on the limited knob position and not on
// the pointer's full distance.
INSTANTIATE_TEST_SUITE_P(
    Drags, MoveStickDragTableTest,
    testing::Values(MoveStickDragCase{"straight up", {{0, -37}}, nlohmann::json::array({"w"}), {0, -1}},
                    MoveStickDragCase{"up and right at 45 degrees",
                                      {{kMoveStickDiagonal / 2, -kMoveStickDiagonal / 2},
                                       {kMoveStickDiagonal / 2, -kMoveStickDiagonal / 2}},
                                      nlohmann::json::array({"d", "w"}),
                                      {std::sqrt(0.5), -std::sqrt(0.5)}},
                    MoveStickDragCase{"a fifth of the way left", {{-7.4, 0}}, nlohmann::json::array(), {-0.2, 0}},
                    MoveStickDragCase{"far beyond the rim", {{0, 200}, {0, 200}}, nlohmann::json::array({"s"}), {0, 1}},
                    MoveStickDragCase{"back from the rim", {{0, 400}, {0, -37}}, nlohmann::json::array(), {0, 0}}));

TEST_F(MoveStickControlsTest, TheVerticalButtonsHoldTheirKeyWhilePressed) {
    const struct {
        const char* button;
        const char* key;
    } buttons[] = {{"move-stick-up", "space"}, {"move-stick-down", "c"}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button);
        MoveStickButton* const pressed = button(b.button);
        ASSERT_NE(pressed, nullptr);
        const QPointF inside = QRectF(pressed->rect()).center();
        mouse(pressed, QEvent::MouseButtonPress, inside);
        EXPECT_EQ(held(), nlohmann::json::array({b.key}));
        EXPECT_TRUE(pressed->pressed());
        mouse(pressed, QEvent::MouseButtonRelease, inside);
        EXPECT_TRUE(held().empty());
        EXPECT_FALSE(pressed->pressed());

        // Hiding the controls under a held button cancels the press.
        mouse(pressed, QEvent::MouseButtonPress, inside);
        stick->hide();
        EXPECT_TRUE(held().empty());
        EXPECT_FALSE(pressed->pressed());
        // Shown again so that the next button in the table can be pressed.
        stick->show();
    }
    EXPECT_FALSE(stick->upHeld() || stick->downHeld());
}

TEST_F(MoveStickControlsTest, HidingTheControlsMidDragReleasesTheStick) {
    // The step is about 42 long, more than the travel of 37, so the knob sits on the rim and both
    // keys are held.
    drag({{30, -30}});
    ASSERT_EQ(held(), nlohmann::json::array({"d", "w"}));
    stick->hide();
    EXPECT_TRUE(held().empty());
    EXPECT_EQ(stick->stick(), QPointF());
}

TEST_F(MoveStickControlsTest, DeletingTheControlsReleasesTheirKeysButNotArrowDown) {
    // Pressed directly on the engine, as another source of keys would do it, so the stick has no
    // claim to it.
    engine->key("arrowdown", true);
    drag({{-37, 0}});
    mouse(button("move-stick-up"), QEvent::MouseButtonPress, {5, 5});
    ASSERT_EQ(held(), nlohmann::json::array({"a", "arrowdown", "space"}));
    const std::size_t from = mark();
    delete stick;
    // All six keys are released, though only "a" and "space" were down, and in a different order
    // from lifting the knob.
    EXPECT_EQ(keysSince(from), (Sent{"w up", "a up", "s up", "d up", "space up", "c up"}));
    EXPECT_EQ(held(), nlohmann::json::array({"arrowdown"}));
    engine->key("arrowdown", false);
}

TEST_F(MoveStickControlsTest, KeysGoToTheEngineTheScopeCarriesNow) {
    auto other = KessalEngine::create();
    ASSERT_EQ(other->init(64, 48, 1.0), 0);
    scope->setEngine(other);
    mouse(button("move-stick-down"), QEvent::MouseButtonPress, {5, 5});
    mouse(button("move-stick-down"), QEvent::MouseButtonRelease, {5, 5});
    const nlohmann::json log = standin::callLog();
    // Searched from the end, since the log also holds other calls; the first argument of a key
    // call is the handle of the engine it went to.
    const auto last = std::find_if(log.rbegin(), log.rend(), [](const auto& e) { return e["export"] == "KessalKey"; });
    ASSERT_NE(last, log.rend());
    EXPECT_EQ((*last)["args"][0], std::to_string(other->handle()));
    // The scope gets its first engine back before the other is destroyed, because deleting the
    // stick in TearDown sends releases to whichever engine the scope carries.
    scope->setEngine(engine);
    other->destroy();
}

}  // namespace
