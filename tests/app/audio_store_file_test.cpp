/*
 * Checks what the audio store does with its settings file and with the older file in the documents
 * folder, on a real temporary folder. Tests put files in place first and then create or first use
 * a store, since loading is what reads the current file or converts the older one. Writes reach
 * the disk in the background, so the helpers that look at the folder wait for them to settle.
 * Failures of the disk are staged with a file layer that refuses chosen paths, and a second store
 * over the same folders stands for the next start of the app.
 */
#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/save_folder_files.h"
#include "audio_test_fixture.h"

namespace {

using Json = AudioSettings::Json;

// The exact text of default settings, in the key order the store writes. The reset test parses it
// and changes one value, so a new key or default has to be entered here too.
constexpr const char* kDefaultsFile =
    R"({"masterVolume":0.72,"splashMuted":false,"splashMuteChosenByUser":false,"backgroundMusicEnabled":true,)"
    R"("creatorMuted":false,"bubbleSfxEnabled":true,"bubbleVariant":0,"channelEnabled":{"splash":true,)"
    R"("ambience":true,"creator":true,"bubble":true,"absorb":true,"collect":true,"patchBuild":true,)"
    R"("planetClaim":true,"connection":true,"scene":true}})";

// Leaves out backgroundMusicEnabled on purpose for the conversion: the older layout takes a
// missing one as false, while the current layout takes it as true.
constexpr const char* kLegacyFile =
    R"({"masterVolume":0.4,"splashMuted":true,"creationAudioMuted":true,"bubbleSfxEnabled":false,"bubbleVariant":2})";

// The local disk, except that chosen paths cannot be written or removed.
class FailingFiles : public SaveFolderFiles {
public:
    // Paths are compared as plain strings, so they must be spelled just as the store builds them;
    // the fixture's settingsPath() and legacyPath() do that.
    QStringList unwritable;
    QStringList unremovable;

