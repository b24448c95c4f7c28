/*
 * Checks the widget that turns Qt key events into KessalKey calls: when it takes the focus, which
 * keys it translates, and that held keys are released when the focus leaves. The fixture shows the
 * scope in a window around two text fields and a button and gives it an engine whose library has
 * only a fake KessalKey. Events go to the focus widget and climb to the scope when that widget
 * leaves them, and the fake adds what arrives to one static list. The window has to be active
 * first, since keyboard focus depends on it.
 */
#include "engine/ui/kessal_keyboard_scope.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "engine/kessal_engine.h"
#include "engine/kessal_exports.h"
#include "engine/kessal_library.h"

namespace {

using Sent = std::vector<std::string>;

// KessalKey calls, as "name down" or "name up".
Sent& sentKeys() {
    // Static because the fake export is a plain function without a context argument and has no
    // other place to write to.
    static Sent sent;
    return sent;
}

void fakeKey(std::uint64_t, const char* name, std::int32_t down) {
    sentKeys().push_back(std::string(name) + (down != 0 ? " down" : " up"));
}

std::shared_ptr<KessalEngine> keyEngine() {
    using Key = KessalExportTraits<KessalExport::KessalKey>;
    // Assigning to the export's own function type lets the compiler check the signature of the
    // fake; the cast below would accept any function.
    const Key::Fn key = fakeKey;
    const auto library = std::make_shared<const KessalLibrary>(
        [key](const char* name) -> KessalSymbol {
            // Other names resolve to null, so KessalKey is the only export this engine can call.
            return std::string(name) == Key::name ? reinterpret_cast<KessalSymbol>(key) : nullptr;
        },
        "fake-key-library");
    return KessalEngine::fromHandle(library, 42);
}

// Native key codes of the two Shift keys (X11 keysyms), which Qt both reports as Qt::Key_Shift.
constexpr quint32 kLeftShift = 0xffe1;
constexpr quint32 kRightShift = 0xffe2;

// A window with the scope around a view that holds a text field and a button.
class KessalKeyboardScopeTest : public testing::Test {
protected:
    void SetUp() override {
        sentKeys().clear();
        auto* view = new QWidget;
        field = new QLineEdit(view);
        button = new QPushButton(QStringLiteral("Call all"), view);
        lines = new QPlainTextEdit(view);
        lines->setFixedHeight(60);
        auto* layout = new QVBoxLayout(view);
        layout->addWidget(field);
        layout->addWidget(lines);
        layout->addWidget(button);
        // Leaves bare space below the button, where one test presses on the view itself.
        layout->addStretch();

        // Scope, view and fields belong to the widget tree under the window member, so the raw
        // pointers are valid as long as the fixture and are not deleted by hand.
        scope = new KessalKeyboardScope(view, &window);
        scope->setTargetEngine(keyEngine());
        (new QVBoxLayout(&window))->addWidget(scope);
        window.resize(400, 300);
        window.show();
        window.activateWindow();
        // A fatal failure in SetUp also keeps the test body from running, so no test goes on
        // without an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Sends one key event to the focus widget the way the application delivers it; true when it was handled.
    bool send(QEvent::Type type, int key, bool autoRepeat = false, quint32 nativeKey = 0) {
        // The native code goes into the slot for the native virtual key, which holds the keysym on
        // X11. Some widget must have the focus when this is called, as the event is sent straight
        // to it.
        QKeyEvent event(type, key, Qt::NoModifier, 0, nativeKey, 0, QString(), autoRepeat);
        QApplication::sendEvent(QApplication::focusWidget(), &event);
        return event.isAccepted();
    }

    QWidget window;
    KessalKeyboardScope* scope = nullptr;
    QLineEdit* field = nullptr;
    QPlainTextEdit* lines = nullptr;
    QPushButton* button = nullptr;
};

TEST_F(KessalKeyboardScopeTest, TakesTheFocusWhenShownAndOnEveryPressInside) {
    EXPECT_TRUE(scope->hasFocus());
    EXPECT_EQ(scope->objectName(), QStringLiteral("kessal-keyboard"));

    QTest::mouseClick(field, Qt::LeftButton);
    EXPECT_TRUE(field->hasFocus());  // a text field keeps the focus it takes
    // The press lands on the viewport, a child of the editor, so looking only at the pressed
    // widget would not recognise the text field.
    QTest::mouseClick(lines->viewport(), Qt::LeftButton);
    EXPECT_TRUE(lines->hasFocus());  // a multi-line one too, pressed on its viewport

    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(scope->hasFocus());
    EXPECT_EQ(clicks, 1);  // the press still reaches the child

    // Moves the focus away first; the scope still has it from the click on the button, and the
    // check below would pass without any effect of the press.
    field->setFocus();
    QTest::mouseClick(scope->child(), Qt::LeftButton, {}, QPoint(200, 250));
    EXPECT_TRUE(scope->hasFocus());
}

TEST_F(KessalKeyboardScopeTest, AFocusedTextFieldGetsTheKeysAndNothingIsSent) {
    field->setFocus();
    QTest::keyClick(field, Qt::Key_W);
    QTest::keyClick(field, Qt::Key_Up);  // left unhandled by the field, so it reaches the scope
    EXPECT_EQ(field->text(), QStringLiteral("w"));
    // The Up key does climb to the scope, but while a text field has the focus the scope sends
    // nothing.
    EXPECT_EQ(sentKeys(), Sent{});
}

TEST_F(KessalKeyboardScopeTest, HoldingWSendsADownPerRepeatAndOneUp) {
    EXPECT_TRUE(send(QEvent::KeyPress, Qt::Key_W));
    for (int repeat = 0; repeat < 2; ++repeat) {
        // A held key arrives as pairs of release and press marked as repeats. The scope accepts
        // the repeated release but sends no up for it, so one press and two repeats give three
        // downs and a single up.
        EXPECT_TRUE(send(QEvent::KeyRelease, Qt::Key_W, true));
        EXPECT_TRUE(send(QEvent::KeyPress, Qt::Key_W, true));
    }
    EXPECT_TRUE(send(QEvent::KeyRelease, Qt::Key_W));
    EXPECT_EQ(sentKeys(), (Sent{"w down", "w down", "w down", "w up"}));
}

TEST_F(KessalKeyboardScopeTest, BothShiftKeysSendShift) {
    send(QEvent::KeyPress, Qt::Key_Shift, false, kLeftShift);
    send(QEvent::KeyPress, Qt::Key_Shift, false, kRightShift);
    // Qt reports the same key for both, so only the native code tells them apart. Each press and
    // release is passed on by itself, and the first up goes out while the left key is still held.
    send(QEvent::KeyRelease, Qt::Key_Shift, false, kRightShift);
    send(QEvent::KeyRelease, Qt::Key_Shift, false, kLeftShift);
    EXPECT_EQ(sentKeys(), (Sent{"shift down", "shift down", "shift up", "shift up"}));
}

TEST_F(KessalKeyboardScopeTest, WhileDisabledNothingIsSentNotEvenKeyUps) {
    EXPECT_TRUE(send(QEvent::KeyPress, Qt::Key_W));
    // Switching the keys off sends nothing by itself, and the release that follows is left
    // unaccepted, so the list ends with the one down.
    scope->setKeysEnabled(false);
    EXPECT_FALSE(send(QEvent::KeyRelease, Qt::Key_W));
    EXPECT_FALSE(send(QEvent::KeyPress, Qt::Key_A));
    EXPECT_FALSE(send(QEvent::KeyRelease, Qt::Key_A));
    EXPECT_EQ(sentKeys(), Sent{"w down"});
}

TEST_F(KessalKeyboardScopeTest, AnUnmappedKeyIsLeftForOtherHandlers) {
    // False means that the scope ignored the event, so widgets further up can still handle it.
    EXPECT_FALSE(send(QEvent::KeyPress, Qt::Key_E));
    EXPECT_FALSE(send(QEvent::KeyRelease, Qt::Key_E));
    EXPECT_EQ(sentKeys(), Sent{});
}

// The ways the focus leaves the scope while keys are held.
enum class ScopeFocusLoss { textField, otherWindow, applicationDeactivated };

class KessalKeyboardScopeFocusTest : public KessalKeyboardScopeTest,
                                     public testing::WithParamInterface<ScopeFocusLoss> {};

TEST_P(KessalKeyboardScopeFocusTest, HeldKeysAreReleasedWhenTheFocusLeaves) {
    send(QEvent::KeyPress, Qt::Key_W);
    send(QEvent::KeyPress, Qt::Key_Shift, false, kLeftShift);
    send(QEvent::KeyPress, Qt::Key_A);
    // A is released before the focus leaves, so it must not be released again. Only W and Shift
    // are still held, and their ups come in the reverse order of the presses.
    send(QEvent::KeyRelease, Qt::Key_A);
    // Declared outside the switch so that the second window stays open and active until the checks
    // are done.
    QWidget other;
    switch (GetParam()) {
        case ScopeFocusLoss::textField:
            QTest::mouseClick(field, Qt::LeftButton);
            ASSERT_TRUE(field->hasFocus());
            break;
        case ScopeFocusLoss::otherWindow:
            other.show();
            other.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
            break;
        case ScopeFocusLoss::applicationDeactivated:
            // Takes the active window away without another one following, as when the user changes
            // to another program.
            QApplication::setActiveWindow(nullptr);
            break;
    }
    EXPECT_FALSE(scope->hasFocus());
    EXPECT_EQ(sentKeys(), (Sent{"w down", "shift down", "a down", "a up", "shift up", "w up"}));

    // The real releases, wherever they go, send nothing more.
    sentKeys().clear();
    // After the deactivation no widget may have the focus, and send() needs one. In the text field
    // case the releases go to that field, and the scope must not send the ups a second time.
    if (QApplication::focusWidget() != nullptr) {
        send(QEvent::KeyRelease, Qt::Key_W);
        send(QEvent::KeyRelease, Qt::Key_Shift, false, kLeftShift);
    }
    EXPECT_EQ(sentKeys(), Sent{});
}

INSTANTIATE_TEST_SUITE_P(Ways, KessalKeyboardScopeFocusTest,
                         testing::Values(ScopeFocusLoss::textField, ScopeFocusLoss::otherWindow,
                                         ScopeFocusLoss::applicationDeactivated));

struct MappedKey {
    int key;
    const char* name;
    // GoogleTest finds this function through the type of its argument and names the key in its
    // messages; without it the parameter would be printed as raw bytes.
    friend void PrintTo(const MappedKey& k, std::ostream* out) { *out << k.name; }
};

class KessalKeyboardScopeMapTest : public KessalKeyboardScopeTest, public testing::WithParamInterface<MappedKey> {};

TEST_P(KessalKeyboardScopeMapTest, SendsTheEngineNameDownAndUp) {
    send(QEvent::KeyPress, GetParam().key);
    send(QEvent::KeyRelease, GetParam().key);
    const std::string name = GetParam().name;
    EXPECT_EQ(sentKeys(), (Sent{name + " down", name + " up"}));
}

// Each pair runs as a test of its own with a new window. Letters go out in lower case, and the
// four arrow keys carry the prefix "arrow".
INSTANTIATE_TEST_SUITE_P(Keys, KessalKeyboardScopeMapTest,
                         testing::Values(MappedKey{Qt::Key_W, "w"}, MappedKey{Qt::Key_A, "a"},
                                         MappedKey{Qt::Key_S, "s"}, MappedKey{Qt::Key_D, "d"},
                                         MappedKey{Qt::Key_Q, "q"}, MappedKey{Qt::Key_T, "t"},
                                         MappedKey{Qt::Key_H, "h"}, MappedKey{Qt::Key_Space, "space"},
                                         MappedKey{Qt::Key_C, "c"}, MappedKey{Qt::Key_Up, "arrowup"},
                                         MappedKey{Qt::Key_Down, "arrowdown"}, MappedKey{Qt::Key_Left, "arrowleft"},
                                         MappedKey{Qt::Key_Right, "arrowright"}));

}  // namespace
