/*
 * Checks the engine wrapper against a fake library that records lookups and notes each call as
 * text, such as KessalPointerUp(7). A test prepares results or missing exports on the fake, calls
 * the wrapper and compares the record, so an extra or misplaced call fails as well. Handles are
 * created by the library or adopted as given, and each engine object looks up its exports for
 * itself. The fake is new for each test, but the register of workers belongs to the process, so a
 * test that enters a handle has to leave it again.
 */
#include "engine/kessal_engine.h"

#include <functional>
#include <string>
#include <vector>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "base/kessal_error.h"
#include "engine/kessal_workers.h"
#include "fake_library.h"

namespace {

class KessalEngineTest : public testing::Test {
protected:
    // One fake per test, so created handles count from 1 again and the record of calls starts
    // empty.
    FakeLibrary fake;
};

TEST_F(KessalEngineTest, CreateMakesANewHandleEachTimeAndFromHandleMakesNone) {
    const auto first = KessalEngine::create(fake.library());
    const auto second = KessalEngine::create(fake.library());
    EXPECT_EQ(first->handle(), 1u);
    EXPECT_EQ(second->handle(), 2u);

    const auto adopted = KessalEngine::fromHandle(fake.library(), 42);
    const auto empty = KessalEngine::fromHandle(fake.library(), 0);
    EXPECT_EQ(adopted->handle(), 42u);
    EXPECT_EQ(empty->handle(), 0u);
    // Two creations and nothing else: adopting a handle, zero included, does not reach the
    // library.
    EXPECT_EQ(fake.calls(), (std::vector<std::string>{"KessalEngineCreate()", "KessalEngineCreate()"}));
}

TEST_F(KessalEngineTest, CreateKeepsAZeroHandleAndFailsWithoutItsExport) {
    // create() does not treat a zero from the export as an error; the caller sees it in handle().
    fake.setInt("KessalEngineCreate", 0);
    EXPECT_EQ(KessalEngine::create(fake.library())->handle(), 0u);

    // The export was found for the engine above, yet the next create() raises, so a found export
    // is not carried over to a new object.
    fake.setMissing("KessalEngineCreate");
    EXPECT_THROW(KessalEngine::create(fake.library()), KessalLookupError);
}

TEST_F(KessalEngineTest, LooksUpOnFirstUsePerObjectAndOnlyThen) {
    // Taken away before the engine exists: creation still succeeds, which shows that these names
    // are not looked up in advance.
    for (const char* name : {"KessalTick", "KessalShutdown", "KessalAIFreeString", "KessalGetLastError"}) {
        fake.setMissing(name);
    }
    const auto engine = KessalEngine::create(fake.library());
    const auto adopted = KessalEngine::fromHandle(fake.library(), engine->handle());
    EXPECT_EQ(fake.lookupTotal(), 1);  // KessalEngineCreate only

    engine->pointerUp();
    engine->pointerUp();
    EXPECT_EQ(fake.lookupCount("KessalPointerUp"), 1);
    EXPECT_EQ(fake.callCount("KessalPointerUp"), 2);

    adopted->pointerUp();  // another object has its own slots
    EXPECT_EQ(fake.lookupCount("KessalPointerUp"), 2);

    EXPECT_THROW(engine->tick(0.5), KessalLookupError);
    // The second try raises like the first, so a failed lookup does not leave a null function
    // behind that a later call would use.
    EXPECT_THROW(engine->tick(0.5), KessalLookupError);
    EXPECT_EQ(fake.callCount("KessalTick"), 0);
    engine->scroll(3.0);  // unaffected by the missing export
    EXPECT_EQ(fake.callsTo("KessalScroll"), (std::vector<std::string>{"KessalScroll(1, 3)"}));
}

TEST_F(KessalEngineTest, DestroyShutsDownOnceAndNeverAtHandleZero) {
    const auto engine = KessalEngine::create(fake.library());
    engine->destroy();
    // The first destroy() sets the handle to 0, and at 0 there is nothing to shut down, so
    // repeating it is harmless.
    engine->destroy();
    EXPECT_EQ(engine->handle(), 0u);
    EXPECT_EQ(fake.callsTo("KessalShutdown"), (std::vector<std::string>{"KessalShutdown(1)"}));

    KessalEngine::fromHandle(fake.library(), 0)->destroy();
    EXPECT_EQ(fake.callCount("KessalShutdown"), 1);
}

TEST_F(KessalEngineTest, DestroyLeavesTheShutdownToAWorkerStillInside) {
    const auto engine = KessalEngine::fromHandle(fake.library(), 900);
    // Registers a worker as being inside handle 900. Shutting the handle down now would take the
    // engine away under that worker, so destroy() only gives up its own handle and makes no call.
    ASSERT_TRUE(kessal_workers::enter(900));
    engine->destroy();
    EXPECT_EQ(engine->handle(), 0u);
    EXPECT_EQ(fake.callCount("KessalShutdown"), 0);
    EXPECT_TRUE(kessal_workers::leave(900));  // the worker is told to shut the handle down
}

TEST_F(KessalEngineTest, ForwardsEachCallWithItsHandleAndArguments) {
    // Mostly distinct negative codes, so a result taken from the wrong export would show, as would
    // a wrapper that turned failures into something else.
    fake.setInt("KessalInit", -1);
    fake.setInt("KessalGetInitState", 1);
    fake.setInt("KessalLoadMultiverse", 0);
    fake.setInt("KessalLoadScene", -4);
    fake.setInt("KessalLoadCharacterCreator", -5);
    fake.setInt("KessalLoadMorviFeed", -11);
    fake.setInt("KessalLoadEmojiPowerLab", -12);
    fake.setInt("KessalGetSceneIndex", -3);
    const auto engine = KessalEngine::fromHandle(fake.library(), 7);

    struct Case {
        std::function<std::int32_t()> run;
        std::int32_t result;
        std::string call;
    };
    // Gives a call without a result the shape of Case::run, with 0 as a filler result. The inner
    // lambda copies run because it is called after the parameter is gone.
    const auto none = [](const std::function<void()>& run) {
        return [run] {
            run();
            return 0;
        };
    };
    // Each expected text starts with handle 7. KessalInit has a 0 after the handle that the caller
    // of init() does not pass, key() turns its bool into 1 or 0, and the two bytes C3 BC show that
    // a path arrives as unchanged UTF-8.
    const std::vector<Case> cases = {
        {[&] { return engine->init(800, 600, 1.5); }, -1, "KessalInit(7, 0, 800, 600, 1.5)"},
        {[&] { return engine->initState(); }, 1, "KessalGetInitState(7)"},
        {none([&] { engine->setDataRoot("/data/\xC3\xBC root"); }), 0, "KessalSetDataRoot(7, \"/data/\xC3\xBC root\")"},
        {none([&] { engine->setCharactersRoot("/chars"); }), 0, "KessalSetCharactersRoot(7, \"/chars\")"},
        {none([&] { engine->setScenesRoot(std::string("/scenes")); }), 0, "KessalSetScenesRoot(7, \"/scenes\")"},
        {none([&] { engine->setIntroAnimation(1); }), 0, "KessalSetIntroAnimation(7, 1)"},
        {[&] { return engine->loadMultiverse(); }, 0, "KessalLoadMultiverse(7)"},
        {[&] { return engine->loadScene(3); }, -4, "KessalLoadScene(7, 3)"},
        {[&] { return engine->loadCharacterCreator(); }, -5, "KessalLoadCharacterCreator(7)"},
        {[&] { return engine->loadMorviFeed(); }, -11, "KessalLoadMorviFeed(7)"},
        {[&] { return engine->loadEmojiPowerLab(); }, -12, "KessalLoadEmojiPowerLab(7)"},
        {[&] { return engine->sceneIndex(); }, -3, "KessalGetSceneIndex(7)"},
        {none([&] { engine->pointerDown(10.5, -2); }), 0, "KessalPointerDown(7, 10.5, -2)"},
        {none([&] { engine->pointerMove(11.25, 3); }), 0, "KessalPointerMove(7, 11.25, 3)"},
        {none([&] { engine->pointerUp(); }), 0, "KessalPointerUp(7)"},
        {none([&] { engine->scroll(-120); }), 0, "KessalScroll(7, -120)"},
        {none([&] { engine->key(std::string("shift"), true); }), 0, "KessalKey(7, \"shift\", 1)"},
        {none([&] { engine->key("arrowup", false); }), 0, "KessalKey(7, \"arrowup\", 0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const std::size_t before = fake.calls().size();
        EXPECT_EQ(c.run(), c.result);
        const std::vector<std::string> calls = fake.calls();
        // Exactly one new call per case; this must hold before back() is read, or the text
        // compared could belong to an earlier case.
        ASSERT_EQ(calls.size(), before + 1);
        EXPECT_EQ(calls.back(), c.call);
    }
}

TEST_F(KessalEngineTest, HandsThePhysicsLibraryPathOverWithoutAHandle) {
    // The directory of the test program is known only at run time, so the expected path is put
    // together from it here.
    const std::string expected = QCoreApplication::applicationDirPath().toStdString() + "/libjoltc.so";
    EXPECT_EQ(KessalEngine::joltLibPath(), expected);

    const auto engine = KessalEngine::fromHandle(fake.library(), 5);
    engine->bindJoltLibForNativeBoot();
    engine->setJoltLib("/elsewhere/libjoltc.so");
    // Neither call carries the handle 5, as the path is set for the library and not for one
    // engine.
    EXPECT_EQ(fake.calls(), (std::vector<std::string>{"KessalSetJoltLib(\"" + expected + "\")",
                                                      "KessalSetJoltLib(\"/elsewhere/libjoltc.so\")"}));
}

TEST_F(KessalEngineTest, LastErrorIsCappedRepairedAndNeverFreed) {
    // Longer than lastError() reads: of these 5000 bytes the first 4097 come back.
    const std::string longText(5000, 'e');
    // The byte FF cannot occur in UTF-8. It comes back as the replacement character U+FFFD, which
    // is the three bytes EF BF BD, and the text around it is kept.
    const std::string malformed = "init \xFF failed";
    const auto engine = KessalEngine::fromHandle(fake.library(), 3);

    EXPECT_EQ(engine->lastError(), "");  // null pointer
    fake.setLastError(longText.c_str());
    EXPECT_EQ(engine->lastError(), longText.substr(0, 4097));
    fake.setLastError(malformed.c_str());
    EXPECT_EQ(engine->lastError(), "init \xEF\xBF\xBD failed");

    // One call for each of the three reads, the null one included. The text stays the property of
    // the engine, so the export that frees strings must not be called for it.
    EXPECT_EQ(fake.callsTo("KessalGetLastError"), std::vector<std::string>(3, "KessalGetLastError(3)"));
    EXPECT_EQ(fake.callCount("KessalAIFreeString"), 0);
}

}  // namespace
