#pragma once

#include <cstdint>

#include <QString>

#include "scenes/character_look.h"

// One two-space-indented JSON file per buddy in the characters folder ("<id>.json", no trailing newline).
class CharacterStorage {
public:
    CharacterStorage() = delete;

    // `nowUs`: microseconds since the epoch (the id); `createdAt`: the same moment as local time (its microseconds
    // come from the id). Throws StorageError.
    static SavedCharacter save(const QString& name, const CharacterLook& look, std::int64_t nowUs,
                               const QDateTime& createdAt);
    // Only digit-only character ids name a file; any other id or a missing file changes nothing. A file that cannot
    // be read (a folder, not permitted, too large, not a JSON object) is left as it is; that and a failed write
    // are logged and told to the user once. A save folder that cannot be had throws StorageError.
    static void setZarnikThreadId(const QString& characterId, const QString& threadId);
    static void clearZarnikThreadId(const QString& characterId);
    // The character file's form: "{\n  \"key\": value,\n ...\n}" without a trailing newline.
    static QByteArray fileText(const KessalJson& object);
};
