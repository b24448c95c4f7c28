/*
 * Runs KessalEngine boots, shutdowns and GPU releases against a library of fake exports, then
 * compares the exact list of native calls, the futures' results and the engine's handle. The fakes
 * write their calls as text into one shared BootFake, which also hands back scripted statuses and
 * can block one caller to play a hung engine. A test scripts the fake first, starts the operation,
 * waits for its future and then reads the calls. Tests that need a worker inside the engine call
 * holdIn() before the start, wait for holding(), act, and then call release(). Workers are tracked
 * by handle, so a test's handle must be free of workers before the next test resets the shared
 * fake.
 */
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFuture>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include "base/kessal_error.h"
#include "engine/kessal_boot_worker.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_exports.h"
#include "engine/kessal_primary_viewport.h"
#include "engine/kessal_workers.h"
#include "support/wait_until.h"

namespace {

using Calls = std::vector<std::string>;

// The boot exports, faked: every call is recorded as "Name(arg, ...)", statuses and the init state are scripted,
// and one export can be told to hold its caller until the test releases it (a hung engine). Shared by the fake
// functions, which get no context; thread-safe, since workers call it.
class BootFake {
public:
    // The local static is built once even when several threads arrive together, so a worker may be
    // the first to call this.
    static BootFake& get() {
        // Leaked on purpose: a worker the test failed to release may still call it during exit.
        static BootFake* const fake = new BootFake;
        return *fake;
    }

    // Must run while no caller is blocked in enter(), since clearing m_released would keep such a
    // caller waiting. The flag has to go back to false here: TearDown() leaves it true, and the
    // next test's hold would otherwise let its caller straight through.
    void reset() {
        std::lock_guard lock(m_mutex);
        m_calls.clear();
        m_initStatus = 0;
        m_initState = 0;
        m_loadStatus = 0;
        m_lastError = nullptr;
        m_holdIn.clear();
        m_held = false;
        m_released = false;
    }

    // A library of the fake exports, without the missing ones.
    std::shared_ptr<const KessalLibrary> library(std::set<std::string> missing = {});

    // Scripts what KessalInit returns; 0 lets a boot go on without asking for the init state.
    void setInitStatus(std::int32_t status) {
        locked([&] { m_initStatus = status; });
    }
    // With 1 the engine counts as running its GPU. The tests use 0 for an engine that was created
    // but not started.
    void setInitState(std::int32_t state) {
        locked([&] { m_initState = state; });
    }
    // One status serves all the load exports, so a test sets it without caring which load its boot
    // ends in.
    void setLoadStatus(std::int32_t status) {
        locked([&] { m_loadStatus = status; });
    }
    // Keeps the pointer and not a copy, so the text must outlive its use; string literals do. Null
    // means that the engine has no error text.
    void setLastError(const char* text) {
        locked([&] { m_lastError = text; });
    }
    // The next call to that export waits inside the fake until release().
    void holdIn(std::string exportName) {
        // The name must match the export name given to record() exactly, or nothing is held.
        locked([&] { m_holdIn = std::move(exportName); });
    }
    // The release sticks until reset(): a caller that reaches its hold after this call passes
    // without waiting. A test therefore waits for holding() first when it needs the worker to be
    // inside.
    void release() {
        locked([&] { m_released = true; });
        m_wake.notify_all();
    }
    // True while a caller is blocked. enter() records the call before it sets this flag, so once
    // it is true the held call is already in calls().
    bool holding() const {
        std::lock_guard lock(m_mutex);
        return m_held;
    }

