// The echo codex store: its file, the merge of the engine's codex, recorded captures and the hand-over to the
// engine at a world boot.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "echo/echo_codex_store.h"
#include "engine/kessal_engine.h"
#include "support/failing_files.h"
#include "support/standin_control.h"
#include "support/temp_save_folder.h"

namespace {

using Json = nlohmann::ordered_json;

// Arguments follow the field order act, cue, hue, biome, role. A key has another order, act, hue,
// cue, biome, role, with the act as a word: kAnchor is "anchor:5:anchor:1:bulwark".
EchoTrait trait(std::int64_t act, const std::string& cue, std::int64_t hue, std::int64_t biome,
                const std::string& role) {
    return EchoTrait{act, cue, hue, biome, role};
}

// Three species with different acts. Only kPersona has the emoji act 0, so its cue "e12" is the
// one that can unlock an emoji id, 12.
const EchoTrait kAnchor = trait(2, "anchor", 5, 1, "bulwark");
const EchoTrait kPersona = trait(0, "e12", 3, 1, "rift");
const EchoTrait kSpin = trait(1, "rotate_x", 0, 0, "mend");

// Built with the entry's own toJson, so the files and replies in these tests have the shape the
// store itself writes.
std::string entryJson(const EchoTrait& t, std::int64_t count) {
    return EchoCodexEntry{t, count}.toJson().dump();
}

// The store is a single instance shared by the whole process, so whatever one test leaves in it
// would reach the next unless SetUp clears it.
class EchoCodexStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A file without keys resets everything, the unlocked ids included.
        writeFile("{}");
        // Loading with no file present would not be enough, since that keeps the unlocked ids.
        store().load();
        // Removed again so that a test starts with an empty store and no file on disk.
        QFile::remove(filePath());
    }

    static EchoCodexStore& store() { return EchoCodexStore::instance(); }
    QString filePath() const { return m_folder.path("echo_codex.json"); }
    void writeFile(const QByteArray& text) const { TempSaveFolder::writeText(filePath(), text); }
    Json readFile() const { return Json::parse(TempSaveFolder::readText(filePath()).toStdString()); }
    // Matches the copies set aside under the codex file's name plus ".corrupt-" and a suffix. The
    // codex file itself does not match.
    QStringList asideFiles() const {
        return QDir(m_folder.root()).entryList({"echo_codex.json.corrupt-*"}, QDir::Files);
    }
    // Keys come in the store's own order, so a comparison checks the order of the entries as well
    // as their presence.
    static std::vector<std::string> keys() {
        std::vector<std::string> list;
        for (const EchoCodexEntry& entry : store().entries()) {
            list.push_back(entry.trait.key());
        }
        return list;
    }

    TempSaveFolder m_folder;
};

// The comparison is on text, not on parsed JSON, so the order of the keys and the absence of
// spaces are pinned too. All eight slots are written even when empty.
TEST_F(EchoCodexStoreTest, AFreshStoreWritesTheEmptyCodex) {
    std::string slotList;
    for (int i = 0; i < 8; ++i) {
        slotList +=
            (i ? "," : "") + std::string(R"({"index":)") + std::to_string(i) + R"(,"trait_key":"","called":false})";
    }
    const std::string expected =
        R"({"active_index":-1,"entries":[],"unlocked_emoji_ids":[],"loadout":[)" + slotList + "]}";
    EXPECT_EQ(store().toPersistJSON(), expected);
    store().save();
    EXPECT_EQ(TempSaveFolder::readText(filePath()).toStdString(), expected);
}

