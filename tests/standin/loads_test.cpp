// Loading scenes into a running engine, and the roots a boot hands over.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "standin/standin_fixture.h"
#include "support/standin_control.h"

namespace {

class StandinLoads : public StandinTest {};

// A load with the scene index the engine must report after it. Numbered scenes report their own
// number, and the other loads report negative ones.
struct LoadCase {
    const char* name;
    std::function<int32_t(uint64_t)> load;
    int32_t scene;
};

const std::vector<LoadCase>& loadCases() {
    static const std::vector<LoadCase> cases = {
        {"multiverse", [](uint64_t h) { return call<KessalExport::KessalLoadMultiverse>(h); }, -3},
        {"first scene", [](uint64_t h) { return call<KessalExport::KessalLoadScene>(h, 1); }, 1},
        {"last scene", [](uint64_t h) { return call<KessalExport::KessalLoadScene>(h, 29); }, 29},
        {"character creator", [](uint64_t h) { return call<KessalExport::KessalLoadCharacterCreator>(h); }, -10},
        {"layer-event feed", [](uint64_t h) { return call<KessalExport::KessalLoadMorviFeed>(h); }, -11},
        {"power lab", [](uint64_t h) { return call<KessalExport::KessalLoadEmojiPowerLab>(h); }, -12},
    };
    return cases;
}

TEST_F(StandinLoads, EachLoadSetsItsScene) {
    // One engine takes all the loads in a row, so each has to replace the scene before it without
    // a new init.
    const uint64_t handle = runningEngine();
    for (const LoadCase& load : loadCases()) {
        SCOPED_TRACE(load.name);
        EXPECT_EQ(load.load(handle), 0);
        EXPECT_EQ(call<KessalExport::KessalGetSceneIndex>(handle), load.scene);
    }
}

TEST_F(StandinLoads, UnknownScenesAreRefused) {
    const uint64_t handle = runningEngine();
    // A known scene goes in first, so that the loop can show that a refused load leaves it in
    // place.
    ASSERT_EQ(call<KessalExport::KessalLoadScene>(handle, 5), 0);
    // 0 and 30 lie just outside the numbered scenes 1 to 29. -3 and -10 are indices the engine
    // itself reports for the multiverse and the character creator, yet they are not accepted as
    // input here.
    for (const int32_t index : {0, 30, -3, -10, -1}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(call<KessalExport::KessalLoadScene>(handle, index), -1);
        EXPECT_EQ(lastError(handle), "unknown scene");
        EXPECT_EQ(call<KessalExport::KessalGetSceneIndex>(handle), 5);
    }
}

TEST_F(StandinLoads, LoadsNeedARunningEngine) {
    const uint64_t handle = createEngine();
    for (const LoadCase& load : loadCases()) {
        SCOPED_TRACE(load.name);
        EXPECT_EQ(load.load(handle), -1);
        // The reply is the same -1 as for an unknown handle; only the text tells an engine that
        // was never initialised from one that does not exist.
        EXPECT_EQ(lastError(handle), "engine not initialised");
        EXPECT_EQ(call<KessalExport::KessalGetSceneIndex>(handle), 0);
    }
}

TEST_F(StandinLoads, DataRootWithoutTheHatchAnimationIsWarnedAbout) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const uint64_t handle = runningEngine();
    const std::string path = root.path().toStdString();

    call<KessalExport::KessalSetDataRoot>(handle, path.c_str());
    const auto warnings = standin::stats()["warnings"];
    ASSERT_EQ(warnings.size(), 1u);
    // The warning has to name the directory that was handed over.
    EXPECT_NE(warnings[0].get<std::string>().find(path), std::string::npos);

    ASSERT_TRUE(QDir(root.path()).mkpath("data/animations"));
    // The file stays empty, so its presence alone is enough to avoid the warning.
    QFile animation(root.filePath("data/animations/1_hatch_fall.json"));
    ASSERT_TRUE(animation.open(QIODevice::WriteOnly));
    animation.close();
    // Drops the warning of the first call, which would otherwise still be in the list. The second
    // call then uses an engine started after the reset.
    standin::reset();
    call<KessalExport::KessalSetDataRoot>(runningEngine(), path.c_str());
    EXPECT_TRUE(standin::stats()["warnings"].empty());
}

}  // namespace
