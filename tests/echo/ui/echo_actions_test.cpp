// The magnet action against the stand-in engine: what a failure shows, what a capture records, saves, plays and
// tells, and that the caller's callback runs once, last, whatever happens to the caller meanwhile.

#include <memory>
#include <string>
#include <vector>

#include <QFile>
#include <QPointer>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "echo/echo_codex_store.h"
#include "echo/ui/echo_actions.h"
#include "echo/ui/echo_magnet_feedback.h"
#include "echo_ui_window.h"
#include "engine/kessal_engine.h"
#include "support/standin_control.h"
#include "support/temp_save_folder.h"

namespace {

using Json = nlohmann::ordered_json;

// Codex number 7, labelled "e3".
const EchoTrait kMagnetPersona{0, "e3", 2, 6, "bulwark"};
// A second species, so that merging the engine's codex adds an entry beside the captured one
// instead of updating it.
const EchoTrait kMagnetAnchor{2, "anchor", 5, 1, "bulwark"};

// The stand-in answers the next magnet presses with this text.
void magnetReplies(const std::string& reply) {
    // The reply goes in as a JSON string, so broken or empty text can be sent as it is. A failed
    // ASSERT here leaves only this helper; the calling test runs on.
    ASSERT_EQ(standin::control(Json{{"reply", {{"KessalEchoTryMagnet", reply}}}}.dump()), 0);
}

// The count is pasted in as raw JSON text, not quoted: "2.5" gives "count": 2.5, and an empty
// string leaves the key out altogether.
std::string magnetCapture(const std::string& count, bool firstUnlock) {
    return R"({"ok": true, "trait": )" + kMagnetPersona.toJson().dump() +
           (count.empty() ? "" : ", \"count\": " + count) + ", \"first_unlock\": " + (firstUnlock ? "true" : "false") +
           "}";
}

// A press goes through echoTryMagnetAbsorb with a window, an engine and the shared codex store. A
// test sets the reply, presses, looks at the state while the effect plays, then calls
// finishEffects to bring the action to its end.
class EchoMagnetActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first, so that no forced reply from an earlier test reaches the new
        // engine.
        standin::reset();
        engine = KessalEngine::create();
        ASSERT_EQ(engine->init(64, 48, 1.0), 0);
        TempSaveFolder::writeText(codexFile(), "{}");
        // The store is one instance shared by the tests, so loading an empty object clears entries
        // left from before. The file is then removed, so that finding it later proves that the
        // action saved.
        EchoCodexStore::instance().load();
        QFile::remove(codexFile());
    }
    void TearDown() override { engine->destroy(); }

    QString codexFile() const { return folder.path("echo_codex.json"); }
    // Json::parse throws on empty or broken text, so a bad save ends the test here instead of
    // passing as an empty codex.
    Json savedCodex() const { return Json::parse(TempSaveFolder::readText(codexFile()).toStdString()); }
    // Searched under the host, not the page, so an effect is still found after its page has gone.
    // It yields one overlay at most; a test with two presses must use findChildren.
    EchoMagnetAbsorbOverlay* overlay() const { return window.host.findChild<EchoMagnetAbsorbOverlay*>(); }

    // Presses the magnet with the page as the context; each completion is counted.
    QFuture<void> press(QWidget* context = nullptr) {
        return echoTryMagnetAbsorb(engine, context ? context : window.page, [this] {
            ++done;
            // The notice is copied inside the callback, which is how a test can tell that it was
            // already on show when the callback ran.
            noticeAtDone = window.notice();
        });
    }
    // Runs the effects on show to their end and waits for the action.
    bool finishEffects(const QFuture<void>& action) {
        for (EchoMagnetAbsorbOverlay* shown : window.host.findChildren<EchoMagnetAbsorbOverlay*>()) {
            if (auto* run = shown->findChild<QVariantAnimation*>()) {
                // Setting the time to the full duration makes Qt stop the animation and report it
                // as finished, so tests need not wait out the effect.
                run->setCurrentTime(run->duration());
            }
        }
        // The event loop has to run for the rest of the action to happen. After ten seconds this
        // returns false instead of hanging.
        return QTest::qWaitFor([&] { return action.isFinished(); }, 10'000);
    }

    TempSaveFolder folder;
    EchoUiWindow window;
    std::shared_ptr<KessalEngine> engine;
    int done = 0;
    QString noticeAtDone;
};

