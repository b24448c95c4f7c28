#include "multiverse/ui/construct_keyboard_layer.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/kessal_engine.h"
#include "engine/ui/hardware_keyboard.h"
#include "multiverse/ui/construct_move_keys.h"
#include "support/call_log_reading.h"
#include "support/standin_control.h"

namespace {

using Sent = std::vector<std::string>;

// The world's view under the layer: focusable, it counts the key events that reach it and takes none.
class ConstructLayerSink final : public QWidget {
public:
    ConstructLayerSink() { setFocusPolicy(Qt::StrongFocus); }
    int received = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        ++received;
        // An ignored key event travels on to the parent widget, as it would from a view with no
        // use for the key.
        event->ignore();
    }
    void keyReleaseEvent(QKeyEvent* event) override {
        ++received;
        event->ignore();
    }
};

// A stand-in world engine with its multiverse loaded, and a window with the layer around a view that holds a text
// field and the focusable sink.
class ConstructKeyboardLayerTest : public testing::Test {
protected:
    void SetUp() override {
        standin::reset();
        // Some tests end with a key still down. Left in the shared record, it would turn an
        // expected "up" into a "down" when a later test re-sends the keys.
        HardwareKeyboard::instance().forgetPressed();
        engine = KessalEngine::create();
        ASSERT_EQ(engine->init(64, 48, 1.0), 0);
        ASSERT_EQ(engine->loadMultiverse(), 0);

        auto* view = new QWidget;
        field = new QLineEdit(view);
        sink = new ConstructLayerSink;
        auto* column = new QVBoxLayout(view);
        column->addWidget(field);
        column->addWidget(sink, 1);
        // The callbacks replace the world page: active reads worldOnTop at the time of each call,
        // so a test can cover the world midway, and afterFrame stores the work instead of running
        // it.
        layer = new ConstructKeyboardLayer(
            {.active = [this] { return worldOnTop; },
             .onViewCommand = [this] { ++viewCommands; },
             .onMagnet = [this] { ++magnets; },
             .afterFrame = [this](std::function<void()> work) { frameWork.push_back(std::move(work)); }},
            view, &window);
        (new QVBoxLayout(&window))->addWidget(layer);
        window.resize(400, 300);
        window.show();
        window.activateWindow();
        // Without an active window there is no focus widget, and key would have nowhere to send
        // its events.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        sink->setFocus();
    }
    void TearDown() override {
        // The layer goes first because its destructor still sends key releases to the engine.
        // Where a test has already deleted it, the QPointer is null and this does nothing.
        delete layer;
        engine->destroy();
    }

    // The layer enabled with the construct running; on the surface (player view, walk) or in orbit view.
    void configure(bool onSurface) {
        // The view preset lives in the engine and the surface flag in the layer's config, so both
        // are set to agree.
        engine->multiverseSetViewPreset(onSurface ? 1 : 0);
        layer->setConfig({.engine = engine, .constructActive = true, .constructSurfaceActive = onSurface});
        ASSERT_EQ(layer->surfaceActive(), onSurface);
    }

