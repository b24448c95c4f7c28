/*
 * Extracts the packaged scenes and the bundled animation into temporary save folders and checks
 * what ends up on disk and which writes were made. The file layer is replaced by one that logs
 * operations and can be told to fail, so a test can count writes or stop a copy midway. Both
 * extractions leave a marker file that lets later runs skip the copy; the cases cover when it is
 * written, when it is believed and when the copy is repeated.
 */
#include "app/animation_assets.h"
#include "app/scene_assets.h"

#include <functional>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/packaged_assets.h"
#include "support/failing_files.h"
#include "support/temp_save_folder.h"

namespace {

using Json = nlohmann::ordered_json;

// Text that does not parse gives a discarded value instead of an exception.
Json readJson(const QString& path) {
    const QByteArray bytes = TempSaveFolder::readText(path);
    return Json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
}

// Local time in ISO 8601 without a zone.
bool isLocalIsoTime(const Json& value) {
    // The type is checked first because get throws on anything but a string. The pattern rejects
    // zones that the date parser accepts, such as a trailing Z or an offset.
    return value.is_string() &&
           QDateTime::fromString(QString::fromStdString(value.get<std::string>()), Qt::ISODateWithMs).isValid() &&
           QRegularExpression(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?$)")
               .match(QString::fromStdString(value.get<std::string>()))
               .hasMatch();
}

class AssetExtractionTest : public ::testing::Test {
protected:
    // The folder and the test share the file layer, so a test can read its log and set failures
    // after the folder has taken it.
    AssetExtractionTest() : files(std::make_shared<FailingFiles>()) { folder.useFiles(files); }
    int writes() const { return static_cast<int>(files->log.filter(QRegularExpression("^write ")).size()); }

    TempSaveFolder folder;
    std::shared_ptr<FailingFiles> files;
};

TEST_F(AssetExtractionTest, FirstRunCopiesEverySceneFileThenTheMarker) {
    EXPECT_EQ(SceneAssets::ensureExtracted(), folder.path("scenes"));
    for (const char* key : SceneAssets::packagedFiles()) {
        const QString relative = QString(key).mid(QString("assets/scenes/").size());
        EXPECT_EQ(TempSaveFolder::readText(folder.path("scenes/") + relative), packaged_assets::read(key).value())
            << key;
    }
    EXPECT_TRUE(QFileInfo::exists(folder.path("scenes/tessmarch/open-the-gates/reflex/item-1761716247073.json")));
    // The marker must come last: written earlier, it would vouch for files that a broken copy
    // never reached.
    EXPECT_TRUE(files->log.last().endsWith("/scenes/.synced"));
    const Json marker = readJson(folder.path("scenes/.synced"));
    EXPECT_EQ(marker["files"], 55);
    EXPECT_TRUE(isLocalIsoTime(marker["ts"])) << marker.dump();
}

TEST_F(AssetExtractionTest, SecondRunWritesNothingEvenWhenFilesChanged) {
    SceneAssets::ensureExtracted();
    const QString edited = folder.path("scenes/quorvel/blank.json");
    TempSaveFolder::writeText(edited, "edited");
    // Drops the first run's writes, so the count covers the second run alone.
    files->log.clear();
    EXPECT_EQ(SceneAssets::ensureExtracted(), folder.path("scenes"));
    EXPECT_EQ(writes(), 0);
    EXPECT_EQ(TempSaveFolder::readText(edited), "edited");
}

TEST_F(AssetExtractionTest, InterruptedCopyWritesNoMarkerAndIsRepeatedInFull) {
    bool refuse = true;
    // The flag is captured by reference, so clearing it later lets the same file layer write
    // again.
    files->fails = [&](const QString& operation, const QString& path) {
        return refuse && operation == "write" && path.endsWith("/tessmarch/jenga-tower.json");
    };
    EXPECT_THROW(SceneAssets::ensureExtracted(), StorageError);
    EXPECT_FALSE(QFileInfo::exists(folder.path("scenes/.synced")));
    refuse = false;
    files->log.clear();
    SceneAssets::ensureExtracted();
    // 55 scene files and the marker: files copied before the failure are written again too.
    EXPECT_EQ(writes(), 56);
}

TEST_F(AssetExtractionTest, MissingPackagedFileRaisesAndWritesNoMarker) {
    QTemporaryDir emptyAssets;
    // An empty folder as the asset root makes the packaged reads fail, while nothing is refused on
    // the save folder's side.
    packaged_assets::setRootForTesting(emptyAssets.path());
    EXPECT_THROW(SceneAssets::ensureExtracted(), StorageError);
    EXPECT_THROW(AnimationAssets::ensureExtracted(), StorageError);
    packaged_assets::setRootForTesting(QString());
    EXPECT_FALSE(QFileInfo::exists(folder.path("scenes/.synced")));
    EXPECT_FALSE(QFileInfo::exists(folder.path(".animations_synced")));
}

TEST_F(AssetExtractionTest, AnimationIsCopiedUnlessItsMarkerSaysVersionTwoBesideTheFile) {
    struct Case {
        const char* name;
        const char* marker;  // null: no marker
        bool fileThere;
        bool copies;
    };
    // The version is compared as a number: 2.0 counts as 2, the text "2" does not. A marker that
    // is not a JSON object counts as none, and a current one is not enough when the animation file
    // is gone.
    const Case cases[] = {
        {"first run", nullptr, false, true},
        {"current", R"({"file":"data/animations/1_hatch_fall.json","version":2,"ts":"x"})", true, false},
        {"version as a real", R"({"version":2.0})", true, false},
        {"older version", R"({"version":1})", true, true},
        {"version as text", R"({"version":"2"})", true, true},
        {"no version", R"({"file":"data/animations/1_hatch_fall.json"})", true, true},
        {"not JSON", "{version: 2", true, true},
        {"not an object", "[2]", true, true},
        {"animation file gone", R"({"version":2})", false, true},
    };
    const QByteArray packaged = packaged_assets::read(AnimationAssets::kAssetKey).value();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case keeps one case's marker and animation out of the next.
        TempSaveFolder folderOfCase;
        auto log = std::make_shared<FailingFiles>();
        folderOfCase.useFiles(log);
        const QString file = folderOfCase.path("data/animations/1_hatch_fall.json");
        if (c.marker != nullptr) {
            TempSaveFolder::writeText(folderOfCase.path(".animations_synced"), c.marker);
        }
        if (c.fileThere) {
            // Differs from the packaged bytes, so the content afterwards tells a copy from a skip.
            TempSaveFolder::writeText(file, "old animation");
        }

        EXPECT_EQ(AnimationAssets::ensureExtracted(), folderOfCase.root());

        EXPECT_EQ(log->count("write", file), c.copies ? 1 : 0);
        EXPECT_EQ(TempSaveFolder::readText(file), c.copies ? packaged : QByteArray("old animation"));
        if (c.copies) {
            const Json marker = readJson(folderOfCase.path(".animations_synced"));
            EXPECT_EQ(marker["file"], "data/animations/1_hatch_fall.json");
            EXPECT_EQ(marker["version"], 2);
            EXPECT_TRUE(isLocalIsoTime(marker["ts"])) << marker.dump();
        }
    }
}

