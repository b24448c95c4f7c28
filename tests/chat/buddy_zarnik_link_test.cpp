#include "chat/buddy_zarnik_link.h"

#include <gtest/gtest.h>

#include "app/storage_error.h"
#include "chat/ai_zarnik_thread_storage.h"
#include "chat_files_fixture.h"
#include "scenes/character_storage.h"
#include "support/failing_files.h"

namespace buddy_zarnik_link_test {

using namespace chat_files_fixture;

EmojiPersonaList personasNamed(std::initializer_list<const char*> names) {
    EmojiPersonaList personas;
    for (const char* name : names) {
        auto persona = std::make_shared<EmojiPersona>();
        persona->id = static_cast<int>(personas.size()) + 1;
        persona->name = name;
        persona->file = QString(name).toLower().replace(' ', '_') + ".png";
        personas.push_back(persona);
    }
    return personas;
}

SavedCharacter savedBuddy(const QString& name, int voiceBubble, std::int64_t nowUs = 1700000000000123) {
    CharacterLook look;
    look.bodyColor = 0xFF112233;
    look.voiceBubble = voiceBubble;
    return CharacterStorage::save(name, look, nowUs, QDateTime::fromMSecsSinceEpoch(nowUs / 1000));
}

QString characterFile(const TempSaveFolder& folder, const SavedCharacter& character) {
    return folder.path("characters/" + character.id + ".json");
}

QByteArray threadBytes(const TempSaveFolder& folder, const QString& threadId) {
    return readFile(folder.path("models/zarnik_threads/" + threadId + "/thread.json"));
}

TEST(BuddyPersona, PrefersTheDefaultNamesInOrderElseTheFirstPersona) {
    struct Case {
        std::initializer_list<const char*> names;
        int chosen;  // index, -1: none
    };
    const Case cases[] = {
        {{"Cat face", "Smiling face", "Grinning face"}, 2},
        {{"Cat face", "Smiling face with smiling eyes", "Smiling face"}, 2},
        {{"Cat face", "Smiling face with smiling eyes"}, 1},
        {{"Cat face", "grinning face", "Grinning face "}, 0},
        {{"Dog face"}, 0},
        {{}, -1},
    };
    for (const Case& c : cases) {
        const EmojiPersonaList personas = personasNamed(c.names);
        SCOPED_TRACE(personas.empty() ? "empty catalog" : personas.front()->name.toStdString());
        const EmojiPersonaRef chosen = BuddyZarnikLink::defaultBuddyPersona(personas);
        EXPECT_EQ(chosen, c.chosen < 0 ? nullptr : personas.at(static_cast<std::size_t>(c.chosen)));
    }
}

TEST(BuddyThread, WritesTheBuddysThreadAndRecordsItInTheCharacterFile) {
    const EmojiPersonaRef persona = BuddyZarnikLink::defaultBuddyPersona(EmojiCatalog::load());
    ASSERT_NE(persona, nullptr) << "the packaged index has personas";
    struct Case {
        int voiceBubble;
        int stored;
    };
    for (const Case c : {Case{5, 2}, Case{-1, 0}, Case{1, 1}}) {
        SCOPED_TRACE(c.voiceBubble);
        TempSaveFolder folder;
        const SavedCharacter buddy = savedBuddy("Pip", c.voiceBubble);
        const QString threadId = BuddyZarnikLink::ensureThreadForCharacter(buddy);
        EXPECT_EQ(threadId, "buddy_1700000000000123");
        EXPECT_EQ(BuddyZarnikLink::threadIdForCharacter(buddy.id), threadId);

        KessalJson expected = {{"id", threadId.toStdString()},
                               {"thread_style", "spark"},
                               {"repo_id", nullptr},
                               {"title", "Pip · Spark"},
                               {"turns", KessalJson::array()},
                               {"updated_at", "*"},
                               {"character_id", buddy.id.toStdString()},
                               {"buddy_thread", true},
                               {"character_name", "Pip"},
                               {"character_body_color", 0xFF112233}};
        const KessalJson personaMeta = persona->toMeta();
        for (const auto& [key, value] : personaMeta.items()) {
            expected[key] = value;
        }
        expected["voice_bubble"] = c.stored;
        EXPECT_EQ(withoutUpdatedAt(threadBytes(folder, threadId)), expected.dump());
        EXPECT_EQ(
            kessal_json::parse(readFile(characterFile(folder, buddy)).toStdString()).value("zarnik_thread_id", ""),
            threadId.toStdString());
    }
}

TEST(BuddyThread, CalledAgainKeepsTurnsAndModelAndRewritesPersonaCharacterAndTitle) {
    TempSaveFolder folder;
    const SavedCharacter buddy = savedBuddy("Pip", 1);
    const QString threadId = BuddyZarnikLink::ensureThreadForCharacter(buddy);
    const KessalJson turns = json(R"([{"user":"Hi","assistant":"Hello"}])");
    const KessalJson chatMeta = json(R"({"emoji_id":99,"emoji_name":"Other","emoji_file":"other.png"})");
    AIZarnikThreadStorage::saveThread(threadId, "spark", QString("org/m"), "Changed", turns, &chatMeta,
                                      {QString("elsewhere"), QString("Renamed"), 1, {}});

    EXPECT_EQ(BuddyZarnikLink::ensureThreadForCharacter(buddy), threadId);
    const KessalJson thread = AIZarnikThreadStorage::loadMeta(threadId);
    EXPECT_EQ(thread.at("turns"), turns);
    EXPECT_EQ(thread.at("repo_id"), "org/m");
    EXPECT_EQ(thread.at("title"), "Pip · Spark");
    EXPECT_EQ(thread.at("character_id"), buddy.id.toStdString());
    EXPECT_EQ(thread.at("character_name"), "Pip");
    EXPECT_EQ(thread.at("character_body_color"), 0xFF112233);
    EXPECT_EQ(thread.at("voice_bubble"), 1);
    const EmojiPersonaRef persona = BuddyZarnikLink::defaultBuddyPersona(EmojiCatalog::load());
    EXPECT_EQ(thread.at("emoji_id"), persona->id);
    EXPECT_EQ(thread.at("emoji_file"), persona->file.toStdString());
}

TEST(BuddyThread, AFailedThreadWriteReachesTheCallerBeforeTheCharacterFileChanges) {
    TempSaveFolder folder;
    const SavedCharacter buddy = savedBuddy("Pip", 0);
    const QByteArray saved = readFile(characterFile(folder, buddy));
    auto files = std::make_shared<FailingFiles>();
    files->fails = [](const QString& operation, const QString& path) {
        return operation == "write" && path.endsWith("/thread.json");
    };
    folder.useFiles(files);
    EXPECT_THROW(BuddyZarnikLink::ensureThreadForCharacter(buddy), StorageError);
    EXPECT_EQ(readFile(characterFile(folder, buddy)), saved);
}

}  // namespace buddy_zarnik_link_test