    // Sends one key event to the focus widget the way the application delivers it; true when the layer took it.
    bool key(QEvent::Type type, int qtKey, bool autoRepeat = false) {
        QWidget* const focus = QApplication::focusWidget();
        // The sink's count tells who got the key: unchanged means that the layer stopped it on the
        // way. With the focus elsewhere, as in a text field, the result is false whoever used the
        // key.
        const int before = sink->received;
        QKeyEvent event(type, qtKey, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(focus, &event);
        return focus == sink && sink->received == before;
    }
    bool press(int qtKey) { return key(QEvent::KeyPress, qtKey); }
    bool release(int qtKey) { return key(QEvent::KeyRelease, qtKey); }

    // The frame ends: the work scheduled after it runs.
    void endFrame() {
        // The queue is emptied before the work runs, so anything scheduled by that work waits for
        // the next frame and cannot change the list being walked.
        const auto work = std::exchange(frameWork, {});
        for (const auto& item : work) {
            item();
        }
    }

    // The KessalKey calls since the mark, as "w down" and "w up".
    static std::size_t mark() { return standin::callLogMark(); }
    static Sent keysSince(std::size_t from) { return standin::keysSentSince(from); }
    static int callsSince(std::size_t from, const std::string& exportName) {
        int count = 0;
        // The log is fetched once and read by index from the mark, which is a position in it.
        const nlohmann::json log = standin::callLog();
        for (std::size_t at = from; at < log.size(); ++at) {
            count += log[at]["export"] == exportName ? 1 : 0;
        }
        return count;
    }
    static nlohmann::json heldInEngine() { return standin::stats()["held_keys"]; }

    std::shared_ptr<KessalEngine> engine;
    QWidget window;
    // Becomes null by itself when a test deletes the layer, which TearDown relies on.
    QPointer<ConstructKeyboardLayer> layer;
    QLineEdit* field = nullptr;
    ConstructLayerSink* sink = nullptr;
    bool worldOnTop = true;
    int viewCommands = 0;
    int magnets = 0;
    std::vector<std::function<void()>> frameWork;
};

TEST_F(ConstructKeyboardLayerTest, HoldingWWhileOSwitchesToPlayerViewKeepsWalkingAfterTheFrame) {
    configure(false);
    EXPECT_FALSE(press(Qt::Key_W)) << "off the surface W is left to others";
    // W is now down on the keyboard although the layer passed it on; that record is what the
    // re-send after the frame reads.
    const std::size_t from = mark();
    EXPECT_TRUE(press(Qt::Key_O));
    EXPECT_EQ(engine->multiverseViewPreset(), 1);
    EXPECT_EQ(viewCommands, 1);
    EXPECT_EQ(keysSince(from), Sent{}) << "nothing before the engine has the new view";

    layer->setConfig({.engine = engine, .constructActive = true, .constructSurfaceActive = true});
    const std::size_t afterConfig = mark();
    endFrame();
    // A re-send states all seven movement keys, not just the held ones, so the engine also drops
    // any key it wrongly believes to be down.
    EXPECT_EQ(keysSince(afterConfig), (Sent{"w down", "a up", "s up", "d up", "space up", "c up", "arrowdown up"}));
    EXPECT_EQ(heldInEngine(), nlohmann::json::array({"w"}));
}

TEST_F(ConstructKeyboardLayerTest, AMovementKeySendsDownPerRepeatAndOneUp) {
    configure(true);
    const std::size_t from = mark();
    EXPECT_TRUE(press(Qt::Key_W));
    for (int repeat = 0; repeat < 2; ++repeat) {
        // A repeat arrives as a release and a press, both flagged. The layer takes the flagged
        // release without telling the engine, or walking would stop and start at each repeat; the
        // flagged press sends one more "w down", which makes three with the first.
        EXPECT_TRUE(key(QEvent::KeyRelease, Qt::Key_W, true));
        EXPECT_TRUE(key(QEvent::KeyPress, Qt::Key_W, true));
    }
    EXPECT_TRUE(press(Qt::Key_Down));
    EXPECT_TRUE(release(Qt::Key_Down));
    EXPECT_TRUE(release(Qt::Key_W));
    EXPECT_EQ(keysSince(from), (Sent{"w down", "w down", "w down", "arrowdown down", "arrowdown up", "w up"}));
    EXPECT_TRUE(heldInEngine().empty());
}

TEST_F(ConstructKeyboardLayerTest, AFocusedTextFieldGetsTheKeysAndTheEngineNothing) {
    configure(true);
    field->setFocus();
    const std::size_t from = mark();
    // Each character has a meaning to the layer on the surface: w and the space move, o switches
    // the view and m is the magnet.
    QTest::keyClicks(field, QStringLiteral("wo m"));
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(field->text(), QStringLiteral("wo m"));
    EXPECT_EQ(keysSince(from), Sent{});
    EXPECT_EQ(engine->multiverseViewPreset(), 1) << "neither O nor Escape changed the view";
    EXPECT_EQ(viewCommands + magnets, 0);

    // QPlainTextEdit is not derived from QLineEdit, so a check for that class alone would miss it.
    // The mark is still the first one and covers both fields.
    auto* notes = new QPlainTextEdit(field->parentWidget());
    notes->setFocus();
    QTest::keyClicks(notes, QStringLiteral("ws"));
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("ws"));
    EXPECT_EQ(keysSince(from), Sent{});
}

// A surface command key and the export it calls; none for the magnet, which calls back instead.
struct SurfaceCommandKey {
    const char* label;
    int key;
    const char* exportName;
    // GoogleTest finds this function by the parameter's type and prints the label; without it a
    // failure would show the struct's raw bytes.
    friend void PrintTo(const SurfaceCommandKey& k, std::ostream* out) { *out << k.label; }
};

class ConstructSurfaceCommandTest : public ConstructKeyboardLayerTest,
                                    public testing::WithParamInterface<SurfaceCommandKey> {};

