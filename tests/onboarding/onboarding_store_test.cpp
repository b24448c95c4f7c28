/*
 * Tests how the onboarding flags travel between memory and onboarding_config.json, and how a
 * catalog is judged to hold a ready model. Loading is tolerant: it stops at the first member of a
 * wrong kind and remembers that the file was not fully read, so that the next write first sets the
 * file aside. Setters write at once, and only a successful write raises the revision and emits
 * changed. Each test points the storage at a temporary folder, which must exist before the store
 * reads or writes.
 */
#include "onboarding/onboarding_store.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/kessal_reply.h"
#include "support/disk_faults.h"
#include "support/failing_files.h"
#include "support/temp_save_folder.h"

namespace {

// Members are read in a fixed order, disclaimer first, and reading stops at the first wrong kind.
// A disclaimer given as text therefore also hides a valid hatch flag, while a bad hatch flag
// leaves the disclaimer true. Null counts as missing and gives false.
TEST(OnboardingStore, LoadTakesTheFlagsUpToTheFirstMemberOfAnotherKind) {
    struct Case {
        const char* name;
        const char* content;  // null: no file
        bool accepted;
        bool seen;
        quint64 revision;
    };
    const Case cases[] = {
        {"no file", nullptr, false, false, 0},
        {"both set", R"({"ai_risk_disclaimer_accepted":true,"hatch_intro_seen":true})", true, true, 1},
        {"missing and null", R"({"hatch_intro_seen":null})", false, false, 1},
        {"disclaimer as text", R"({"ai_risk_disclaimer_accepted":"true","hatch_intro_seen":true})", false, false, 1},
        {"hatch as a number", R"({"ai_risk_disclaimer_accepted":true,"hatch_intro_seen":1})", true, false, 1},
        {"not JSON", "{", false, false, 1},
        {"not an object", "[true,true]", false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempSaveFolder folder;
        if (c.content != nullptr) {
            TempSaveFolder::writeText(folder.path("onboarding_config.json"), c.content);
        }
        OnboardingStore store;
        QSignalSpy changed(&store, &OnboardingStore::changed);
        store.load();
        EXPECT_EQ(store.aiRiskDisclaimerAccepted(), c.accepted);
        EXPECT_EQ(store.hatchIntroSeen(), c.seen);
        EXPECT_EQ(store.revision(), c.revision);
        // Loading a file raises the revision once, even when its content is unreadable; with no
        // file there is neither a revision nor a signal.
        EXPECT_EQ(static_cast<quint64>(changed.size()), c.revision);
    }
}

// The second argument holds the values to keep on failure. With 3 as the disclaimer nothing is
// taken and both stay true; with a valid false followed by "no", the first becomes false and the
// second stays true.
TEST(OnboardingStore, MembersAfterAFailedOneKeepTheirValue) {
    const OnboardingFlags kept{true, true};
    EXPECT_EQ(OnboardingFlags::fromJson({{"ai_risk_disclaimer_accepted", 3}, {"hatch_intro_seen", false}}, kept), kept);
    EXPECT_EQ(OnboardingFlags::fromJson({{"ai_risk_disclaimer_accepted", false}, {"hatch_intro_seen", "no"}}, kept),
              (OnboardingFlags{false, true}));
    // A missing member is no failure: it resets its flag to false instead of keeping the old
    // value.
    EXPECT_EQ(OnboardingFlags::fromJson(nlohmann::ordered_json::object(), kept), (OnboardingFlags{false, false}));
}

TEST(OnboardingStore, SettersWriteBothFlagsInOrderAndTheNextRunReadsThem) {
    TempSaveFolder folder;
    OnboardingStore store;
    QSignalSpy changed(&store, &OnboardingStore::changed);
    // Sets the second flag first, to show that the order in the file does not depend on the order
    // of the calls and that the untouched flag is written as well.
    store.setHatchIntroSeen(true);
    EXPECT_EQ(TempSaveFolder::readText(folder.path("onboarding_config.json")),
              R"({"ai_risk_disclaimer_accepted":false,"hatch_intro_seen":true})");
    store.setAiRiskDisclaimerAccepted();
    EXPECT_EQ(TempSaveFolder::readText(folder.path("onboarding_config.json")),
              R"({"ai_risk_disclaimer_accepted":true,"hatch_intro_seen":true})");
    EXPECT_EQ(store.revision(), 2u);
    EXPECT_EQ(changed.size(), 2);

    // A separate store has nothing in memory, so what it reports can only come from the file.
    OnboardingStore nextRun;
    nextRun.load();
    EXPECT_EQ(nextRun.flags(), (OnboardingFlags{true, true}));
}

// The flag changes before the write is tried, and revision and signal follow only after it
// succeeds. The caller thus gets the exception, the choice still holds for this run, and listeners
// hear nothing.
TEST(OnboardingStore, FailedWriteReachesTheCallerWithTheFlagSetAndNoRevision) {
    TempSaveFolder folder;
    auto files = std::make_shared<FailingFiles>();
    files->fails = [](const QString& operation, const QString& path) {
        return operation == "write" && path.endsWith("/onboarding_config.json");
    };
    folder.useFiles(files);
    OnboardingStore store;
    QSignalSpy changed(&store, &OnboardingStore::changed);
    EXPECT_THROW(store.setAiRiskDisclaimerAccepted(), StorageError);
    EXPECT_TRUE(store.aiRiskDisclaimerAccepted());
    EXPECT_THROW(store.setHatchIntroSeen(true), StorageError);
    EXPECT_TRUE(store.hatchIntroSeen());
    EXPECT_EQ(store.revision(), 0u);
    EXPECT_EQ(changed.size(), 0);
}

TEST(OnboardingStore, DamagedFileIsKeptAsideBeforeTheFlagsReplaceIt) {
    TempSaveFolder folder;
    TempSaveFolder::writeText(folder.path("onboarding_config.json"), "garbage");
    OnboardingStore store;
    store.load();
    store.setHatchIntroSeen(true);
    // The name ends in a varying suffix, so the copy is found by pattern. Exactly one must exist,
    // with the old bytes unchanged.
    const QStringList aside = QDir(folder.root()).entryList({"onboarding_config.json.corrupt-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(TempSaveFolder::readText(folder.root() + "/" + aside.first()), "garbage");
}

TEST(OnboardingStore, AFileReadOnlyInPartIsKeptAsideBeforeTheNextWrite) {
    struct Case {
        const char* name;
        QByteArray content;
        OnboardingFlags flags;
        bool keptAside;
    };
    const Case cases[] = {
        {"whole file", R"({"ai_risk_disclaimer_accepted":true,"hatch_intro_seen":true})", {true, true}, false},
        {"null for a missing flag",
         R"({"ai_risk_disclaimer_accepted":true,"hatch_intro_seen":null})",
         {true, false},
         false},
        {"hatch as a number", R"({"ai_risk_disclaimer_accepted":true,"hatch_intro_seen":1})", {true, false}, true},
        {"disclaimer as text",
         R"({"ai_risk_disclaimer_accepted":"yes","hatch_intro_seen":true})",
         {false, false},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempSaveFolder folder;
        TempSaveFolder::writeText(folder.path("onboarding_config.json"), c.content);
        OnboardingStore store;
        store.load();
        EXPECT_EQ(store.flags(), c.flags);
        // Saves without changing a flag: the copy depends on how the file was read, not on whether
        // the flags differ. A null was read in full, so that file is simply replaced.
        store.save();
        EXPECT_EQ(folder.keptAside("onboarding_config.json"),
                  c.keptAside ? QByteArrayList{c.content} : QByteArrayList{});
    }
}

// The first row whose repo id matches exactly decides alone, even if a later duplicate is
// converted. Either flag is enough, but it must be a JSON true; rows that are not objects, such as
// the 3, are passed over.
TEST(OnboardingStore, LiteBrainIsReadyOnlyWhenItsFirstEntryHasAStandaloneOrConvertedModel) {
    using Json = nlohmann::ordered_json;
    const std::string repo = OnboardingStore::kLiteBrainRepoId;
    struct Case {
        const char* name;
        Json rows;
        bool ready;
    };
    const Case cases[] = {
        {"empty catalog", Json::array(), false},
        {"standalone only", Json::array({{{"repo_id", repo}, {"standalone_entity", true}, {"entity_exists", false}}}),
         true},
        {"converted only", Json::array({{{"repo_id", repo}, {"entity_exists", true}}}), true},
        {"neither", Json::array({{{"repo_id", repo}, {"standalone_entity", false}, {"entity_exists", false}}}), false},
        {"true as text", Json::array({{{"repo_id", repo}, {"standalone_entity", "true"}}}), false},
        {"true as a number", Json::array({{{"repo_id", repo}, {"entity_exists", 1}}}), false},
        {"other letter case",
         Json::array({{{"repo_id", "huggingfacetb/smollm2-135m-instruct"}, {"standalone_entity", true}}}), false},
        {"first entry decides", Json::array({{{"repo_id", repo}}, {{"repo_id", repo}, {"entity_exists", true}}}),
         false},
        {"other models and odd rows first",
         Json::array({3,
                      {{"repo_id", "Qwen/Qwen2.5-0.5B"}, {"entity_exists", true}},
                      {{"repo_id", repo}, {"entity_exists", true}}}),
         true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OnboardingStore::isLiteBrainReady(KessalRows(c.rows)), c.ready) << c.name;
    }
}

TEST(OnboardingStore, AWriteThatReallyFailsThrowsAndKeepsTheOldFile) {
    TempSaveFolder folder;
    const QString path = folder.path("onboarding_config.json");
    // Much longer than the 8 bytes allowed below, and different from what the setter would write,
    // so a partial or finished write would show in the last check.
    const QByteArray old = R"({"ai_risk_disclaimer_accepted":false,"hatch_intro_seen":true})";
    TempSaveFolder::writeText(path, old);
    OnboardingStore store;
    store.load();
    // Below the file's size and QFile's buffer: a buffered write would fail only in the commit, unseen.
    const int result = disk_faults::inChildWithFileSizeLimit(8, [&store] {
        try {
            store.setAiRiskDisclaimerAccepted();
        } catch (const StorageError& error) {
            // Besides the exception, the message must carry the system's reason and the flag must
            // still be set in memory.
            return error.message().contains("File too large") && store.aiRiskDisclaimerAccepted() ? 0 : 2;
        }
        return 1;
    });
    EXPECT_EQ(result, 0) << "1: reported success, 2: no reason or the flag was lost";
    EXPECT_EQ(TempSaveFolder::readText(path), old);
}

}  // namespace
