// The persona picker's search and quick picks over a small catalog.

#include "persona/emoji_persona_filter.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace emoji_persona_filter_test {

namespace filter = emoji_persona_filter;

EmojiPersonaList catalogOf(const std::vector<QString>& names) {
    EmojiPersonaList personas;
    int id = 0;
    for (const QString& name : names) {
        ++id;
        personas.push_back(std::make_shared<const EmojiPersona>(
            EmojiPersona{id, name, QString("p%1.png").arg(id), QString("Be %1.").arg(name)}));
    }
    return personas;
}

std::vector<int> idsOf(const EmojiPersonaList& personas) {
    std::vector<int> ids;
    for (const EmojiPersonaRef& persona : personas) {
        ids.push_back(persona->id);
    }
    return ids;
}

const EmojiPersonaList kCatalog = catalogOf({
    "Grinning face",           // 1
    "Red heart",               // 2
    "Face with tears of joy",  // 3
    "ALIEN",                   // 4
    "Ghost",                   // 5
    "Ghost",                   // 6: shares its name with 5
    "Fire",                    // 7
    "Ärger",                   // 8
    "",                        // 9
});

TEST(EmojiPersonaFilterTest, SearchFindsAnyPartOfTheNameRegardlessOfCaseInCatalogOrder) {
    struct Case {
        QString text;
        std::vector<int> ids;
    };
    const std::vector<int> all = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const Case cases[] = {
        {"", all},
        {"   ", all},  // only blanks: the whole catalog
        {"\t\n", all},
        {"FACE", {1, 3}},      // capitals find both faces, in catalog order
        {"  face  ", {1, 3}},  // trimmed at both ends
        {"alien", {4}},        // a capital name found by small letters
        {"i", {1, 3, 4, 7}},   // any part of the name
        {"gho", {5, 6}},
        {"tears of", {3}},  // inner blanks are kept
        {"tears  of", {}},
        {"äRGER", {8}},  // beyond ASCII
        {"heart face", {}},
        {"x", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(idsOf(filter::filtered(kCatalog, c.text)), c.ids) << c.text.toStdString();
    }
}

TEST(EmojiPersonaFilterTest, ResultsAreTheCatalogsOwnObjects) {
    const EmojiPersonaList found = filter::filtered(kCatalog, "ghost");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].get(), kCatalog[4].get());
    EXPECT_EQ(found[1].get(), kCatalog[5].get());
    EXPECT_TRUE(filter::filtered({}, "face").empty());
    EXPECT_TRUE(filter::filtered({}, "").empty());
}

TEST(EmojiPersonaFilterTest, TheQuickPickRowShowsOnlyForAnEmptyField) {
    struct Case {
        QString text;
        bool shows;
    };
    for (const Case& c : {Case{"", true}, Case{" ", false}, Case{"\t", false}, Case{"fire", false}}) {
        EXPECT_EQ(filter::showsQuickPick(c.text), c.shows) << '"' << c.text.toStdString() << '"';
    }
}

TEST(EmojiPersonaFilterTest, FindByNameWantsTheWholeNameRegardlessOfCaseAndTakesTheFirst) {
    struct Case {
        QString name;
        int id;  // 0: none
    };
    const Case cases[] = {
        {"Alien", 4},    {"alien", 4},          {"GRINNING FACE", 1}, {"Ghost", 5},  // the first of two
        {"Grinning", 0}, {"Grinning face ", 0},                                      // neither a part nor with blanks
        {"", 9},         {"Sparkles", 0},
    };
    for (const Case& c : cases) {
        const EmojiPersonaRef found = filter::findByName(kCatalog, c.name);
        EXPECT_EQ(found ? found->id : 0, c.id) << '"' << c.name.toStdString() << '"';
    }
}

TEST(EmojiPersonaFilterTest, QuickPicksFillTheNamedSlotsInTheirOrder) {
    // Slots: Grinning face, Smiling face with heart-eyes, Face with tears of joy, Red heart, Sparkles, Fire, Alien,
    // Ghost.
    std::vector<int> ids;
    for (const EmojiPersonaRef& persona : filter::quickPicks(kCatalog)) {
        ids.push_back(persona ? persona->id : 0);
    }
    EXPECT_EQ(ids, (std::vector<int>{1, 0, 3, 2, 0, 7, 4, 5}));

    for (const EmojiPersonaRef& persona : filter::quickPicks({})) {
        EXPECT_EQ(persona, nullptr) << "an empty catalog leaves every slot empty";
    }
}

}  // namespace emoji_persona_filter_test
