#pragma once

#include <string>

#include <QString>

#include "base/kessal_json_fwd.h"

// The JSON files of chats and threads, read and written through the save folder's file layer.
namespace chat_json_file {

// The file's object, or {} for a file that is missing, cannot be read, is not JSON or is not an object.
KessalJson readObject(const QString& path);
// The object a save of the file builds on: {} for a missing file or one that is not a JSON object. A file that is
// there but cannot be read throws StorageError, so that the save does not write over what it could not see.
KessalJson readPrevious(const QString& path);
// Written whole and atomically; compact unless an indent is given. Throws StorageError, also for a path that leads
// out of the save folder through a link.
void write(const QString& path, const KessalJson& value, int indent = -1);

// A value serialised as a compact write serialises it, so that a large one is dumped where it was worked out and
// written later.
struct Dumped {
    std::string text;
};
Dumped dumped(const KessalJson& value);
// A compact write of the object with its member `key` written as `member`, in the member's place.
void write(const QString& path, const KessalJson& object, const char* key, const Dumped& member);

}  // namespace chat_json_file
