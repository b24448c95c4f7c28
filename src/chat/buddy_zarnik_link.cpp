/*
 * Gives a buddy character a stored thread whose id is derived from the character's id, so a second
 * call finds the same thread instead of making another. A refresh loads what is stored, builds the
 * metadata anew from the default persona and the character, saves it with the loaded turns and
 * then records the thread id with the character.
 */
#include "chat/buddy_zarnik_link.h"

#include <algorithm>

#include "base/json_member.h"
#include "base/kessal_json.h"
#include "chat/ai_zarnik_thread_storage.h"
#include "scenes/character_look.h"
#include "scenes/character_storage.h"

QString BuddyZarnikLink::threadIdForCharacter(const QString& characterId) {
    return QStringLiteral("buddy_") + characterId;
}

QString BuddyZarnikLink::ensureThreadForCharacter(const SavedCharacter& character) {
    const QString threadId = threadIdForCharacter(character.id);
    // Read before the save below, which is handed these turns again, so that a refresh carries the
    // conversation over.
    const KessalJson turns = AIZarnikThreadStorage::loadThread(threadId);
    const KessalJson existing = AIZarnikThreadStorage::loadMeta(threadId);
    const EmojiPersonaRef persona = defaultBuddyPersona(EmojiCatalog::load());
    const std::int64_t bodyColor = character.look.bodyColor;

    KessalJson meta = persona ? persona->toMeta() : KessalJson::object();
    // Set after the persona's own keys, so on a clash the character's values win.
    meta["character_id"] = character.id.toStdString();
    meta["character_name"] = character.name.toStdString();
    meta["character_body_color"] = bodyColor;
    meta["voice_bubble"] = std::clamp(character.look.voiceBubble, 0, 2);
    meta["buddy_thread"] = true;

    const std::optional<QString> repoId = json_member::textAt(existing, "repo_id");
    ZarnikThreadCharacter values;
    values.characterId = character.id;
    values.characterName = character.name;
    values.characterBodyColor = bodyColor;
    AIZarnikThreadStorage::saveThread(threadId, QStringLiteral("spark"), repoId, character.name + " \u00B7 Spark",
                                      turns, &meta, values);
    // Comes last: if the save throws, the character is not pointed at that thread.
    CharacterStorage::setZarnikThreadId(character.id, threadId);
    return threadId;
}

EmojiPersonaRef BuddyZarnikLink::defaultBuddyPersona(const EmojiPersonaList& personas) {
    // The names are the outer loop, so their order decides, not the catalog's.
    for (const char* name : {"Grinning face", "Smiling face", "Smiling face with smiling eyes"}) {
        const auto found = std::find_if(personas.begin(), personas.end(),
                                        [name](const EmojiPersonaRef& persona) { return persona->name == name; });
        if (found != personas.end()) {
            return *found;
        }
    }
    return personas.empty() ? nullptr : personas.front();
}
