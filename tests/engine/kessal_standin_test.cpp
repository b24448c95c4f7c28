// The binding against the stand-in engine through the real loader: boots, GPU release, frames and the last error.

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFuture>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "base/kessal_error.h"
#include "engine/kessal_boot_worker.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_library.h"
#include "engine/kessal_primary_viewport.h"
#include "engine/kessal_workers.h"
#include "support/standin_control.h"

namespace {

// Waits in qWaitFor, which keeps processing Qt events, so a future whose completion depends on the
// test thread's event loop can still finish. The check is EXPECT because the ASSERT macros need a
// function that returns void. After 30 seconds the failure is recorded, but result() then blocks
// until the future has a result.
template <typename T>
T await(QFuture<T> future) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 30'000));
    return future.result();
}

// The calls made on one handle, in order, from the call log (the handle is the first rendered argument).
std::vector<std::string> callsOn(std::uint64_t handle, const std::vector<std::string>& exports) {
    // Arguments are logged as text, so the handle is compared in its decimal form.
    // KessalSetJoltLib counts whatever its first argument is. A name that is asked for but missing
    // from the returned list shows that no such call was made on this handle.
    std::vector<std::string> calls;
    for (const auto& entry : standin::callLog()) {
        const std::string name = entry["export"];
        const auto& args = entry["args"];
        const bool onHandle = !args.empty() && args[0] == std::to_string(handle);
        const bool wanted = std::find(exports.begin(), exports.end(), name) != exports.end();
        if (wanted && (onHandle || name == "KessalSetJoltLib")) {
            calls.push_back(name);
        }
    }
    return calls;
}

class KessalStandinTest : public ::testing::Test {
protected:
    void SetUp() override { standin::reset(); }
    void TearDown() override {
        const auto stats = standin::stats();
        EXPECT_EQ(stats["bad_frees"], 0);
    }
};

// The loader opens the engine library by its exact path: copies of another name beside it, where Qt's loader looks
// when the file is missing ("lib" put before the name, also in glibc's hardware-capability folder), are never
// loaded in its place.
TEST_F(KessalStandinTest, TheLibraryOpensByItsExactPathOnly) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString name = QString::fromStdString(KessalLibrary::fileName());
    const std::string path = folder.path().toStdString() + "/" + KessalLibrary::fileName();
    const QString original = QString::fromStdString(KessalLibrary::defaultPath());
    // QFile::copy does not create missing folders, so the subfolder has to exist before the second
    // stray is copied.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("haswell")));
    // The strays are copies of the real engine library, so a loader that fell back to one of them
    // would succeed and reach ADD_FAILURE. Nothing is placed at the exact path itself.
    for (const QString& stray : {folder.filePath("lib" + name), folder.filePath("haswell/lib" + name)}) {
        ASSERT_TRUE(QFile::copy(original, stray)) << stray.toStdString();
    }
    try {
        KessalLibrary::open(path);
        ADD_FAILURE() << "a library of another name was opened";
    } catch (const KessalLoadError& error) {
        EXPECT_NE(std::string(error.what()).find(path + ": no such file"), std::string::npos) << error.what();
    }
}

TEST_F(KessalStandinTest, SharedInstanceIsCreatedOnce) {
    KessalEngine& first = KessalEngine::instance();
    KessalEngine& second = KessalEngine::instance();
    EXPECT_EQ(&first, &second);
    EXPECT_NE(first.handle(), 0u);
    // Counted from the reset in SetUp, so the shared instance has to be created inside this test.
    // One made earlier and kept would leave the count at 0.
    EXPECT_EQ(standin::callCount("KessalEngineCreate"), 1);
}