// An ok reply counts as a failure too when its trait is absent or does not decode. The text shown
// is the reply's error field, and without one there is no notice.
TEST_F(EchoMagnetActionTest, AFailureShowsOnlyTheEnginesErrorTextAndRecordsNothing) {
    struct FailureCase {
        const char* name;
        std::string reply;
        QString notice;
    };
    const std::vector<FailureCase> cases = {
        {"no echo in reach", R"({"ok": false})", ""},
        {"an empty reply", "", ""},
        {"a reply that is not JSON", "{ok", ""},
        {"with its reason", R"({"ok": false, "error": "No echo in range"})", "No echo in range"},
        {"ok without a trait", R"({"ok": true, "count": 2, "error": "The echo slipped away"})",
         "The echo slipped away"},
        {"ok with a trait that does not decode", R"({"ok": true, "trait": {"hue": "red"}, "count": 2})", ""},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the last case's notice, which would otherwise still be there when this case
        // expects none.
        window.host.controller().dismiss();
        done = 0;
        magnetReplies(c.reply);
        const QFuture<void> action = press();
        // A failure has no effect to wait for, so the action is complete before the event loop
        // runs.
        EXPECT_TRUE(action.isFinished());
        EXPECT_EQ(done, 1);
        EXPECT_EQ(window.notice(), c.notice);
        EXPECT_EQ(window.noticeIsError(), !c.notice.isEmpty());
        EXPECT_EQ(overlay(), nullptr);
        // Gives a queued second callback the chance to run, so that the count below would catch
        // it.
        QCoreApplication::processEvents();
        EXPECT_EQ(done, 1);
    }
    EXPECT_TRUE(EchoCodexStore::instance().entries().empty());
    EXPECT_FALSE(QFile::exists(codexFile()));
}

// The two cases break the action at different points: on reading the magnet's reply, and after a
// valid capture.
TEST_F(EchoMagnetActionTest, AThrowingEngineCallStillEndsWithTheCallbackOnce) {
    struct ThrowCase {
        const char* name;
        const char* control;
    };
    const ThrowCase cases[] = {
        {"the magnet's reply is not UTF-8", R"({"reply": {"KessalEchoTryMagnet": {"hex": "ff41"}}})"},
        {"the codex read after the capture", R"({"reply": {"KessalEchoCodexJSON": {"hex": "ff41"}}})"},
    };
    for (const ThrowCase& c : cases) {
        SCOPED_TRACE(c.name);
        done = 0;
        magnetReplies(magnetCapture("1", true));
        // Set after the capture reply on purpose. In the first case it replaces that reply; in the
        // second the capture stands and only the codex read fails.
        ASSERT_EQ(standin::control(c.control), 0);
        const QFuture<void> action = press();
        EXPECT_TRUE(action.isFinished());
        EXPECT_EQ(done, 1);
        EXPECT_EQ(window.notice(), "");
        EXPECT_EQ(overlay(), nullptr);
    }
}

