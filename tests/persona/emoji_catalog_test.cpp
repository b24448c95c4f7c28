/*
 * Checks how the catalog turns emoji_index.json into personas, and how a persona is stored as JSON
 * and found again. A fixture test writes its index into a temporary assets folder, drops the
 * cached catalog and loads it anew. The cache and the assets root are shared by the whole process,
 * so both are put back after the test. load() hands out a reference to the cached list, so a test
 * finishes with one list before it resets the cache for the next. The packaged test at the end has
 * no fixture and reads the index that ships with the program.
 */
#include "persona/emoji_catalog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/packaged_assets.h"
#include "base/kessal_json.h"

namespace emoji_catalog_test {

// Packaged assets served from a temporary folder, with a fresh catalog cache before and after.
class EmojiCatalogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // QFile does not create missing folders, so without this writeIndex could not open its
        // file.
        QDir(m_dir.path()).mkpath("emoji");
        packaged_assets::setRootForTesting(m_dir.path());
        EmojiCatalog::resetForTesting();
    }
    void TearDown() override {
        EmojiCatalog::resetForTesting();
        // An empty root brings the packaged assets back, which the test without a fixture reads.
        packaged_assets::setRootForTesting(QString());
    }
    // The file is flushed and closed when out goes out of scope, so a load after this call sees
    // all the bytes. A failed ASSERT leaves only this helper; the calling test runs on.
    void writeIndex(const QByteArray& bytes) {
        QFile out(m_dir.path() + "/emoji/emoji_index.json");
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    }
    // The catalog of an index, read on a fresh cache.
    const EmojiPersonaList& catalogOf(const QByteArray& bytes) {
        writeIndex(bytes);
        // load() keeps its first result, so without this a second call within one test would give
        // back the earlier personas.
        EmojiCatalog::resetForTesting();
        return EmojiCatalog::load();
    }

private:
    QTemporaryDir m_dir;
};

// Bot and Second bot share an image, so a lookup by file has two candidates and must settle on the
// first. The extra key has no meaning to the catalog and must not count as a fault.
const QByteArray kThree = R"([
    {"name":"Sunny","file":"smiling_face_3d.png","sys_prompt":"Be warm."},
    {"name":"Bot","file":"robot_3d.png","sys_prompt":"Be literal.","extra":[1,2]},
    {"name":"Second bot","file":"robot_3d.png","sys_prompt":"Be literal too."}
])";

TEST_F(EmojiCatalogTest, PersonasFollowTheIndexOrder) {
    const EmojiPersonaList& personas = catalogOf(kThree);
    ASSERT_EQ(personas.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        // An id is the entry's place counted from 1, not something read from the index, so 0 is
        // never a persona's id.
        EXPECT_EQ(personas[k]->id, k + 1);
    }
    EXPECT_EQ(personas[0]->name, "Sunny");
    EXPECT_EQ(personas[0]->file, "smiling_face_3d.png");
    EXPECT_EQ(personas[0]->sysPrompt, "Be warm.");
    EXPECT_EQ(personas[0]->assetPath(), "assets/emoji/smiling_face_3d.png");
    EXPECT_EQ(personas[1]->name, "Bot");
}

TEST_F(EmojiCatalogTest, AbsentOrNullTextsAreEmpty) {
    const EmojiPersonaList& personas = catalogOf(R"([{}, {"name":null,"file":null,"sys_prompt":null}, {"name":"N"}])");
    ASSERT_EQ(personas.size(), 3u);
    // The first entry lacks the keys and the second holds nulls; both give the same empty texts.
    // With an empty file name assetPath() is just its folder prefix.
    for (const EmojiPersonaRef& persona : {personas[0], personas[1]}) {
        EXPECT_EQ(persona->name, "");
        EXPECT_EQ(persona->file, "");
        EXPECT_EQ(persona->sysPrompt, "");
        EXPECT_EQ(persona->assetPath(), "assets/emoji/");
    }
    EXPECT_EQ(personas[2]->name, "N");
    // Entries without texts still take up an id, so the third entry is 3 although it is the first
    // with a name.
    EXPECT_EQ(personas[2]->id, 3);
}

TEST_F(EmojiCatalogTest, AnyFaultInTheIndexEmptiesTheWholeCatalog) {
    const QByteArray valid = R"({"name":"Sunny","file":"smiling_face_3d.png","sys_prompt":"Be warm."})";
    // The first three fail as a whole: no JSON, or an object where an array is wanted. The rest
    // put a faulty entry after a good one, or bytes that are not UTF-8 into a name, and the good
    // entry must not survive alone.
    const QByteArray cases[] = {
        "",
        "not json",
        R"({"name":"Sunny"})",
        "[" + valid + ", 1]",
        "[" + valid + R"(, {"name":5}])",
        "[" + valid + R"(, {"file":["a.png"]}])",
        "[" + valid + R"(, {"sys_prompt":{"text":"x"}}])",
        "[" + valid + R"(, {"name":true}])",
        "[" + valid + ", null]",
        QByteArray("[{\"name\":\"\xff\xfe\"}]"),
    };
    for (const QByteArray& index : cases) {
        SCOPED_TRACE(index.constData());
        EXPECT_TRUE(catalogOf(index).empty());
    }
}

