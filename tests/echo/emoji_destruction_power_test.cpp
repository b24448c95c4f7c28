// The emoji destruction power catalog, from the packaged list and from broken copies of it.

#include <string>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/packaged_assets.h"
#include "base/kessal_error.h"
#include "base/kessal_json.h"
#include "echo/emoji_destruction_power.h"

namespace {

using Json = nlohmann::ordered_json;

// The catalog's cache and the assets root are shared by the whole process, so both are put back
// around each test. TearDown moves the root away while the folder still exists, because m_assets
// deletes it only when the fixture is destroyed.
class EmojiPowerCatalogTest : public ::testing::Test {
protected:
    void SetUp() override { EmojiDestructionPowerCatalog::resetForTesting(); }
    void TearDown() override {
        packaged_assets::setRootForTesting(QString());
        EmojiDestructionPowerCatalog::resetForTesting();
    }
    // Serves the assets from a folder whose power list holds the text.
    void usePowerList(const QByteArray& text) {
        ASSERT_TRUE(QDir().mkpath(m_assets.path() + "/emoji"));
        QFile out(m_assets.path() + "/emoji/emoji_destruction_powers.json");
        // Truncating lets one test call this several times: a shorter text must not keep the tail
        // of a longer one.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text);
        out.close();
        packaged_assets::setRootForTesting(m_assets.path());
    }

