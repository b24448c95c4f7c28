/*
 * Checks how one on/off switch survives in dev_tools.json. The stores are given no path, so every
 * test makes its TempSaveFolder first and the store then works in that folder. Files are written
 * by hand to stand for earlier runs, and the saved text is read back to see what the store wrote.
 * The later tests cover content that cannot be used and a folder that cannot be written.
 */
#include "app/dev_tools_store.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "support/failing_files.h"
#include "support/temp_save_folder.h"

namespace {

TEST(DevToolsStore, OnlyTheJsonValueTrueSwitchesTheOverlayOn) {
    struct Case {
        const char* content;  // null: no file
        bool on;
    };
    const Case cases[] = {
        {nullptr, false},
        {R"({"show_fps_overlay":true})", true},
        {R"({"show_fps_overlay":false})", false},
        {R"({"show_fps_overlay":"true"})", false},
        {R"({"show_fps_overlay":1})", false},
        {R"({"other":true})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content ? c.content : "no file");
        // A new folder for each case, so none reads the file of the one before.
        TempSaveFolder folder;
        if (c.content != nullptr) {
            TempSaveFolder::writeText(folder.path("dev_tools.json"), c.content);
        }
        DevToolsStore store;
        store.load();
        EXPECT_EQ(store.showFpsOverlay(), c.on);
    }
}

TEST(DevToolsStore, SwitchingOnWritesTheFileAndNotifiesOnceAndTheNextRunReadsIt) {
    TempSaveFolder folder;
    DevToolsStore store;
    QSignalSpy changed(&store, &DevToolsStore::showFpsOverlayChanged);
    QSignalSpy revisions(&store, &DevToolsStore::changed);
    store.setShowFpsOverlay(true);
    // The repeated call must change nothing: both signal counts below stay at 1, and the revision
    // still equals the one sent by the first call.
    store.setShowFpsOverlay(true);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().first().toBool(), true);
    ASSERT_EQ(revisions.size(), 1);
    EXPECT_EQ(revisions.first().first().toULongLong(), store.revision());
    EXPECT_EQ(TempSaveFolder::readText(folder.path("dev_tools.json")), R"({"show_fps_overlay":true})");

    // A second store on the same folder stands for the next start. It begins switched off, so
    // loading true is a change and signals once.
    DevToolsStore nextRun;
    QSignalSpy loaded(&nextRun, &DevToolsStore::showFpsOverlayChanged);
    nextRun.load();
    EXPECT_TRUE(nextRun.showFpsOverlay());
    EXPECT_EQ(loaded.size(), 1);
}

TEST(DevToolsStore, DamagedFileKeepsTheSwitchAndIsKeptAsideBeforeTheNextSave) {
    TempSaveFolder folder;
    DevToolsStore store;
    store.setShowFpsOverlay(true);
    // Damaged only after the store has saved true, so load() has a value in memory that it must
    // not drop.
    TempSaveFolder::writeText(folder.path("dev_tools.json"), "not json");
    store.load();
    EXPECT_TRUE(store.showFpsOverlay());
    store.setShowFpsOverlay(false);
    EXPECT_EQ(TempSaveFolder::readText(folder.path("dev_tools.json")), R"({"show_fps_overlay":false})");
    EXPECT_EQ(QDir(folder.root()).entryList({"dev_tools.json.corrupt-*"}, QDir::Files).size(), 1);
}

// Nested deeper than a parse accepts: malformed, not a crash at every start.
TEST(DevToolsStore, DeeplyNestedFileIsKeptAsideBeforeTheNextSave) {
    TempSaveFolder folder;
    // The brackets balance, so depth alone makes this unreadable. The switch inside is true, so
    // the off state expected below shows that nothing was taken from the file.
    const QByteArray deep =
        R"({"x":)" + QByteArray(200'000, '[') + QByteArray(200'000, ']') + R"(,"show_fps_overlay":true})";
    TempSaveFolder::writeText(folder.path("dev_tools.json"), deep);
    DevToolsStore store;
    store.load();
    EXPECT_FALSE(store.showFpsOverlay());
    store.save();
    EXPECT_EQ(folder.keptAside("dev_tools.json"), QByteArrayList{deep});
    EXPECT_EQ(TempSaveFolder::readText(folder.path("dev_tools.json")), R"({"show_fps_overlay":false})");
}

// A null counts as no value and may be overwritten, while a string or a number is content the
// store does not understand and has to be preserved.
TEST(DevToolsStore, ASwitchOfAnotherKindIsKeptAsideBeforeTheNextSave) {
    struct Case {
        QByteArray content;
        bool on;
        bool keptAside;
    };
    const Case cases[] = {
        {R"({"show_fps_overlay":true})", true, false},
        {R"({"show_fps_overlay":null})", false, false},
        {R"({"show_fps_overlay":"true"})", false, true},
        {R"({"show_fps_overlay":1})", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content.constData());
        TempSaveFolder folder;
        TempSaveFolder::writeText(folder.path("dev_tools.json"), c.content);
        DevToolsStore store;
        store.load();
        EXPECT_EQ(store.showFpsOverlay(), c.on);
        store.save();
        EXPECT_EQ(folder.keptAside("dev_tools.json"), c.keptAside ? QByteArrayList{c.content} : QByteArrayList{});
    }
}

TEST(DevToolsStore, UnwritableSaveFolderStillSwitchesForTheRun) {
    TempSaveFolder folder;
    auto files = std::make_shared<FailingFiles>();
    files->fails = [](const QString& operation, const QString&) { return operation == "write"; };
    // Set before the switch is thrown, because that call is the one that tries to save.
    folder.useFiles(files);
    DevToolsStore store;
    QSignalSpy changed(&store, &DevToolsStore::showFpsOverlayChanged);
    store.setShowFpsOverlay(true);
    EXPECT_TRUE(store.showFpsOverlay());
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(TempSaveFolder::readText(folder.path("dev_tools.json")), "");
}

}  // namespace