TEST_F(EmojiCatalogTest, AMissingIndexGivesAnEmptyCatalog) {
    // SetUp makes the folder but no index, so this load meets a missing file.
    EXPECT_TRUE(EmojiCatalog::load().empty());
}

TEST_F(EmojiCatalogTest, TheFirstLoadIsKeptForTheRun) {
    const EmojiPersonaList& first = catalogOf(kThree);
    const EmojiPersonaRef sunny = first.front();
    // Written without a reset, so the new index must stay unseen.
    writeIndex(R"([{"name":"Other"}])");
    const EmojiPersonaList& again = EmojiCatalog::load();
    EXPECT_EQ(&again, &first);
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again.front(), sunny);

    // An empty catalog stays empty even when the index becomes readable.
    catalogOf("broken");
    writeIndex(kThree);
    EXPECT_TRUE(EmojiCatalog::load().empty());
}

TEST_F(EmojiCatalogTest, MetaHoldsIdNameAndFileInOrder) {
    const EmojiPersonaList& personas = catalogOf(kThree);
    const KessalJson meta = personas[1]->toMeta();
    // Sorted by key, emoji_file would come first, so comparing the exact text also pins the order
    // of the keys.
    EXPECT_EQ(meta.dump(), R"({"emoji_id":2,"emoji_name":"Bot","emoji_file":"robot_3d.png"})");
    EXPECT_EQ(emoji_persona::fromMeta(meta, personas), personas[1]);
}

TEST_F(EmojiCatalogTest, FromMetaFindsByIdThenByFile) {
    const EmojiPersonaList& personas = catalogOf(kThree);
    struct Case {
        const char* meta;
        int persona;  // index into the catalog, -1 for none
    };
    // A valid id wins over the file: id 1 with the robot image gives Sunny. Ids outside 1 to 3
    // fall back to the file, where robot_3d.png gives Bot, the first of its two owners. The file
    // must match in case, a name alone finds nothing, and an id written as a string does not
    // count.
    const Case cases[] = {
        {R"({"emoji_id":1,"emoji_file":"robot_3d.png"})", 0},
        {R"({"emoji_id":3})", 2},
        {R"({"emoji_id":0,"emoji_file":"smiling_face_3d.png"})", 0},
        {R"({"emoji_id":-4,"emoji_file":"robot_3d.png"})", 1},
        {R"({"emoji_id":4,"emoji_file":"robot_3d.png"})", 1},
        {R"({"emoji_id":99})", -1},
        {R"({"emoji_file":"Robot_3d.png"})", -1},
        {R"({"emoji_name":"Sunny"})", -1},
        {R"({"emoji_id":"1","emoji_name":"Sunny"})", -1},
        {"{}", -1},
        {"[1]", -1},
        {"null", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meta);
        const EmojiPersonaRef found = emoji_persona::fromMeta(kessal_json::parse(c.meta), personas);
        EXPECT_EQ(found, c.persona < 0 ? nullptr : personas[c.persona]);
    }
    EXPECT_EQ(emoji_persona::fromMeta(nullptr, personas), nullptr);
}

TEST_F(EmojiCatalogTest, AStoredIdFollowsItsPositionWhenTheIndexIsReordered) {
    // Only the JSON is kept from the first catalog, since the next catalogOf drops its list.
    const KessalJson stored = catalogOf(kThree)[0]->toMeta();
    const EmojiPersonaList& reordered = catalogOf(R"([
        {"name":"Bot","file":"robot_3d.png"},
        {"name":"Sunny","file":"smiling_face_3d.png"}
    ])");
    const EmojiPersonaRef found = emoji_persona::fromMeta(stored, reordered);
    ASSERT_NE(found, nullptr);
    // The stored id 1 now belongs to Bot and is taken, although the stored name and file still say
    // Sunny.
    EXPECT_EQ(found->name, "Bot");
}

// The packaged index is read whole, and every persona's image is packaged beside it.
TEST(EmojiCatalogPackaged, EveryPersonaHasANamePromptAndImage) {
    // Without the fixture the test has to drop a catalog that an earlier test may have loaded.
    EmojiCatalog::resetForTesting();
    const EmojiPersonaList& personas = EmojiCatalog::load();
    ASSERT_FALSE(personas.empty());
    for (const EmojiPersonaRef& persona : personas) {
        SCOPED_TRACE(persona->name.toStdString());
        EXPECT_FALSE(persona->name.isEmpty());
        EXPECT_FALSE(persona->sysPrompt.isEmpty());
        EXPECT_TRUE(QFileInfo(packaged_assets::path(persona->assetPath())).isFile());
    }
    EmojiCatalog::resetForTesting();
}

}  // namespace emoji_catalog_test