    // Returns a copy taken under the lock, so a test can compare it while a worker is still adding
    // calls.
    Calls calls() const {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

    // Used by the fake exports: records the call, then holds it when told to.
    void enter(const std::string& exportName, std::string call) {
        // A unique_lock, because the wait below has to give the mutex up. While one caller is
        // held, release(), calls() and the other fakes still get through.
        std::unique_lock lock(m_mutex);
        // Recorded before the hold, so that a test can see which export its worker is stuck in.
        m_calls.push_back(std::move(call));
        if (m_holdIn != exportName) {
            return;
        }
        // Makes the hold a one-time thing: a later call to the same export no longer matches and
        // runs through.
        m_holdIn.clear();
        m_held = true;
        // The predicate covers both a spurious wake-up and a release() that came before the wait
        // began.
        m_wake.wait(lock, [this] { return m_released; });
        m_held = false;
    }
    std::int32_t initStatus() const {
        return locked([&] { return m_initStatus; });
    }
    std::int32_t initState() const {
        return locked([&] { return m_initState; });
    }
    std::int32_t loadStatus() const {
        return locked([&] { return m_loadStatus; });
    }
    const char* lastError() const {
        return locked([&] { return m_lastError; });
    }

private:
    // Runs f under the lock and returns its value by copy. f must not call another locking member,
    // as std::mutex is not recursive and the thread would block on itself. It can be const for the
    // setters too, because their lambdas do the writing and the mutex is mutable.
    template <typename F>
    auto locked(F f) const -> decltype(f()) {
        std::lock_guard lock(m_mutex);
        return f();
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    Calls m_calls;
    std::int32_t m_initStatus = 0;
    std::int32_t m_initState = 0;
    std::int32_t m_loadStatus = 0;
    const char* m_lastError = nullptr;
    std::string m_holdIn;
    bool m_held = false;
    bool m_released = false;
};

// Adds the quotes without escaping anything; text must not be null.
std::string quoted(const char* text) {
    return std::string("\"") + text + "\"";
}

// Builds the call text with the stream's default number format: a handle of 7001 with 0, 640, 480
// and 2.0 becomes "KessalInit(7001, 0, 640, 480, 2)", while 1.5 stays 1.5. The separator is empty
// before the first argument and a comma after it. This may block in enter(), so a fake calls it
// before it reads its status.
template <typename... Args>
void record(const char* exportName, const Args&... args) {
    std::ostringstream call;
    call << exportName << '(';
    const char* separator = "";
    ((call << separator << args, separator = ", "), ...);
    call << ')';
    BootFake::get().enter(exportName, call.str());
}

// The status is read after record() returns, so a held init answers with the status in force at
// its release.
std::int32_t fakeInit(std::uint64_t handle, std::uint64_t reserved, std::uint32_t width, std::uint32_t height,
                      double ratio) {
    record("KessalInit", handle, reserved, width, height, ratio);
    return BootFake::get().initStatus();
}
std::int32_t fakeGetInitState(std::uint64_t handle) {
    record("KessalGetInitState", handle);
    return BootFake::get().initState();
}
void fakeShutdown(std::uint64_t handle) {
    record("KessalShutdown", handle);
}
// Takes no handle, which is why the expected text for this call has none either.
void fakeSetJoltLib(const char* path) {
    record("KessalSetJoltLib", quoted(path));
}
// Not recorded, so asking for an error text between boots does not disturb the expected call
// lists.
const char* fakeGetLastError(std::uint64_t) {
    return BootFake::get().lastError();
}
void fakeSetDataRoot(std::uint64_t handle, const char* path) {
    record("KessalSetDataRoot", handle, quoted(path));
}
void fakeSetIntroAnimation(std::uint64_t handle, std::int32_t id) {
    record("KessalSetIntroAnimation", handle, id);
}
void fakeSetCharactersRoot(std::uint64_t handle, const char* path) {
    record("KessalSetCharactersRoot", handle, quoted(path));
}
void fakeSetScenesRoot(std::uint64_t handle, const char* path) {
    record("KessalSetScenesRoot", handle, quoted(path));
}
std::int32_t fakeLoadMultiverse(std::uint64_t handle) {
    record("KessalLoadMultiverse", handle);
    return BootFake::get().loadStatus();
}
std::int32_t fakeLoadScene(std::uint64_t handle, std::int32_t index) {
    record("KessalLoadScene", handle, index);
    return BootFake::get().loadStatus();
}
std::int32_t fakeLoadCharacterCreator(std::uint64_t handle) {
    record("KessalLoadCharacterCreator", handle);
    return BootFake::get().loadStatus();
}
std::int32_t fakeLoadMorviFeed(std::uint64_t handle) {
    record("KessalLoadMorviFeed", handle);
    return BootFake::get().loadStatus();
}
std::int32_t fakeLoadEmojiPowerLab(std::uint64_t handle) {
    record("KessalLoadEmojiPowerLab", handle);
    return BootFake::get().loadStatus();
}
void fakeResize(std::uint64_t handle, std::uint32_t width, std::uint32_t height) {
    record("KessalResize", handle, width, height);
}
void fakePointerUp(std::uint64_t handle) {
    record("KessalPointerUp", handle);
}

// The parameter type comes from the export's traits, so a fake whose signature differs does not
// compile. The cast then drops the type to let all the fakes share one map.
template <KessalExport E>
std::pair<std::string, KessalSymbol> entry(typename KessalExportTraits<E>::Fn fn) {
    return {KessalExportTraits<E>::name, reinterpret_cast<KessalSymbol>(fn)};
}

// The forward declaration in the class is defined here because the table needs the fake functions
// above.
std::shared_ptr<const KessalLibrary> BootFake::library(std::set<std::string> missing) {
    std::map<std::string, KessalSymbol> table{
        entry<KessalExport::KessalInit>(fakeInit),
        entry<KessalExport::KessalGetInitState>(fakeGetInitState),
        entry<KessalExport::KessalShutdown>(fakeShutdown),
        entry<KessalExport::KessalSetJoltLib>(fakeSetJoltLib),
        entry<KessalExport::KessalGetLastError>(fakeGetLastError),
        entry<KessalExport::KessalSetDataRoot>(fakeSetDataRoot),
        entry<KessalExport::KessalSetIntroAnimation>(fakeSetIntroAnimation),
        entry<KessalExport::KessalSetCharactersRoot>(fakeSetCharactersRoot),
        entry<KessalExport::KessalSetScenesRoot>(fakeSetScenesRoot),
        entry<KessalExport::KessalLoadMultiverse>(fakeLoadMultiverse),
        entry<KessalExport::KessalLoadScene>(fakeLoadScene),
        entry<KessalExport::KessalLoadCharacterCreator>(fakeLoadCharacterCreator),
        entry<KessalExport::KessalLoadMorviFeed>(fakeLoadMorviFeed),
        entry<KessalExport::KessalLoadEmojiPowerLab>(fakeLoadEmojiPowerLab),
        entry<KessalExport::KessalResize>(fakeResize),
        entry<KessalExport::KessalPointerUp>(fakePointerUp),
    };
    // Erasing a name that is not in the table does nothing, so a misspelt name would leave the
    // library complete.
    for (const std::string& name : missing) {
        table.erase(name);
    }
    // The resolver owns the table, so it stays valid after this function returns. A null answer
    // plays an export that the library does not have.
    KessalResolver resolver = [table = std::move(table)](const char* name) -> KessalSymbol {
        const auto it = table.find(name);
        return it != table.end() ? it->second : nullptr;
    };
    return std::make_shared<const KessalLibrary>(std::move(resolver), "fake-boot-library");
}

// Check this before reading a result: result() on an unfinished QFuture blocks the calling thread,
// and the workers' futures are completed on the UI thread.
template <typename T>
bool settles(const QFuture<T>& future) {
    return support::waitUntil([&] { return future.isFinished(); });
}

// Gives each test a reset fake and a handle of its own, and does not end before the handle's
// worker has left.
class KessalBootTest : public testing::Test {
protected:
    void SetUp() override {
        fake.reset();
        // A fresh handle per test, so that no worker of another test is ever inside it.
        static std::uint64_t nextHandle = 7000;
        // The first test gets 7001, the next 7002. Handle 0 stays free for the tests that need an
        // engine without a handle.
        handle = ++nextHandle;
    }

    // Release comes before the wait: a worker still held, perhaps because an assertion ended the
    // test early, could otherwise not leave.
    void TearDown() override {
        fake.release();
        EXPECT_TRUE(support::waitUntil([this] { return !kessal_workers::busy(handle); }));
    }

    // Each call makes a new KessalEngine object on the same handle. Tests use this to show whether
    // a rule follows the handle or the object.
    std::shared_ptr<KessalEngine> engine(std::set<std::string> missing = {}) const {
        return KessalEngine::fromHandle(fake.library(std::move(missing)), handle);
    }

    std::string h() const { return std::to_string(handle); }
    // Takes the path from the engine itself, so the expectation does not depend on where the tests
    // run.
    std::string jolt() const { return "KessalSetJoltLib(\"" + KessalEngine::joltLibPath() + "\")"; }

    BootFake& fake = BootFake::get();
    std::uint64_t handle = 0;
};

// ---- Boot steps ----

struct BootCase {
    const char* name;
    // What KessalGetInitState answers during the boot. Entering the power lab resizes at 1 and
    // initialises at 0.
    std::int32_t initState;
    std::function<QFuture<int>(KessalEngine&)> boot;
    // The native calls; JOLT is the physics library path and # the handle.
    Calls calls;
    // GoogleTest finds this by argument-dependent lookup and prints the case name instead of the
    // object's bytes.
    friend void PrintTo(const BootCase& c, std::ostream* out) { *out << c.name; }
};

class KessalBootStepsTest : public KessalBootTest, public testing::WithParamInterface<BootCase> {};

// Replaces the first # and no later one: with handle 7001, "KessalLoadScene(#, 4)" becomes
// "KessalLoadScene(7001, 4)". Text without a # comes back unchanged.
std::string withHandle(std::string call, const std::string& handle) {
    const std::size_t at = call.find('#');
    return at == std::string::npos ? call : call.replace(at, 1, handle);
}

TEST_P(KessalBootStepsTest, SendsItsStepsInOrderAndReturnsTheLoadStatus) {
    const BootCase& c = GetParam();
    fake.setInitState(c.initState);
    // Differs from the init status of 0, so a result of 3 can only have come from the load step.
    fake.setLoadStatus(3);
    // The engine object is a temporary that goes away at the end of this statement, so the boot
    // has to finish without it. The expected lists hold no shutdown.
    const QFuture<int> boot = c.boot(*engine());
    ASSERT_TRUE(settles(boot));
    EXPECT_EQ(boot.result(), 3);

    // The cases are built before any fixture exists, so the handle of this test and the library
    // path are filled in here.
    Calls expected;
    for (const std::string& call : c.calls) {
        expected.push_back(call == "JOLT" ? jolt() : withHandle(call, h()));
    }
    // Compares whole lists, so a missing, extra or reordered call fails the test.
    EXPECT_EQ(fake.calls(), expected);
}

// An empty data root or an intro of 0 drops its call instead of sending an empty value. The two
// power lab entries differ in order: enterEmojiPowerLabAsync() sets the library path and then asks
// for the state, whereas enterEmojiPowerLab() asks first. At state 0 the latter goes on as a plain
// boot with no second query, and at state 1 it asks again before it resizes. The last argument
// turns the case names into test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Boots, KessalBootStepsTest,
    testing::Values(
        BootCase{"MultiverseWithRootAndIntro",
                 0,
                 [](KessalEngine& e) { return e.bootMultiverseAsync(640, 480, "/save/characters", "/save", 1, 2.0); },
                 {"JOLT", "KessalInit(#, 0, 640, 480, 2)", "KessalSetDataRoot(#, \"/save\")",
                  "KessalSetIntroAnimation(#, 1)", "KessalSetCharactersRoot(#, \"/save/characters\")",
                  "KessalLoadMultiverse(#)"}},
        BootCase{"MultiverseWithoutRootOrIntro",
                 0,
                 [](KessalEngine& e) { return e.bootMultiverseAsync(640, 480, "/save/characters", "", 0, 1.0); },
                 {"JOLT", "KessalInit(#, 0, 640, 480, 1)", "KessalSetCharactersRoot(#, \"/save/characters\")",
                  "KessalLoadMultiverse(#)"}},
        BootCase{"MultiverseWithIntroOnly",
                 0,
                 [](KessalEngine& e) { return e.bootMultiverseAsync(64, 64, "/c", "", 2, 1.0); },
                 {"JOLT", "KessalInit(#, 0, 64, 64, 1)", "KessalSetIntroAnimation(#, 2)",
                  "KessalSetCharactersRoot(#, \"/c\")", "KessalLoadMultiverse(#)"}},
        BootCase{"Scene",
                 0,
                 [](KessalEngine& e) { return e.bootSceneAsync(800, 600, "/save/scenes", 4, 1.5); },
                 {"JOLT", "KessalInit(#, 0, 800, 600, 1.5)", "KessalSetScenesRoot(#, \"/save/scenes\")",
                  "KessalLoadScene(#, 4)"}},
        BootCase{"CharacterCreator",
                 0,
                 [](KessalEngine& e) { return e.bootCharacterCreatorAsync(300, 200, 1.0); },
                 {"JOLT", "KessalInit(#, 0, 300, 200, 1)", "KessalLoadCharacterCreator(#)"}},
        BootCase{"MorviFeed",
                 0,
                 [](KessalEngine& e) { return e.bootMorviFeedAsync(300, 200, 1.0); },
                 {"JOLT", "KessalInit(#, 0, 300, 200, 1)", "KessalLoadMorviFeed(#)"}},
        BootCase{"EmojiPowerLab",
                 0,
                 [](KessalEngine& e) { return e.bootEmojiPowerLabAsync(300, 200, 1.0); },
                 {"JOLT", "KessalInit(#, 0, 300, 200, 1)", "KessalLoadEmojiPowerLab(#)"}},
        BootCase{"EnterPowerLabInitialises",
                 0,
                 [](KessalEngine& e) { return e.enterEmojiPowerLabAsync(320, 240, 1.0); },
                 {"JOLT", "KessalGetInitState(#)", "KessalInit(#, 0, 320, 240, 1)", "KessalLoadEmojiPowerLab(#)"}},
        BootCase{"EnterPowerLabResizesARunningEngine",
                 1,
                 [](KessalEngine& e) { return e.enterEmojiPowerLabAsync(320, 240, 1.0); },
                 {"JOLT", "KessalGetInitState(#)", "KessalResize(#, 320, 240)", "KessalLoadEmojiPowerLab(#)"}},
        BootCase{"EnterPowerLabOnACreatedEngineBoots",
                 0,
                 [](KessalEngine& e) { return e.enterEmojiPowerLab(320, 240, 1.0); },
                 {"KessalGetInitState(#)", "JOLT", "KessalInit(#, 0, 320, 240, 1)", "KessalLoadEmojiPowerLab(#)"}},
        BootCase{"EnterPowerLabOnARunningEngineResizes",
                 1,
                 [](KessalEngine& e) { return e.enterEmojiPowerLab(320, 240, 1.0); },
                 {"KessalGetInitState(#)", "JOLT", "KessalGetInitState(#)", "KessalResize(#, 320, 240)",
                  "KessalLoadEmojiPowerLab(#)"}}),
    [](const testing::TestParamInfo<BootCase>& info) { return std::string(info.param.name); });

struct InitCase {
    const char* name;
    std::int32_t initStatus;
    std::int32_t initState;
    // The init status when the boot stops, or the load status of 9 when it goes on.
    int result;
    // Whether the steps after the init are expected in the call list.
    bool loads;
    friend void PrintTo(const InitCase& c, std::ostream* out) { *out << c.name; }
};

class KessalBootInitTest : public KessalBootTest, public testing::WithParamInterface<InitCase> {};

// A non-zero init makes the boot ask for the init state, and 1 alone lets it continue. Status 4
// with state 2 ends the boot with 4 and loads nothing; status 4 with state 1 goes on to the load
// and ends with 9.
TEST_P(KessalBootInitTest, StopsOnAFailedInitUnlessTheGpuRuns) {
    const InitCase& c = GetParam();
    fake.setInitStatus(c.initStatus);
    fake.setInitState(c.initState);
    fake.setLoadStatus(9);
    const QFuture<int> boot = engine()->bootMultiverseAsync(640, 480, "/c", "/save", 1, 1.0);
    ASSERT_TRUE(settles(boot));
    EXPECT_EQ(boot.result(), c.result);

    // The state query is expected in each of these cases because all of them have a non-zero init
    // status. A boot whose init returns 0 does not send it.
    Calls expected{jolt(), "KessalInit(" + h() + ", 0, 640, 480, 1)", "KessalGetInitState(" + h() + ")"};
    if (c.loads) {
        expected.insert(expected.end(),
                        {"KessalSetDataRoot(" + h() + ", \"/save\")", "KessalSetIntroAnimation(" + h() + ", 1)",
                         "KessalSetCharactersRoot(" + h() + ", \"/c\")", "KessalLoadMultiverse(" + h() + ")"});
    }
    EXPECT_EQ(fake.calls(), expected);
}

INSTANTIATE_TEST_SUITE_P(Init, KessalBootInitTest,
                         testing::Values(InitCase{"FailureStopsTheBoot", -1, 0, -1, false},
                                         InitCase{"FailureWithAnotherStateStops", 4, 2, 4, false},
                                         InitCase{"NonZeroWhileRunningGoesOn", 4, 1, 9, true}),
                         [](const testing::TestParamInfo<InitCase>& info) { return std::string(info.param.name); });

// ---- Workers ----

TEST_F(KessalBootTest, TimeOutResolvesWithMinusTwoAndDropsTheLateResult) {
    // The load is held until release(), so the limit of 20 ms wins however slow the machine is.
    // The 5 is what the worker brings back too late.
    fake.setLoadStatus(5);
    fake.holdIn("KessalLoadMorviFeed");
    const QFuture<int> boot =
        kessal_boot_worker::run(fake.library(), handle, 20, kessal_boot_worker::OnAbandon::ShutDown,
                                [](KessalEngine& e) { return int{e.loadMorviFeed()}; });
    ASSERT_TRUE(settles(boot));
    EXPECT_EQ(boot.result(), KessalEngine::kBootTimedOut);
    EXPECT_TRUE(kessal_workers::busy(handle));  // the worker goes on alone

    fake.release();
    ASSERT_TRUE(support::waitUntil([this] { return !kessal_workers::busy(handle); }));
    EXPECT_EQ(boot.resultCount(), 1);  // the late 5 is not the boot's result
    EXPECT_EQ(boot.result(), KessalEngine::kBootTimedOut);

    // Once it left, the handle takes the next boot.
    const QFuture<int> next = engine()->bootMorviFeedAsync(64, 64, 1.0);
    ASSERT_TRUE(settles(next));
    EXPECT_EQ(next.result(), 5);
}

TEST_F(KessalBootTest, ABootWhileAWorkerIsInsideIsRefusedAtOnce) {
    fake.holdIn("KessalInit");
    const auto running = engine();
    const QFuture<int> first = running->bootCharacterCreatorAsync(300, 200, 1.0);
    // Waiting here puts KessalInit in the call list before the second boot is tried, so the
    // comparison below does not depend on timing.
    ASSERT_TRUE(support::waitUntil([this] { return fake.holding(); }));

    // A different engine object on the same handle: the refusal follows the handle and not the
    // object.
    const QFuture<int> second = engine()->bootSceneAsync(300, 200, "/scenes", 2, 1.0);
    ASSERT_TRUE(second.isFinished());
    EXPECT_EQ(second.result(), KessalEngine::kBootTimedOut);
    // The fake has no last error after its reset, so the text is the engine's own one for a
    // timed-out boot.
    EXPECT_EQ(running->bootError(second.result()), "GPU init timed out \u2014 force-quit and reopen");
    // These are the first boot's calls alone; the refused one reached no export.
    EXPECT_EQ(fake.calls(), (Calls{jolt(), "KessalInit(" + h() + ", 0, 300, 200, 1)"}));

    fake.release();
    ASSERT_TRUE(settles(first));
    EXPECT_EQ(first.result(), 0);

    // The worker left before its boot resolved, so the next one is taken.
    const QFuture<int> after = engine()->bootSceneAsync(300, 200, "/scenes", 2, 1.0);
    ASSERT_TRUE(settles(after));
    EXPECT_EQ(after.result(), 0);
}

TEST_F(KessalBootTest, DestroyWhileABootIsInsideLeavesTheShutdownToTheWorker) {
    fake.holdIn("KessalLoadMultiverse");
    const auto page = engine();
    const QFuture<int> boot = page->bootMultiverseAsync(640, 480, "/c", "", 0, 1.0);
    ASSERT_TRUE(support::waitUntil([this] { return fake.holding(); }));

    // Clears the handle at once but sends nothing, since the worker is still inside the load.
    page->destroy();
    EXPECT_EQ(page->handle(), 0u);
    EXPECT_EQ(fake.calls().back(), "KessalLoadMultiverse(" + h() + ")");

    fake.release();
    // The last call can be checked right after this because the worker sends its shutdown before
    // the boot's future is completed.
    ASSERT_TRUE(settles(boot));
    EXPECT_EQ(fake.calls().back(), "KessalShutdown(" + h() + ")");
}

TEST_F(KessalBootTest, DestroyDuringTheWorkerShutdownShutsDownOnce) {
    // At state 0 shutdownAsync() would send no shutdown, and the hold would never be reached.
    fake.setInitState(1);
    fake.holdIn("KessalShutdown");
    const auto page = engine();
    const QFuture<KessalGpuRelease> shutdown = page->shutdownAsync();
    ASSERT_TRUE(support::waitUntil([this] { return fake.holding(); }));

    // Called while the worker is held in KessalShutdown, so that the two overlap. A second
    // shutdown would show up as an extra entry in the list below.
    page->destroy();
    fake.release();
    ASSERT_TRUE(settles(shutdown));
    EXPECT_EQ(fake.calls(), (Calls{"KessalGetInitState(" + h() + ")", "KessalShutdown(" + h() + ")"}));
    EXPECT_EQ(page->handle(), 0u);
}

// The worker's exception travels in the future and is thrown again by result(). The handle is
// already free at that point, so a failed worker does not block the next boot.
TEST_F(KessalBootTest, AMissingExportInTheWorkerReachesTheAwaitingCaller) {
    const QFuture<int> boot = engine({"KessalLoadCharacterCreator"})->bootCharacterCreatorAsync(300, 200, 1.0);
    ASSERT_TRUE(settles(boot));
    EXPECT_THROW(static_cast<void>(boot.result()), KessalLookupError);
    EXPECT_FALSE(kessal_workers::busy(handle));
}

// Each future of a worker is completed on the UI thread, from the result the worker posts there: a continuation
// without a context, attached while the worker is still inside, runs on the UI thread and never on the worker.
struct HandBackCase {
    const char* name;
    std::int32_t initState;
    // The export to hold in. The operation must reach it with the given init state, or the test
    // waits for holding() in vain.
    const char* heldIn;
    std::function<QFuture<void>(KessalEngine& engine, QThread*& ranOn)> start;
    friend void PrintTo(const HandBackCase& c, std::ostream* out) { *out << c.name; }
};

// With a synchronous launch and no context, the continuation runs on whichever thread completes
// the future, or at once on the calling thread if it is already finished. It takes the future and
// not its value, so it also runs after a failure. ranOn is held by reference and must outlive it.
template <typename T>
QFuture<void> noteThread(QFuture<T> future, QThread*& ranOn) {
    return future.then(QtFuture::Launch::Sync, [&ranOn](const QFuture<T>&) { ranOn = QThread::currentThread(); });
}

class KessalBootHandBackTest : public KessalBootTest, public testing::WithParamInterface<HandBackCase> {};

TEST_P(KessalBootHandBackTest, TheFutureIsCompletedOnTheUiThread) {
    const HandBackCase& c = GetParam();
    fake.setInitState(c.initState);
    // Set before the start, so the continuation is attached to an unfinished future. On a finished
    // one it would run on this thread and prove nothing.
    fake.holdIn(c.heldIn);
    const auto held = engine();
    QThread* ranOn = nullptr;
    const QFuture<void> told = c.start(*held, ranOn);
    ASSERT_TRUE(support::waitUntil([this] { return fake.holding(); }));
    fake.release();
    ASSERT_TRUE(settles(told));
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
}

// The shutdown and the release need state 1, since at 0 they are done at once without sending
// KessalShutdown.
INSTANTIATE_TEST_SUITE_P(
    Workers, KessalBootHandBackTest,
    testing::Values(HandBackCase{"Boot", 0, "KessalLoadMorviFeed",
                                 [](KessalEngine& e, QThread*& on) {
                                     return noteThread(e.bootMorviFeedAsync(64, 64, 1.0), on);
                                 }},
                    HandBackCase{"Shutdown", 1, "KessalShutdown",
                                 [](KessalEngine& e, QThread*& on) { return noteThread(e.shutdownAsync(), on); }},
                    HandBackCase{"GpuRelease", 1, "KessalShutdown",
                                 [](KessalEngine& e, QThread*& on) { return noteThread(e.releaseGpu(), on); }},
                    HandBackCase{"WorkerLeft", 0, "KessalLoadScene",
                                 [](KessalEngine& e, QThread*& on) {
                                     // Drops the boot's own future; the one under test is
                                     // whenLeft(), asked for while this boot's worker is inside.
                                     static_cast<void>(e.bootSceneAsync(64, 64, "/scenes", 0, 1.0));
                                     return noteThread(kessal_workers::whenLeft(e.handle()), on);
                                 }}),
    [](const testing::TestParamInfo<HandBackCase>& info) { return std::string(info.param.name); });

// ---- GPU release and shutdown ----

TEST_F(KessalBootTest, ReleaseWithoutARunningGpuSendsNothingAndIsDoneAtOnce) {
    // One engine has a handle but no running GPU, the other has handle 0. The first costs a single
    // state query, the second no call at all, and neither loses or changes its handle.
    const auto created = engine();
    const auto empty = KessalEngine::fromHandle(fake.library(), 0);
    for (const auto& e : {created, empty}) {
        const QFuture<KessalGpuRelease> release = e->releaseGpu();
        EXPECT_TRUE(release.isFinished());
    }
    EXPECT_EQ(fake.calls(), (Calls{"KessalGetInitState(" + h() + ")"}));  // none at handle 0
    EXPECT_EQ(created->handle(), handle);
}

TEST_F(KessalBootTest, ReleaseSendsPointerUpAndShutdownThenPausesBeforeItIsDone) {
    fake.setInitState(1);
    const auto page = engine();
    QElapsedTimer clock;
    // Started before the release, so the elapsed time covers the whole pause.
    clock.start();
    const QFuture<KessalGpuRelease> release = page->releaseGpu();

    ASSERT_TRUE(support::waitUntil([&] { return page->handle() == 0; }));
    EXPECT_FALSE(release.isFinished());  // the settling pause comes after the shutdown
    ASSERT_TRUE(settles(release));
    EXPECT_EQ(release.result(), KessalGpuRelease::released);
    EXPECT_GE(clock.elapsed(), KessalEngine::kGpuReleaseSettleMs);  // a lower bound only: timers never fire early
    // The state is asked for twice: once before the pointer-up, and again by the shutdown step,
    // which starts with the same query when shutdownAsync() runs alone.
    EXPECT_EQ(fake.calls(), (Calls{"KessalGetInitState(" + h() + ")", "KessalPointerUp(" + h() + ")",
                                   "KessalGetInitState(" + h() + ")", "KessalShutdown(" + h() + ")"}));
}

TEST_F(KessalBootTest, ShutdownAsyncOnACreatedEngineKeepsTheHandle) {
    const auto created = engine();
    const QFuture<KessalGpuRelease> shutdown = created->shutdownAsync();
    EXPECT_TRUE(shutdown.isFinished());
    EXPECT_EQ(created->handle(), handle);
    EXPECT_EQ(fake.calls(), (Calls{"KessalGetInitState(" + h() + ")"}));
}

// Unlike shutdownAsync(), shutdown() sends without asking for the state first, and unlike
// destroy() it leaves the handle in place. At handle 0 it sends nothing.
TEST_F(KessalBootTest, ShutdownSendsAtANonZeroHandleAndKeepsIt) {
    const auto created = engine();
    created->shutdown();
    KessalEngine::fromHandle(fake.library(), 0)->shutdown();
    EXPECT_EQ(created->handle(), handle);
    EXPECT_EQ(fake.calls(), (Calls{"KessalShutdown(" + h() + ")"}));
}

TEST_F(KessalBootTest, AReleasedEngineIsReplacedByANewObjectThatBoots) {
    fake.setInitState(1);
    const auto world = engine();
    const QFuture<KessalGpuRelease> release = world->releaseGpu();
    ASSERT_TRUE(settles(release));
    ASSERT_EQ(world->handle(), 0u);

    fake.setInitState(0);
    // Handles grow by one per test, so an offset of 500 keeps this one apart from those of the
    // neighbouring tests.
    const auto next = KessalEngine::fromHandle(fake.library(), handle + 500);
    const QFuture<int> boot = next->bootMorviFeedAsync(64, 64, 1.0);
    ASSERT_TRUE(settles(boot));
    EXPECT_EQ(boot.result(), 0);
    EXPECT_EQ(fake.calls().back(), "KessalLoadMorviFeed(" + std::to_string(handle + 500) + ")");
    EXPECT_EQ(world->handle(), 0u);
}

TEST_F(KessalBootTest, PrimaryViewportReleasesOnlyItsOwnEngineWithAHandle) {
    fake.setInitState(1);
    const auto world = engine();
    kessal_primary_viewport::set(world);
    // Same handle but another object, so the registered engine must stay: clearIf() compares the
    // object and not the handle.
    kessal_primary_viewport::clearIf(KessalEngine::fromHandle(fake.library(), handle).get());
    ASSERT_EQ(kessal_primary_viewport::get(), world);

    const QFuture<KessalGpuRelease> release = kessal_primary_viewport::releaseGpu();
    ASSERT_TRUE(settles(release));
    EXPECT_EQ(world->handle(), 0u);
    EXPECT_EQ(fake.calls().back(), "KessalShutdown(" + h() + ")");

    const QFuture<KessalGpuRelease> again = kessal_primary_viewport::releaseGpu();  // handle 0 now
    EXPECT_TRUE(again.isFinished());

    kessal_primary_viewport::clearIf(world.get());
    EXPECT_EQ(kessal_primary_viewport::get(), nullptr);
}

// ---- Boot error texts ----

struct BootErrorCase {
    // Null and an empty string both count as no text, and the engine's own wording is used.
    const char* lastError;
    int result;
    std::string text;
    // Streaming a null const char* is undefined behaviour, so null is printed as a word.
    friend void PrintTo(const BootErrorCase& c, std::ostream* out) {
        *out << (c.lastError != nullptr ? c.lastError : "(null)") << ", " << c.result;
    }
};

class KessalBootErrorTest : public KessalBootTest, public testing::WithParamInterface<BootErrorCase> {};

TEST_P(KessalBootErrorTest, PrefersTheEngineTextOverItsOwn) {
    const BootErrorCase& c = GetParam();
    fake.setLastError(c.lastError);
    EXPECT_EQ(engine()->bootError(c.result), c.text);
}

// A text from the engine wins for any result given here. Without one, -2 gives the time-out
// message and other results are put into the text as a number, so 7 reads "init failed (7)".
INSTANTIATE_TEST_SUITE_P(Texts, KessalBootErrorTest,
                         testing::Values(BootErrorCase{"no adapter", -2, "no adapter"},
                                         BootErrorCase{"no adapter", -1, "no adapter"},
                                         BootErrorCase{nullptr, -2, "GPU init timed out \u2014 force-quit and reopen"},
                                         BootErrorCase{"", -2, "GPU init timed out \u2014 force-quit and reopen"},
                                         BootErrorCase{"", -1, "init failed (-1)"},
                                         BootErrorCase{nullptr, 7, "init failed (7)"}));

}  // namespace