// The scenes or data folder linked to a folder outside the save folder: nothing is written or made there.
TEST_F(AssetExtractionTest, NothingIsWrittenOrMadeThroughALinkOutOfTheSaveFolder) {
    struct Case {
        const char* linked;
        std::function<void()> extract;
    };
    const Case cases[] = {
        {"scenes", [] { SceneAssets::ensureExtracted(); }},
        {"data", [] { AnimationAssets::ensureExtracted(); }},
        {"data", [] { AnimationAssets::refreshBundledAnimation(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.linked);
        TempSaveFolder folderOfCase;
        const QString outside = folderOfCase.documents() + "/outside";
        QDir().mkpath(outside);
        // The link sits inside the root, which must exist before the link can be made.
        QDir().mkpath(folderOfCase.root());
        ASSERT_TRUE(QFile::link(outside, folderOfCase.path(c.linked)));

        EXPECT_THROW(c.extract(), StorageError);

        // Hidden entries are listed as well, so a marker whose name starts with a dot would show
        // up.
        EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }
}

TEST_F(AssetExtractionTest, RefreshRewritesTheAnimationAndMarkerEvenWhenCurrent) {
    AnimationAssets::ensureExtracted();
    TempSaveFolder::writeText(folder.path("data/animations/1_hatch_fall.json"), "edited");
    // With this marker and the file in place ensureExtracted would skip the copy; the refresh must
    // not.
    TempSaveFolder::writeText(folder.path(".animations_synced"), R"({"version":2,"ts":"old"})");
    AnimationAssets::refreshBundledAnimation();
    EXPECT_EQ(TempSaveFolder::readText(folder.path("data/animations/1_hatch_fall.json")),
              packaged_assets::read(AnimationAssets::kAssetKey).value());
    EXPECT_NE(readJson(folder.path(".animations_synced"))["ts"], "old");
}

}  // namespace