// Takes one codex through save and load, with a slot whose species has to be found from its key.
TEST_F(EchoCodexStoreTest, WhatIsSavedLoadsBackTheSame) {
    store().recordAbsorb(kAnchor, 3);
    store().recordAbsorb(kPersona, 1);
    // The reply names the act by number, "2:5:anchor:1:bulwark". The store turns that into the
    // word form, finds kAnchor among its entries and fills in the slot's trait.
    store().mergeFromEngineJSON(R"({"active_index": 2, "loadout": [
        {"index": 0, "trait_key": "2:5:anchor:1:bulwark", "assigned": true, "called": true},
        {"index": 1, "trait_key": "", "trait": null, "assigned": false, "called": false}]})");
    const EchoCodex before = store().codex();
    ASSERT_EQ(before.loadout[0].trait, kAnchor) << "the slot found its species by the normalised key";
    store().save();

    const Json file = readFile();
    // Only the persona's id is listed; capturing kAnchor adds none.
    EXPECT_EQ(file["unlocked_emoji_ids"], Json::parse("[12]"));
    EXPECT_EQ(
        file["loadout"][0].dump(),
        R"({"index":0,"trait_key":"anchor:5:anchor:1:bulwark","called":true,"trait":)" + kAnchor.toJson().dump() + "}")
        << "a slot with a trait writes it last and never writes \"assigned\"";

    // Changes the active index and adds a species in memory only, so the following load has
    // something to undo.
    store().mergeFromEngineJSON(R"({"active_index": 5, "entries": [{"trait": {"act": 3}, "count": 1}]})");
    store().load();
    EXPECT_EQ(store().codex(), before) << "a load discards what was merged but not saved";
}

// Numbers are rounded: 3.6 gives active index 4 and 7.4 gives id 7. From the id list 0, -2 and
// null drop out, and 12 joins through the persona entry "e12", which leaves 5, 7 and 12.
TEST_F(EchoCodexStoreTest, LoadingReadsIdsAboveZeroAndThePersonasOfTheEntries) {
    writeFile(R"({"active_index": 3.6, "entries": [)" + QByteArray::fromStdString(entryJson(kPersona, 2)) +
              R"(], "unlocked_emoji_ids": [0, -2, 5, null, 7.4]})");
    store().load();
    EXPECT_EQ(store().activeIndex(), 4);
    EXPECT_EQ(store().unlockedEmojiIds(), (std::set<std::int64_t>{5, 7, 12}));
    EXPECT_TRUE(store().isEmojiCaptured(12));
    EXPECT_FALSE(store().isEmojiCaptured(0));
    store().save();
    // Checked after the save because a damaged file is set aside at that point, not during the
    // load.
    EXPECT_TRUE(asideFiles().isEmpty()) << "nulls and ids of 0 or less are not damage";
}

// Loading keeps duplicates as they are. The merge then finds the later of the two, so the counts
// become 1 and 5 and the total 6.
TEST_F(EchoCodexStoreTest, TheSameSpeciesTwiceLoadsBothAndTheMergeUpdatesTheLaterOne) {
    writeFile("{\"entries\":[" + QByteArray::fromStdString(entryJson(kAnchor, 1)) + "," +
              QByteArray::fromStdString(entryJson(kAnchor, 2)) + "]}");
    store().load();
    ASSERT_EQ(store().entries().size(), 2u);
    store().mergeFromEngineJSON("{\"entries\":[" + entryJson(kAnchor, 5) + "]}");
    ASSERT_EQ(store().entries().size(), 2u);
    EXPECT_EQ(store().entries()[0].count, 1);
    EXPECT_EQ(store().entries()[1].count, 5);
    EXPECT_EQ(store().totalCaptured(), 6);
}

TEST_F(EchoCodexStoreTest, AMissingFileResetsTheCodexButKeepsTheUnlockedIds) {
    store().recordAbsorb(kPersona, 1);
    store().mergeFromEngineJSON(R"({"active_index": 1})");
    // SetUp removed the file and nothing has been saved since, so this load finds none.
    store().load();
    EXPECT_TRUE(store().entries().empty());
    EXPECT_EQ(store().activeIndex(), -1);
    EXPECT_EQ(store().loadout(), emptyEchoLoadout());
    EXPECT_TRUE(store().isEmojiCaptured(12));
}

// One text is cut off in the middle and the other is valid JSON but an array; both count as not
// being a codex.
TEST_F(EchoCodexStoreTest, AFileThatIsNotACodexIsKeptAsideBeforeTheNextSave) {
    for (const QByteArray& text : {QByteArray("{\"entries\": [tru"), QByteArray("[1, 2]")}) {
        SCOPED_TRACE(text.toStdString());
        // Clears the copy left by the previous text, so the single copy expected below belongs to
        // this pass.
        for (const QString& aside : asideFiles()) {
            QFile::remove(m_folder.path(aside));
        }
        writeFile(text);
        store().load();
        EXPECT_TRUE(store().entries().empty());
        // Gives the save a content that differs from the bad file, so the one entry read back
        // shows that the file was really replaced.
        store().recordAbsorb(kSpin, 1);
        store().save();
        const QStringList aside = asideFiles();
        // An assertion that ends the test, because the next line indexes the list.
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(TempSaveFolder::readText(m_folder.path(aside[0])), text);
        EXPECT_EQ(readFile()["entries"].size(), 1u);
    }
}