    QTemporaryDir m_assets;
};

TEST_F(EmojiPowerCatalogTest, ThePackagedListLoadsWithAnImageForEveryPower) {
    // No folder is set up here, so this reads the list and the images that ship with the program.
    const std::vector<EmojiDestructionPower>& powers = EmojiDestructionPowerCatalog::load();
    ASSERT_FALSE(powers.empty());
    for (const EmojiDestructionPower& power : powers) {
        SCOPED_TRACE(power.name);
        EXPECT_GT(power.id, 0);
        EXPECT_FALSE(power.name.empty());
        EXPECT_FALSE(power.powerTitle.empty());
        // Appended piece by piece: GCC 12 warns falsely about "e" + std::to_string(…) at -O3.
        std::string cue = "e";
        cue += std::to_string(power.id);
        EXPECT_EQ(power.cue, cue) << "the cue an echo of this persona carries";
        EXPECT_TRUE(packaged_assets::read(power.assetPath())) << power.assetPath().toStdString();
        EXPECT_EQ(EmojiDestructionPowerCatalog::byId(power.id), power);
    }
    // Ids start above 0, so 0 finds nothing.
    EXPECT_FALSE(EmojiDestructionPowerCatalog::byId(0));
}

TEST_F(EmojiPowerCatalogTest, MissingFieldsTakeTheirDefaultsAndNumbersRound) {
    struct Case {
        const char* json;
        EmojiDestructionPower expected;
    };
    // A default-constructed power with just the id set; its other fields hold the defaults that
    // missing or null JSON fields must also give.
    EmojiDestructionPower onlyId;
    onlyId.id = 3;
    EmojiDestructionPower zeroGenes = onlyId;
    // An empty genes object is not the same as a missing one: each absent gene becomes 0,
    // including the first, which is 1 when genes is missing or null.
    zeroGenes.genes = PowerGenes{0, 0, 0, 0, 0, 0};
    EmojiDestructionPower rounded = onlyId;
    rounded.magnitude = 7;
    rounded.radius = 12.0;
    rounded.bearing = -45.5;
    // Halves round away from zero: 2.5 becomes 3, 6.5 becomes 7 and -2.5 becomes -3. Rounding to
    // even would give 2, 6 and -2. The bearing keeps its fraction, as -45.5 shows.
    rounded.genes = PowerGenes{3, -3, 0, 0, 0, 1};
    EmojiDestructionPower negative = onlyId;
    negative.magnitude = -3;
    const std::vector<Case> cases = {
        {R"({"id":3})", onlyId},
        {R"({"id":3,"name":null,"genes":null,"instruct":null,"magnitude":null})", onlyId},
        {R"({"id":3,"genes":{}})", zeroGenes},
        {R"({"id":2.5,"magnitude":6.5,"radius":12,"bearing":-45.5,"genes":{"radial":2.5,"vertical":-2.5,"phase":1}})",
         rounded},
        {R"({"id":3,"magnitude":-2.5})", negative},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(EmojiDestructionPower::fromJson(Json::parse(c.json)), c.expected);
    }
    // The cases above compare defaults with defaults, so a changed default would go unnoticed
    // there; these lines pin the actual values.
    EXPECT_EQ(onlyId.instruct, "composite");
    EXPECT_EQ(onlyId.genes, (PowerGenes{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(onlyId.magnitude, 8);
    EXPECT_EQ(onlyId.radius, 8.0);
    EXPECT_EQ(onlyId.assetPath(), "assets/emoji/");
}

TEST_F(EmojiPowerCatalogTest, ElementsThatAreNotObjectsAreSkippedAndTheLastOfOneIdWins) {
    usePowerList(R"([{"id": 9, "name": "First"}, 4, "text", null, [1], {"id": 2, "name": "Two"},
                     {"id": 9, "name": "Second"}])");
    const std::vector<EmojiDestructionPower>& powers = EmojiDestructionPowerCatalog::load();
    // Of seven elements, the three objects are kept. Both entries with id 9 stay in the list in
    // file order, while byId gives the later one.
    ASSERT_EQ(powers.size(), 3u);
    EXPECT_EQ(powers[0].name, "First");
    EXPECT_EQ(powers[2].name, "Second");
    EXPECT_EQ(EmojiDestructionPowerCatalog::byId(9)->name, "Second");
    EXPECT_EQ(EmojiDestructionPowerCatalog::byId(2)->name, "Two");
    // The bare 4 in the list is skipped, not taken as an id.
    EXPECT_FALSE(EmojiDestructionPowerCatalog::byId(4));
}

TEST_F(EmojiPowerCatalogTest, ABrokenListEmptiesTheCatalogForTheRun) {
    // One bad element discards the whole list: in the first text the valid power 1 is lost because
    // power 2 has a number as its name. The others have a wrong type for the id, the genes, a
    // single gene or the radius, an object where the array belongs, a text cut short, and an empty
    // file.
    for (const QByteArray& text :
         {QByteArray(R"([{"id": 1, "name": "Fine"}, {"id": 2, "name": 5}])"), QByteArray(R"([{"id": "1"}])"),
          QByteArray(R"([{"id": 1, "genes": [1, 0]}])"), QByteArray(R"([{"id": 1, "genes": {"spin": "2"}}])"),
          QByteArray(R"([{"id": 1, "radius": "wide"}])"), QByteArray(R"({"id": 1})"), QByteArray("[{\"id\": 1,"),
          QByteArray()}) {
        SCOPED_TRACE(text.toStdString());
        // The empty result of the previous pass is kept as well, so without this reset the later
        // texts would never be read and the test would pass without checking them.
        EmojiDestructionPowerCatalog::resetForTesting();
        usePowerList(text);
        EXPECT_TRUE(EmojiDestructionPowerCatalog::load().empty());
        EXPECT_FALSE(EmojiDestructionPowerCatalog::byId(1));
    }
}

TEST_F(EmojiPowerCatalogTest, AMissingListIsEmptyAndTheListIsReadOncePerRun) {
    // Points at a folder that doesn't exist, so the first load finds no list and caches an empty
    // one.
    packaged_assets::setRootForTesting(m_assets.path() + "/nowhere");
    EXPECT_TRUE(EmojiDestructionPowerCatalog::load().empty());
    usePowerList(R"([{"id": 1, "name": "Late"}])");
    EXPECT_TRUE(EmojiDestructionPowerCatalog::load().empty()) << "the empty result is kept for the run";

    EmojiDestructionPowerCatalog::resetForTesting();
    EXPECT_EQ(EmojiDestructionPowerCatalog::load().size(), 1u);
    // The file is now an empty list, yet the power is still found: byId answers from the list
    // loaded above and does not read the file again.
    usePowerList("[]");
    EXPECT_EQ(EmojiDestructionPowerCatalog::byId(1)->name, "Late");
}

}  // namespace