    // A refused path fails before the real write, so nothing on the disk changes and reason is
    // left as it was.
    bool writeFile(const QString& path, const QByteArray& bytes, QString* reason = nullptr) override {
        return !unwritable.contains(path) && SaveFolderFiles::writeFile(path, bytes, reason);
    }
    bool removeFile(const QString& path) override {
        return !unremovable.contains(path) && SaveFolderFiles::removeFile(path);
    }
};

// Names of the damaged files set aside in root. Waits first, because a copy is made along with a
// background write and could otherwise be missed.
QStringList corruptCopies(const QString& root) {
    store_file_writer::waitUntilIdle(std::chrono::seconds(30));
    return QDir(root).entryList({"audio_config.json.corrupt-*"}, QDir::Files);
}

using AudioStoreFile = AudioTest;

TEST_F(AudioStoreFile, MissingFileKeepsTheDefaultsAndPublishes) {
    // Built with newStore() instead of store(), which would load at once, before the spy is
    // connected.
    std::unique_ptr<AudioStore> audio = newStore();
    QSignalSpy changed(audio.get(), &AudioStore::changed);
    audio->load();

    EXPECT_EQ(audio->settings(), AudioSettings());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(audio->revision(), 1u);
    // Loading alone writes nothing; the file appears with the first change that is saved.
    EXPECT_FALSE(QFile::exists(settingsPath()));
}

TEST_F(AudioStoreFile, EverySetterRewritesTheWholeFileAndANewStoreReadsItBack) {
    store().setMasterVolume(0.5);
    store().setChannelEnabled(AudioChannel::collect, false);
    store().setSplashMuted(true);
    store().setCreatorMuted(true);
    // Rotates the variant from 0 to 1 and saves it, which is why a call that plays a sound stands
    // among the setters.
    store().playBubbleSound(true);

    // The first store is still alive and the test does not wait for its writes, so the new store's
    // load has to see them by itself.
    const std::unique_ptr<AudioStore> reread = newStore();
    reread->load();
    EXPECT_EQ(reread->settings(), store().settings());
    EXPECT_DOUBLE_EQ(reread->masterVolume(), 0.5);
    EXPECT_TRUE(reread->splashMuted());
    EXPECT_TRUE(reread->splashMuteChosenByUser());
    EXPECT_TRUE(reread->creatorMuted());
    EXPECT_FALSE(reread->channelEnabledRaw(AudioChannel::collect));
    EXPECT_EQ(reread->bubbleVariant(), 1);

    store().resetToDefaults();
    Json expected = Json::parse(kDefaultsFile);
    expected["bubbleVariant"] = 1;  // a reset keeps the stored variant
    // Compares the text and not parsed values, so the key order counts as well.
    EXPECT_EQ(readText(settingsPath()).toStdString(), expected.dump());
}

TEST_F(AudioStoreFile, UnreadableFileKeepsTheDefaultsAndIsKeptAsideBeforeTheNextWrite) {
    writeText(settingsPath(), "{\"masterVolume\": 0.3,");
    // This first use of store() loads the broken file. Loading falls back to the defaults but
    // leaves the file where it is; only the coming write moves it.
    EXPECT_EQ(store().settings(), AudioSettings());
    EXPECT_TRUE(corruptCopies(rootPath()).isEmpty());

    store().setMasterVolume(0.6);
    const QStringList aside = corruptCopies(rootPath());
    ASSERT_EQ(aside.size(), 1);
    // The copy holds the broken text byte for byte, so a user can still recover values from it.
    EXPECT_EQ(readText(rootPath() + "/" + aside.first()), "{\"masterVolume\": 0.3,");
    EXPECT_DOUBLE_EQ(Json::parse(readText(settingsPath()).toStdString())["masterVolume"].get<double>(), 0.6);
}

// Saving after a partial read would lose the values that were not understood, so the original is
// copied first. A file that was read whole is just overwritten.
TEST_F(AudioStoreFile, AFileReadOnlyInPartIsKeptAsideBeforeTheNextWrite) {
    struct Case {
        const char* name;
        QByteArray content;
        double masterVolume;
        bool creatorMuted;
        bool keptAside;
    };
    // In the first row the null keeps its default, and "creator":false in the map then makes
    // creatorMuted true. In the second the reading ends at "no", so the creator mute after it is
    // not seen. In the third only the bubble entry is skipped, yet that is enough for a copy.
    const Case cases[] = {
        {"whole file", R"({"masterVolume":0.5,"creatorMuted":null,"channelEnabled":{"creator":false}})", 0.5, true,
         false},
        {"a value of the wrong kind", R"({"masterVolume":0.5,"backgroundMusicEnabled":"no","creatorMuted":true})", 0.5,
         false, true},
        {"a channel entry of the wrong kind", R"({"masterVolume":0.5,"channelEnabled":{"creator":false,"bubble":0}})",
         0.5, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one folder; copies left by an earlier row would spoil the count below.
        for (const QString& copy : corruptCopies(rootPath())) {
            QFile::remove(rootPath() + "/" + copy);
        }
        writeText(settingsPath(), c.content);
        const std::unique_ptr<AudioStore> audio = newStore();
        audio->load();
        EXPECT_DOUBLE_EQ(audio->masterVolume(), c.masterVolume);
        EXPECT_EQ(audio->creatorMuted(), c.creatorMuted);
        // Saves without a change, so that the write alone decides whether a copy is made.
        audio->save();
        const QStringList aside = corruptCopies(rootPath());
        ASSERT_EQ(aside.size(), c.keptAside ? 1 : 0);
        if (c.keptAside) {
            EXPECT_EQ(readText(rootPath() + "/" + aside.first()), c.content);
        }
    }
}

TEST_F(AudioStoreFile, FailedWriteKeepsTheSettingsInMemory) {
    auto files = std::make_shared<FailingFiles>();
    // Set before the first use of store(), so that no write can slip through to the real disk.
    files->unwritable << settingsPath();
    ZozizadivoStorage::setFilesForTesting(files);

    store().setChannelEnabled(AudioChannel::scene, false);
    EXPECT_FALSE(store().channelEnabledRaw(AudioChannel::scene));
    // Lets the refused write run its course; without the wait the missing file would prove
    // nothing.
    settleWrites();
    EXPECT_FALSE(QFile::exists(settingsPath()));
}

// The older file in the documents folder is converted once, when there is no current file.
TEST_F(AudioStoreFile, OlderFileIsConvertedThenRemoved) {
    // Has to be there before store() is called, as the conversion happens while loading.
    writeText(legacyPath(), kLegacyFile);
    store();

    EXPECT_FALSE(QFile::exists(legacyPath()));
    // The converted file has no channel map. The store reads it like any other current file and
    // derives the switches from the flags.
    EXPECT_EQ(readText(settingsPath()).toStdString(),
              R"({"masterVolume":0.4,"splashMuted":true,"splashMuteChosenByUser":false,)"
              R"("backgroundMusicEnabled":false,"creatorMuted":true,"bubbleSfxEnabled":false,"bubbleVariant":2})");
    // The older splash mute was not the user's choice in this layout; the other flags set their switches.
    EXPECT_DOUBLE_EQ(store().masterVolume(), 0.4);
    EXPECT_FALSE(store().splashMuted());
    EXPECT_TRUE(store().channelEnabledRaw(AudioChannel::splash));
    EXPECT_FALSE(store().channelEnabledRaw(AudioChannel::ambience));
    EXPECT_FALSE(store().channelEnabledRaw(AudioChannel::creator));
    EXPECT_FALSE(store().channelEnabledRaw(AudioChannel::bubble));
    // The older layout has no flag for this channel, so it keeps its default.
    EXPECT_TRUE(store().channelEnabledRaw(AudioChannel::scene));
    EXPECT_EQ(store().bubbleVariant(), 2);
}

// An older file that cannot be removed after its conversion stays behind; the converted settings hold now and at
// the next start, and the older file is not converted over them again.
TEST_F(AudioStoreFile, OlderFileThatCannotBeRemovedDoesNotCostTheSettings) {
    auto files = std::make_shared<FailingFiles>();
    files->unremovable << legacyPath();
    ZozizadivoStorage::setFilesForTesting(files);
    writeText(legacyPath(), kLegacyFile);

    EXPECT_DOUBLE_EQ(store().masterVolume(), 0.4);
    EXPECT_TRUE(QFile::exists(legacyPath()));
    // A value unlike the older file's 0.4, so the next start shows which of the two files it has
    // read.
    store().setMasterVolume(0.9);

    const std::unique_ptr<AudioStore> nextStart = newStore();
    nextStart->load();
    EXPECT_DOUBLE_EQ(nextStart->masterVolume(), 0.9);
    EXPECT_FALSE(nextStart->channelEnabledRaw(AudioChannel::creator));
    EXPECT_EQ(readText(legacyPath()), kLegacyFile);
}

// With a current file in place the older one is neither converted nor removed, and the current one is read.
TEST_F(AudioStoreFile, CurrentFileWinsOverAnOlderFile) {
    writeText(settingsPath(), R"({"masterVolume":0.25,"channelEnabled":{"ambience":false}})");
    writeText(legacyPath(), kLegacyFile);
    auto files = std::make_shared<FailingFiles>();
    files->unremovable << legacyPath();
    ZozizadivoStorage::setFilesForTesting(files);

    // 0.25 and a creator channel that is on can only come from the current file; the older one has
    // 0.4 and a creator mute.
    EXPECT_DOUBLE_EQ(store().masterVolume(), 0.25);
    EXPECT_FALSE(store().channelEnabledRaw(AudioChannel::ambience));
    EXPECT_TRUE(store().channelEnabledRaw(AudioChannel::creator));
    EXPECT_EQ(readText(legacyPath()), kLegacyFile);
}

// A conversion that fails leaves the older file for the next start and writes nothing in its place.
TEST_F(AudioStoreFile, FailedConversionKeepsTheOlderFile) {
    struct Case {
        const char* name;
        QByteArray legacy;
        bool unwritable;
    };
    // The first two rows fail while reading the older file, the third only when the good result is
    // to be written. In that last row the older file must survive, being the only copy of the
    // settings.
    const Case cases[] = {
        {"not JSON", "{\"masterVolume\":", false},
        {"a value of the wrong kind", R"({"masterVolume":"loud"})", false},
        {"the current file cannot be written", kLegacyFile, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row, so that a refusal does not carry over to the next.
        auto files = std::make_shared<FailingFiles>();
        if (c.unwritable) {
            files->unwritable << settingsPath();
        }
        ZozizadivoStorage::setFilesForTesting(files);
        writeText(legacyPath(), c.legacy);

        const std::unique_ptr<AudioStore> audio = newStore();
        audio->load();
        EXPECT_EQ(audio->settings(), AudioSettings());
        EXPECT_EQ(readText(legacyPath()), c.legacy);
        EXPECT_FALSE(QFile::exists(settingsPath()));
    }
}

TEST_F(AudioStoreFile, UnavailableSaveFolderKeepsTheDefaults) {
    writeText(legacyPath(), kLegacyFile);
    // A file where the root folder should be: the save folder cannot be had.
    writeText(rootPath(), "not a folder");

    // The first use loads with no folder to read from, and the setter then has nowhere to write;
    // the new volume holds in memory all the same.
    store().setMasterVolume(0.3);
    EXPECT_DOUBLE_EQ(store().masterVolume(), 0.3);
    EXPECT_EQ(readText(legacyPath()), kLegacyFile);
    EXPECT_EQ(readText(rootPath()), "not a folder");
}

}  // namespace