// A damaged element part-way through the file no longer ends the load there: every readable element loads, and
// the file is kept aside before the save that would drop the unreadable ones.
TEST_F(EchoCodexStoreTest, ADamagedElementLoadsEverythingElseAndTheFileIsKeptAside) {
    // The damage is a hue given as text, the id "9", a `called` that is text and a slot index that
    // is text. Good elements stand after the bad ones in each list, which shows that reading goes
    // on past them.
    const QByteArray text = R"({"active_index": 1, "entries": [)" + QByteArray::fromStdString(entryJson(kAnchor, 2)) +
                            R"(, {"trait": {"hue": "5"}, "count": 1}, 7, )" +
                            QByteArray::fromStdString(entryJson(kPersona, 4)) + R"(], "unlocked_emoji_ids": [3, "9", 5],
        "loadout": [{"index": 0, "trait_key": "x", "called": "no"}, {"index": "1"},
                    {"index": 2, "trait_key": "anchor:5:anchor:1:bulwark", "called": true}]})";
    writeFile(text);
    store().load();
    EXPECT_EQ(keys(), (std::vector<std::string>{kAnchor.key(), kPersona.key()}));
    EXPECT_EQ(store().unlockedEmojiIds(), (std::set<std::int64_t>{3, 5, 12}))
        << "the ids after the bad one and the persona ids of the entries are still read";
    EXPECT_EQ(store().activeIndex(), 1);
    // Slot 0 keeps its readable key although `called` has the wrong kind, whereas the slot with
    // the unreadable index leaves position 1 empty.
    EXPECT_EQ(store().loadout()[0].traitKey, "x");
    EXPECT_EQ(store().loadout()[1], EchoLoadoutSlot::emptyAt(1));
    EXPECT_EQ(store().loadout()[2].traitKey, kAnchor.key());
    EXPECT_TRUE(store().loadout()[2].called);

    store().save();
    const QStringList aside = asideFiles();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(TempSaveFolder::readText(m_folder.path(aside[0])), text) << "the original file is kept whole";
    EXPECT_EQ(readFile()["entries"].size(), 2u);

    // The save has replaced the damaged file, so this load reads a clean one and must also clear
    // the mark that made the last save set a copy aside.
    store().load();
    store().save();
    EXPECT_EQ(asideFiles().size(), 1) << "a clean file is not kept aside again";
}

// Here whole elements are of another type (null, a number, text, an array), and no object has a
// field of the wrong kind. Such elements are dropped without marking the file as damaged.
TEST_F(EchoCodexStoreTest, ElementsThatAreNotObjectsAreSkippedAndTheFileIsNotKeptAside) {
    writeFile(R"({"active_index": 0, "entries": [null, )" + QByteArray::fromStdString(entryJson(kAnchor, 2)) +
              R"(, 7, "x", []], "loadout": [null, 3, {"index": 2, "trait_key": "anchor:5:anchor:1:bulwark"}]})");
    store().load();
    EXPECT_EQ(keys(), (std::vector<std::string>{kAnchor.key()}));
    // The first two positions hold null and 3 and stay empty, while the slot with index 2 is still
    // read into place.
    EXPECT_EQ(store().loadout()[0], EchoLoadoutSlot::emptyAt(0));
    EXPECT_EQ(store().loadout()[1], EchoLoadoutSlot::emptyAt(1));
    EXPECT_EQ(store().loadout()[2].traitKey, kAnchor.key());

    store().save();
    EXPECT_TRUE(asideFiles().isEmpty());
}