TEST_F(KessalStandinTest, MultiverseBootRunsItsStepsInOrderAndLoadsTheWorld) {
    auto engine = KessalEngine::create();
    EXPECT_FALSE(engine->isGpuRunning());

    EXPECT_EQ(await(engine->bootMultiverseAsync(320, 200, "/tmp/characters", "", 0, 1.0)), 0);

    EXPECT_TRUE(engine->isGpuRunning());
    EXPECT_EQ(engine->sceneIndex(), -3);
    // KessalSetDataRoot and KessalSetIntroAnimation are asked for but not expected, so the
    // comparison also proves that a boot with these arguments skips both. The order matters too:
    // the characters root is set after init and before the multiverse loads.
    EXPECT_EQ(callsOn(engine->handle(), {"KessalSetJoltLib", "KessalInit", "KessalSetDataRoot",
                                         "KessalSetIntroAnimation", "KessalSetCharactersRoot", "KessalLoadMultiverse"}),
              (std::vector<std::string>{"KessalSetJoltLib", "KessalInit", "KessalSetCharactersRoot",
                                        "KessalLoadMultiverse"}));
}

struct FailedBootCase {
    const char* name;
    const char* control;
    int sceneIndex;
    int expectedResult;
    const char* expectedText;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FailedBootCase. Failure messages then show the case name instead of raw bytes.
void PrintTo(const FailedBootCase& c, std::ostream* os) {
    *os << c.name;
}

class KessalStandinFailedBoot : public KessalStandinTest, public ::testing::WithParamInterface<FailedBootCase> {};

TEST_P(KessalStandinFailedBoot, ReportsTheStatusAndTheText) {
    const FailedBootCase& c = GetParam();
    if (*c.control != '\0') {
        ASSERT_EQ(standin::control(c.control), 0);
    }
    auto engine = KessalEngine::create();
    const int result = await(engine->bootSceneAsync(128, 96, "/tmp/scenes", c.sceneIndex, 1.0));
    EXPECT_EQ(result, c.expectedResult);
    EXPECT_EQ(engine->bootError(result), c.expectedText);
}

// A forced status of -7 with a text gives that text back, while a bare -1 gives the made-up "init
// failed (-1)". Scene 99 also ends in -1 but reads "unknown scene", so the text cannot come from
// the status alone. The names become test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, KessalStandinFailedBoot,
    ::testing::Values(
        FailedBootCase{"InitFailsWithText", R"({"fail": {"KessalInit": {"status": -7, "error": "no adapter"}}})", 3, -7,
                       "no adapter"},
        FailedBootCase{"InitFailsWithoutText", R"({"fail": {"KessalInit": -1}})", 3, -1, "init failed (-1)"},
        FailedBootCase{"UnknownScene", "", 99, -1, "unknown scene"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KessalStandinTest, TimedOutBootIsDroppedAndTheLateWorkerStaysHarmless) {
    // The worker stays inside long enough for the checks below however slowly the test runs.
    ASSERT_EQ(standin::control(R"({"hang": {"KessalInit": 12000}})"), 0);
    auto engine = KessalEngine::create();
    // Kept as a copy because destroy() sets the engine's own handle to 0, while the busy checks
    // still need the old value.
    const std::uint64_t handle = engine->handle();

    // The limit of 100 runs out long before the hang of 12000 ends, so the future finishes while
    // the worker is still in KessalInit. The callback works on the engine it is handed and
    // captures nothing from the test.
    const int result =
        await(kessal_boot_worker::run(engine->library(), handle, 100, kessal_boot_worker::OnAbandon::ShutDown,
                                      [](KessalEngine& e) { return int{e.init(64, 48, 1.0)}; }));
    EXPECT_EQ(result, KessalEngine::kBootTimedOut);
    EXPECT_EQ(engine->bootError(result), "GPU init timed out \u2014 force-quit and reopen");

    // The worker is still inside the engine: a second boot is refused at once.
    EXPECT_TRUE(kessal_workers::busy(handle));
    EXPECT_EQ(await(engine->bootMorviFeedAsync(64, 48, 1.0)), KessalEngine::kBootTimedOut);
    // The 1 is the call that is still hanging. A second boot that got through to the engine would
    // make it 2.
    EXPECT_EQ(standin::callCount("KessalInit"), 1);

    // Given up while the worker is inside: the worker shuts the engine down when it returns.
    engine->destroy();
    EXPECT_EQ(engine->handle(), 0u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !kessal_workers::busy(handle); }, 30'000));
    EXPECT_EQ(standin::callCount("KessalShutdown"), 1);
    EXPECT_TRUE(standin::stats()["running_handles"].empty());
}

TEST_F(KessalStandinTest, ReleasingTheWorldGpuLetsAnotherEngineBootAlone) {
    auto world = KessalEngine::create();
    // Registers the world so that the releaseGpu() of kessal_primary_viewport below, which takes
    // no engine, acts on it.
    kessal_primary_viewport::set(world);
    ASSERT_EQ(await(world->bootMultiverseAsync(320, 200, "/tmp/characters", "", 0, 1.0)), 0);

    EXPECT_EQ(await(kessal_primary_viewport::releaseGpu()), KessalGpuRelease::released);
    EXPECT_EQ(world->handle(), 0u);
    EXPECT_FALSE(world->isGpuRunning());

    auto scene = KessalEngine::create();
    ASSERT_EQ(await(scene->bootSceneAsync(160, 120, "/tmp/scenes", 5, 1.0)), 0);
    EXPECT_EQ(scene->sceneIndex(), 5);

    // The world comes back on a new engine object after the scene gave its GPU up.
    EXPECT_EQ(await(scene->releaseGpu()), KessalGpuRelease::released);
    scene->destroy();
    auto rebooted = KessalEngine::create();
    EXPECT_EQ(await(rebooted->bootMultiverseAsync(320, 200, "/tmp/characters", "", 0, 1.0)), 0);

    // Read after three boots: world, scene and the second world. A maximum of 1 holder shows that
    // each GPU was given up before the next boot took it.
    const auto stats = standin::stats();
    EXPECT_EQ(stats["gpu_conflicts"], 0);
    EXPECT_EQ(stats["max_gpu_holders"], 1);
    kessal_primary_viewport::clearIf(world.get());
}

TEST_F(KessalStandinTest, FramesAdvanceAndFaultyFramesGiveNone) {
    auto engine = KessalEngine::create();
    ASSERT_EQ(await(engine->bootMultiverseAsync(96, 64, "/tmp/characters", "", 0, 1.0)), 0);
    EXPECT_FALSE(engine->readFrame().has_value()) << "no frame before the first tick";

    engine->tick(1.0 / 60.0);
    const auto first = engine->readFrame();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->width, 96);
    EXPECT_EQ(first->height, 64);
    engine->tick(1.0 / 60.0);
    const auto second = engine->readFrame();
    ASSERT_TRUE(second.has_value());
    // Different bytes show that the second read returns the newer frame and not the first one
    // again.
    EXPECT_NE(first->bytes, second->bytes);

    const QImage image = uploadFrame(*second);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(96, 64));