TEST_F(EchoMagnetActionTest, ACaptureShowsItsCaptionThenTheNoticeThenCallsBack) {
    struct CaptureCase {
        const char* name;
        std::string count;
        bool firstUnlock;
        QString caption;
        QString notice;
        std::int64_t recorded;
    };
    // The count is rounded, 2.5 to 3, and a missing one is recorded as 0. The cases share one
    // species, so its entry goes 1, 3, 0: each capture overwrites the count, neither adding to it
    // nor keeping the larger.
    const std::vector<CaptureCase> cases = {
        {"a first capture", "1", true, "New Echo!", "Registered #7 — open Codex to assign a party slot", 1},
        {"a repeat", "2.5", false, "Absorbed", "Absorbed e3 — open Codex to assign", 3},
        {"a repeat without a count", "", false, "Absorbed", "Absorbed e3 — open Codex to assign", 0},
    };
    for (const CaptureCase& c : cases) {
        SCOPED_TRACE(c.name);
        window.host.controller().dismiss();
        done = 0;
        magnetReplies(magnetCapture(c.count, c.firstUnlock));
        const QFuture<void> action = press();

        // During the effect: recorded and saved, the caption on show, nothing told yet.
        ASSERT_NE(overlay(), nullptr);
        EXPECT_EQ(overlay()->accessibleName(), c.caption);
        EXPECT_EQ(overlay()->accessibleDescription(), "#7 e3");
        EXPECT_EQ(window.notice(), "");
        EXPECT_EQ(done, 0);
        ASSERT_EQ(EchoCodexStore::instance().entries().size(), 1u);
        EXPECT_EQ(EchoCodexStore::instance().entries()[0], (EchoCodexEntry{kMagnetPersona, c.recorded}));
        // The file is read while the effect still plays, so closing the program at that moment
        // would not lose the capture.
        EXPECT_EQ(savedCodex()["entries"][0]["count"], c.recorded);

        ASSERT_TRUE(finishEffects(action));
        EXPECT_EQ(done, 1);
        EXPECT_EQ(noticeAtDone, c.notice) << "the notice comes before the callback";
        EXPECT_FALSE(window.noticeIsError());
        // The overlay may outlive the action by a few events. It must be gone before the next
        // case, or overlay() could find the old one.
        EXPECT_TRUE(QTest::qWaitFor([&] { return overlay() == nullptr; }, 10'000));
    }
}

TEST_F(EchoMagnetActionTest, TheStoreIsSavedBeforeTheEnginesCodexIsMergedIn) {
    // Only the engine knows this species; the store was loaded empty.
    engine->echoLoadCodexJSON(R"({"entries": [)" + EchoCodexEntry{kMagnetAnchor, 2}.toJson().dump() + "]}");
    magnetReplies(magnetCapture("1", true));
    const QFuture<void> action = press();

    std::vector<std::string> stored;
    for (const EchoCodexEntry& entry : EchoCodexStore::instance().entries()) {
        stored.push_back(entry.trait.key());
    }
    EXPECT_EQ(stored.size(), 2u) << "the engine's species merged in";
    EXPECT_NE(std::find(stored.begin(), stored.end(), kMagnetAnchor.key()), stored.end());
    // The store holds two species and the file one, which can only be when the save came before
    // the merge.
    const Json saved = savedCodex()["entries"];
    ASSERT_EQ(saved.size(), 1u) << "the merge waits for the store's next save";
    EXPECT_EQ(saved[0]["trait"], kMagnetPersona.toJson());
    EXPECT_TRUE(finishEffects(action));
}

// The context is a button on a pushed page. Popping the page and deleting the button alone must
// both silence the notice, while the effect, a child of the host, plays to its end.
TEST_F(EchoMagnetActionTest, ACallerGoneDuringTheEffectGetsNoNoticeButItsCallbackOnce) {
    struct GoneCase {
        const char* name;
        std::function<void(EchoUiWindow&, QWidget* context)> leave;
    };
    const GoneCase cases[] = {
        {"its page popped", [](EchoUiWindow& w, QWidget*) { w.navigator->pop(); }},
        {"the context deleted", [](EchoUiWindow&, QWidget* context) { delete context; }},
    };
    for (const GoneCase& c : cases) {
        SCOPED_TRACE(c.name);
        done = 0;
        auto* page = new QWidget;
        auto* context = new QPushButton("Magnet", page);
        window.navigator->push(RouteKind::Page, page, AppNavigator::Transition::None);
        magnetReplies(magnetCapture("1", true));
        const QFuture<void> action = press(context);
        // A QPointer turns null when its overlay is deleted, so it can be tested safely after the
        // caller has left.
        QPointer<EchoMagnetAbsorbOverlay> shown = overlay();
        ASSERT_FALSE(shown.isNull());
        c.leave(window, context);
        EXPECT_FALSE(shown.isNull()) << "the effect plays on";
        EXPECT_FALSE(action.isFinished());

        ASSERT_TRUE(finishEffects(action));
        EXPECT_EQ(done, 1);
        EXPECT_EQ(window.notice(), "");
        // Deleting the button leaves its page on the navigator, so it is popped here; in the
        // popped case the depth is already back to 1.
        if (window.navigator->depth() > 1) {
            window.navigator->pop();
        }
    }
}

TEST_F(EchoMagnetActionTest, TwoQuickPressesPlayTwoEffects) {
    magnetReplies(magnetCapture("1", false));
    const QFuture<void> first = press();
    const QFuture<void> second = press();
    EXPECT_EQ(window.host.findChildren<EchoMagnetAbsorbOverlay*>().size(), 2);
    EXPECT_TRUE(finishEffects(first));
    // finishEffects ends both animations but waits for the first action only.
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.isFinished(); }, 10'000));
    EXPECT_EQ(done, 2);
}

}  // namespace