// kAnchor has 4 and the reply says 2, so 4 stays. kSpin is new with 1 and then appears again with
// 3, which must raise the entry just added and not make a second one.
TEST_F(EchoCodexStoreTest, TheMergeRaisesCountsAddsSpeciesAndSortsByCodexNumber) {
    store().recordAbsorb(kAnchor, 4);
    store().mergeFromEngineJSON("{\"entries\":[" + entryJson(kAnchor, 2) + "," + entryJson(kSpin, 1) + "," +
                                entryJson(kPersona, 1) + "," + entryJson(kSpin, 3) + "]}");
    std::vector<std::int64_t> numbers;
    for (const EchoCodexEntry& entry : store().entries()) {
        numbers.push_back(entry.trait.dexNumber());
    }
    // Compares the numbers with each other and not with fixed values, so the test holds whatever
    // numbers the species have.
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
    ASSERT_EQ(store().entries().size(), 3u) << "a later element of a new species merges into it";
    for (const EchoCodexEntry& entry : store().entries()) {
        const std::int64_t expected = entry.trait == kAnchor ? 4 : entry.trait == kSpin ? 3 : 1;
        EXPECT_EQ(entry.count, expected) << entry.trait.key() << ": counts never go down";
    }
    EXPECT_FALSE(store().isEmojiCaptured(12)) << "the merge unlocks no persona";
}

// Covers the three ways a slot gets its trait: from the codex by key, not at all when the key is
// unknown there, and from the trait the reply itself carries.
TEST_F(EchoCodexStoreTest, TheMergeTakesTheRepliesSlotsAndActiveIndex) {
    store().recordAbsorb(kAnchor, 1);
    // None of these slots gives "assigned"; slots 3 and 4 still end up assigned, through their
    // keys. The trait {"act": 3} is filled out with hue 0, biome 0, an empty cue and the role
    // "mend".
    store().mergeFromEngineJSON(R"({"active_index": 2, "loadout": [{"index": 0}, {"index": 1}, {"index": 2},
        {"index": 3, "trait_key": "anchor:5:anchor:1:bulwark", "called": true}, {"index": 4, "trait_key": "pulse:0::0:mend"},
        {"index": 5, "trait_key": "anchor:5:anchor:1:bulwark", "trait": {"act": 3}}]})");
    const EchoLoadout first = store().loadout();
    EXPECT_EQ(first[3], (EchoLoadoutSlot{3, kAnchor.key(), kAnchor, true, true})) << "the species of the codex";
    EXPECT_EQ(first[4], (EchoLoadoutSlot{4, "pulse:0::0:mend", std::nullopt, true, false}))
        << "a species outside the codex stays without a trait but is assigned";
    EXPECT_EQ(first[5].trait, trait(3, "", 0, 0, "mend")) << "a slot's own trait is kept";

    // Only position 0 has a usable slot. The 3 at position 1 is skipped and the reply ends there,
    // so the loop below expects positions 1 and up to be as they were.
    store().mergeFromEngineJSON(R"({"active_index": null, "loadout": [{"index": 0, "called": true}, 3]})");
    EXPECT_EQ(store().activeIndex(), 2) << "a null active index keeps the current one";
    EXPECT_TRUE(store().loadout()[0].called);
    for (std::size_t i = 1; i < kEchoPartySlots; ++i) {
        EXPECT_EQ(store().loadout()[i], first[i]) << "position " << i;
    }
    store().mergeFromEngineJSON(R"({"entries": []})");
    EXPECT_EQ(store().loadout()[0].called, true) << "a reply without a loadout leaves every slot";
}

TEST_F(EchoCodexStoreTest, AMalformedReplyStopsTheMergeWhereItFails) {
    store().recordAbsorb(kAnchor, 1);
    const EchoCodex before = store().codex();
    // Each of these fails before anything is taken over: two do not parse, one is not an object,
    // and two have a first field of the wrong kind.
    for (const char* text : {"", "[]", "{not json", R"({"active_index": "2"})", R"({"entries": {}})"}) {
        store().mergeFromEngineJSON(text);
        EXPECT_EQ(store().codex(), before) << text;
    }
    // The merge goes through active index, entries and loadout in that order. It takes 6 and
    // kSpin, stops at the count that is text, and so never reaches the slot that would set
    // `called`.
    store().mergeFromEngineJSON(R"({"active_index": 6, "entries": [)" + entryJson(kSpin, 2) +
                                R"(, {"count": "many"}], "loadout": [{"index": 0, "called": true}]})");
    EXPECT_EQ(store().activeIndex(), 6);
    EXPECT_EQ(store().entries().size(), 2u) << "what was merged before the failure stays";
    EXPECT_FALSE(store().loadout()[0].called) << "nothing after it is merged";
}