TEST_P(ConstructSurfaceCommandTest, ActsOnTheSurfaceAndIsLeftToOthersOffIt) {
    const SurfaceCommandKey& command = GetParam();
    configure(false);
    // Off the surface comes first, on a sink that has received nothing yet, so the count of 1
    // below belongs to this press.
    std::size_t from = mark();
    EXPECT_FALSE(press(command.key));
    EXPECT_EQ(sink->received, 1) << "the view below gets the key";
    EXPECT_EQ(viewCommands + magnets, 0);
    if (command.exportName != nullptr) {
        EXPECT_EQ(callsSince(from, command.exportName), 0);
    }

    configure(true);
    from = mark();
    EXPECT_TRUE(press(command.key));
    // The magnet's exportName is null, and callsSince takes a std::string, which must not be built
    // from a null pointer.
    if (command.exportName != nullptr) {
        EXPECT_EQ(callsSince(from, command.exportName), 1);
        EXPECT_EQ(viewCommands, 1);
        EXPECT_EQ(magnets, 0);
    } else {
        EXPECT_EQ(magnets, 1);
        EXPECT_EQ(viewCommands, 0);
    }
    EXPECT_FALSE(release(command.key)) << "only the press is the layer's";
    // These commands do not change the view, so there is nothing to re-send after the frame.
    EXPECT_TRUE(frameWork.empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, ConstructSurfaceCommandTest,
                         testing::Values(SurfaceCommandKey{"M", Qt::Key_M, nullptr},
                                         SurfaceCommandKey{"I", Qt::Key_I, "KessalConstructSpawnWildCapsule"},
                                         SurfaceCommandKey{"K", Qt::Key_K, "KessalConstructBefriendWild"},
                                         SurfaceCommandKey{"E", Qt::Key_E, "KessalConstructSpawnStarterSquad"},
                                         SurfaceCommandKey{"U", Qt::Key_U, "KessalConstructSpawnCapsuleSquad"},
                                         SurfaceCommandKey{"T", Qt::Key_T, "KessalEchoSetStay"},
                                         SurfaceCommandKey{"Y", Qt::Key_Y, "KessalEchoSetFollow"},
                                         SurfaceCommandKey{"L", Qt::Key_L, "KessalConstructToggleSquadLimp"}));

TEST_F(ConstructKeyboardLayerTest, InOrbitViewFVAndPAreTakenWithoutEffectAndOAndEscapeSwitchTheView) {
    configure(false);
    std::size_t from = mark();
    for (const int taken : {Qt::Key_F, Qt::Key_V, Qt::Key_P}) {
        // Taken means that the sink does not see the key; the counts below show that the engine is
        // not called for it either.
        EXPECT_TRUE(press(taken));
    }
    EXPECT_EQ(callsSince(from, "KessalConstructToggleFirstPerson") + callsSince(from, "KessalConstructToggleSplit") +
                  callsSince(from, "KessalConstructCyclePlayer"),
              0);
    EXPECT_EQ(viewCommands, 0);

    EXPECT_TRUE(press(Qt::Key_O));
    EXPECT_EQ(engine->multiverseViewPreset(), 1);
    EXPECT_EQ(engine->constructViewMode(), 1);
    // Escape works although the layer's config still says that the surface is off: the view that O
    // has just set in the engine is enough.
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_EQ(engine->multiverseViewPreset(), 0);
    EXPECT_EQ(engine->constructViewMode(), 0);
    EXPECT_EQ(viewCommands, 2);
    EXPECT_EQ(frameWork.size(), 1u) << "O re-sends the held keys after the frame, Escape does not";
}

TEST_F(ConstructKeyboardLayerTest, InPlayerViewFTogglesFirstPersonAndPPassesControl) {
    configure(true);
    ASSERT_EQ(engine->constructHostStart(3), 0);
    EXPECT_TRUE(press(Qt::Key_F));
    EXPECT_EQ(engine->constructViewMode(), 3) << "first person";
    EXPECT_TRUE(press(Qt::Key_F));
    EXPECT_EQ(engine->constructViewMode(), 1) << "walk again";
    EXPECT_TRUE(press(Qt::Key_V));
    EXPECT_EQ(engine->constructViewMode(), 2) << "split";
    EXPECT_TRUE(press(Qt::Key_P));
    EXPECT_EQ(nlohmann::json::parse(engine->constructStatusJSON())["active_slot"], 1);
    // Two presses of F, one of V and one of P each report a view command; the three that change
    // the view mode also queue a re-send.
    EXPECT_EQ(viewCommands, 4);
    EXPECT_EQ(frameWork.size(), 3u) << "F and V re-send the held keys after the frame, P does not";
    engine->constructHostStop();
}

// The ways the keys stop reaching the layer while movement keys are held.
enum class ConstructFocusLoss { textField, applicationDeactivated };

class ConstructFocusLossTest : public ConstructKeyboardLayerTest,
                               public testing::WithParamInterface<ConstructFocusLoss> {};

TEST_P(ConstructFocusLossTest, ReleasesTheHeldKeys) {
    configure(true);
    press(Qt::Key_W);
    press(Qt::Key_D);
    // W went down before D, so the engine's list is not in the order of the presses.
    ASSERT_EQ(heldInEngine(), nlohmann::json::array({"d", "w"}));
    const std::size_t from = mark();
    if (GetParam() == ConstructFocusLoss::textField) {
        // A real click moves the focus the way a user does, and the next line makes sure that it
        // arrived.
        QTest::mouseClick(field, Qt::LeftButton);
        ASSERT_TRUE(field->hasFocus());
    } else {
        QApplication::setActiveWindow(nullptr);
    }
    // Losing the focus releases just the two held keys, in the layer's own order, unlike a re-send
    // or a teardown, which names all seven.
    EXPECT_EQ(keysSince(from), (Sent{"w up", "d up"}));
    EXPECT_TRUE(heldInEngine().empty());

    // A later re-send presses only what the keyboard still holds: in a text field the keys are still down, while
    // the releases of a deactivated application go elsewhere.
    const bool stillHeld = GetParam() == ConstructFocusLoss::textField;
    EXPECT_EQ(HardwareKeyboard::instance().isPressed(Qt::Key_W), stillHeld);
    // Called directly, without the layer, to show what the keyboard record alone would press
    // again.
    syncConstructSurfaceMoveKeys(*engine);
    EXPECT_EQ(heldInEngine(), stillHeld ? nlohmann::json::array({"d", "w"}) : nlohmann::json::array());
}

INSTANTIATE_TEST_SUITE_P(Ways, ConstructFocusLossTest,
                         testing::Values(ConstructFocusLoss::textField, ConstructFocusLoss::applicationDeactivated));

TEST_F(ConstructKeyboardLayerTest, WhileTheWorldIsCoveredKeysAreLeftToThePageOnTopButHeldKeysStillGoUp) {
    configure(true);
    press(Qt::Key_W);
    // W is already held in the engine when the world is covered, which sets it apart from the keys
    // tried below.
    worldOnTop = false;
    const std::size_t from = mark();
    for (const int left : {Qt::Key_A, Qt::Key_O, Qt::Key_Escape, Qt::Key_M}) {
        EXPECT_FALSE(press(left));
        // The engine was never told of a press of these keys, so their releases send nothing.
        EXPECT_FALSE(release(left));
    }
    EXPECT_EQ(engine->multiverseViewPreset(), 1);
    EXPECT_EQ(viewCommands + magnets, 0);
    EXPECT_EQ(keysSince(from), Sent{});

    // The release does two things: the engine hears "w up", since the player would otherwise walk
    // on under the page, and the event still travels on.
    EXPECT_FALSE(release(Qt::Key_W)) << "the page on top gets the release too";
    EXPECT_EQ(keysSince(from), Sent{"w up"});
    EXPECT_TRUE(heldInEngine().empty());
}

TEST_F(ConstructKeyboardLayerTest, BecomingActiveOnTheSurfaceResendsTheHeldKeysAtOnce) {
    engine->multiverseSetViewPreset(1);
    layer->setConfig({.engine = engine});
    EXPECT_FALSE(press(Qt::Key_S)) << "while disabled the keys are left to others";
    std::size_t from = mark();
    // The surface flag is left unset; the engine's preset of 1 is enough for the layer to count as
    // being on the surface. The keys go out within this call, not after a frame, and S, pressed
    // while the layer was disabled, goes down.
    layer->setConfig({.engine = engine, .constructActive = true});
    EXPECT_EQ(keysSince(from), (Sent{"w up", "a up", "s down", "d up", "space up", "c up", "arrowdown up"}));

    from = mark();
    layer->setConfig({.engine = engine, .constructActive = true, .constructSurfaceActive = true});
    EXPECT_EQ(keysSince(from), Sent{}) << "already active";
    // Lets S go, so that it does not stay pressed beyond the test.
    release(Qt::Key_S);
}

TEST_F(ConstructKeyboardLayerTest, TeardownReleasesEveryMovementKey) {
    configure(true);
    press(Qt::Key_W);
    press(Qt::Key_Space);
    // Deleting a widget deletes its children, so without a new parent the view, the field and the
    // sink would go with the layer.
    layer->child()->setParent(&window);  // the view outlives the layer
    sink->setFocus();
    const std::size_t from = mark();
    delete layer;
    // Five of these keys were never pressed; the destructor sends "up" for every movement key
    // without looking at what is held.
    EXPECT_EQ(keysSince(from), (Sent{"w up", "a up", "s up", "d up", "space up", "c up", "arrowdown up"}));
    EXPECT_TRUE(heldInEngine().empty());
    EXPECT_FALSE(press(Qt::Key_S)) << "the layer no longer sees the keys";
    // Still the seven releases from the destructor: the press of S added nothing.
    EXPECT_EQ(keysSince(from).size(), 7u);
    release(Qt::Key_S);
}

}  // namespace
