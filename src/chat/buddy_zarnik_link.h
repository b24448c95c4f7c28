#pragma once

#include <QString>

#include "persona/emoji_catalog.h"

struct SavedCharacter;

// A buddy's own zarnik thread: "buddy_" + its id, style "spark", the default persona and its character keys.
class BuddyZarnikLink {
public:
    BuddyZarnikLink() = delete;

    static QString threadIdForCharacter(const QString& characterId);
    // Creates or refreshes the thread (its turns and model kept) and records its id in the buddy's file.
    // Throws StorageError when the thread file cannot be written.
    static QString ensureThreadForCharacter(const SavedCharacter& character);
    // "Grinning face", "Smiling face", "Smiling face with smiling eyes", else the first persona, else null.
    static EmojiPersonaRef defaultBuddyPersona(const EmojiPersonaList& personas);
};