// A capture replaces the count, unlike a merge, which can only raise it: kPersona goes from 5 to
// 2, and with one kAnchor the total is 3.
TEST_F(EchoCodexStoreTest, ACaptureSetsTheEnginesCountAndUnlocksThePersona) {
    QSignalSpy changed(&store(), &EchoCodexStore::changed);
    store().recordAbsorb(kPersona, 5);
    store().recordAbsorb(kAnchor, 1);
    store().recordAbsorb(kPersona, 2);
    ASSERT_EQ(store().entries().size(), 2u);
    EXPECT_LT(store().entries()[0].trait.dexNumber(), store().entries()[1].trait.dexNumber());
    EXPECT_EQ(store().totalCaptured(), 3) << "the engine's total replaces the stored count, also when lower";
    EXPECT_TRUE(store().isEmojiCaptured(12));
    // One signal for each of the three captures, the one that lowered a count included.
    EXPECT_EQ(changed.count(), 3);
    store().mergeFromEngineJSON("{}");
    EXPECT_EQ(changed.count(), 3) << "a merge that changes nothing is not announced";
}

TEST_F(EchoCodexStoreTest, AFailedSaveKeepsTheFileAndTheStore) {
    writeFile("{\"entries\":[" + QByteArray::fromStdString(entryJson(kSpin, 1)) + "]}");
    store().load();
    auto files = std::make_shared<FailingFiles>();
    // Fails only the operation named "write"; others go through, so the old file can still be read
    // afterwards.
    files->fails = [](const QString& operation, const QString&) { return operation == "write"; };
    m_folder.useFiles(files);
    store().recordAbsorb(kAnchor, 1);
    store().save();
    // The file keeps its single kSpin entry while the store holds kAnchor as well, so a failed
    // save loses nothing from memory.
    EXPECT_EQ(readFile()["entries"].size(), 1u);
    EXPECT_EQ(store().entries().size(), 2u);
}

// The world boot: the file's codex goes to the stand-in engine, whose codex then merges back unchanged.
TEST_F(EchoCodexStoreTest, AWorldBootHandsTheFilesCodexToTheEngine) {
    // Done before the engine is created, so that it does not start with state from an earlier
    // test.
    standin::reset();
    auto engine = KessalEngine::create();
    ASSERT_EQ(engine->init(64, 48, 1.0), 0);
    ASSERT_EQ(engine->loadMultiverse(), 0);
    writeFile(R"({"active_index": 0, "entries": [)" + QByteArray::fromStdString(entryJson(kAnchor, 3)) + "," +
              QByteArray::fromStdString(entryJson(kPersona, 1)) +
              R"(], "loadout": [{"index": 0, "trait_key": "2:5:anchor:1:bulwark", "called": false}]})");
    // Reads the file into the store and passes the result on, so no load() is needed first. The
    // slot's key is in the number form in the file and must reach the engine in the word form.
    store().loadIntoEngine(*engine);

    const Json codex = Json::parse(engine->echoCodexJSON());
    ASSERT_EQ(codex["entries"].size(), 2u);
    EXPECT_EQ(codex["active_index"], 0);
    EXPECT_EQ(codex["loadout"][0]["trait_key"], kAnchor.key());
    EXPECT_EQ(EchoPoll::fromJson(engine->echoPoll()).loadout[0].traitKey, kAnchor.key());

    // Taken before merging the engine's codex back, to show that the round trip changes no entry.
    const EchoCodex loaded = store().codex();
    store().mergeFromEngineJSON(engine->echoCodexJSON());
    EXPECT_EQ(store().entries(), loaded.entries);
    EXPECT_EQ(store().loadout()[0].trait, kAnchor);
    // A change made on the engine's side only; the next merge has to bring it into slot 1 and find
    // kPersona's trait by its key.
    ASSERT_TRUE(engine->echoAssignLoadoutTrait(1, kPersona.key()));
    store().mergeFromEngineJSON(engine->echoCodexJSON());
    EXPECT_EQ(store().loadout()[1].trait, kPersona);
    engine->destroy();
}

}  // namespace