    engine->resize(128, 80);
    engine->tick(1.0 / 60.0);
    ASSERT_TRUE(engine->readFrame().has_value());
    // Reads a second time without a tick in between, so reading a frame must not use it up.
    EXPECT_EQ(engine->readFrame()->width, 128);

    // Good frames were read just before, so an empty result here also shows that a faulty frame is
    // not replaced by the last good one.
    for (const char* fault : {R"({"frame": "short"})", R"({"frame": "zero"})"}) {
        ASSERT_EQ(standin::control(fault), 0);
        engine->tick(1.0 / 60.0);
        EXPECT_FALSE(engine->readFrame().has_value()) << fault;
    }
}

TEST_F(KessalStandinTest, LongLastErrorIsCutAndMalformedBytesAreRepaired) {
    auto engine = KessalEngine::create();
    ASSERT_EQ(standin::control(nlohmann::json{{"last_error", std::string(5000, 'e')}}.dump()), 0);
    // Of the 5000 letters sent, 4097 come back. The text is one repeated letter, so its length is
    // what shows the cut.
    EXPECT_EQ(engine->lastError(), std::string(4097, 'e'));

    // The bytes are given in hex because 0xFF cannot occur in valid UTF-8 and so not in the JSON
    // text either. The first two bytes are "ok"; the third comes back as the replacement character
    // U+FFFD, encoded as EF BF BD.
    ASSERT_EQ(standin::control(R"({"last_error": {"hex": "6f6bff"}})"), 0);
    EXPECT_EQ(engine->lastError(), "ok\xEF\xBF\xBD");
}

}  // namespace
