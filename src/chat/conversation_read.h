#pragma once

#include <optional>
#include <string>

#include <QString>

#include "base/kessal_json.h"

// What opening a library chat or a thread takes from its file: read whole (the app writes it as large as the
// conversation grows), parsed once and its turns encoded for the engine, on the calling thread, so that the opening
// can do it away from the UI thread.
struct ConversationRead {
    KessalJson turns = KessalJson::array();
    KessalJson meta = KessalJson::object();  // the file's object without its turns (persona, buddy, model)
    std::string history;                     // the turns encoded for the engine's history
    bool unreadable = false;                 // a library chat whose file lists as unreadable: its records only
    std::optional<QString> failure;          // the read could not be made; nothing else is set
};

namespace conversation_read {

// The file of a library chat or thread: a missing or damaged one reads as empty, as the stores read it. Never
// throws; what fails is in `failure`. The path is the stores' (AIProjectStorage::chatFile,
// AIZarnikThreadStorage::threadFile), made on the UI thread, which creates the folders.
ConversationRead libraryChat(const QString& projectId, const QString& chatId, const QString& path,
                             bool listedUnreadable);
ConversationRead thread(const QString& path);

}  // namespace conversation_read
