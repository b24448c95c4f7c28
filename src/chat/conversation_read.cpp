/*
 * Reads a conversation file and separates it into its turns, the remaining object as meta, and the
 * history encoded from those turns. Both entry points go through split() and turn an exception
 * into a result that carries just its text; the library chat also filters the turns of a damaged
 * file before encoding them.
 */
#include "chat/conversation_read.h"

#include <exception>
#include <utility>

#include "chat/ai_project_storage.h"
#include "chat/chat_json_file.h"
#include "engine/kessal_json_argument.h"

namespace conversation_read {
namespace {

ConversationRead split(KessalJson object) {
    ConversationRead read;
    const auto turns = object.find("turns");
    if (turns != object.end()) {
        // A "turns" value that is not a list is dropped: the turns stay an empty array, and the
        // key leaves the meta either way.
        if (turns->is_array()) {
            read.turns = std::move(*turns);
        }
        object.erase(turns);
    }
    read.meta = std::move(object);
    return read;
}

}  // namespace

ConversationRead libraryChat(const QString& projectId, const QString& chatId, const QString& path,
                             bool listedUnreadable) {
    try {
        const bool unreadable = listedUnreadable || AIProjectStorage::chatUnreadable(projectId, chatId);
        ConversationRead read = split(chat_json_file::readObject(path));
        read.unreadable = unreadable;
        if (unreadable) {
            // What can be shown of a damaged file: its turns that are records.
            KessalJson records = KessalJson::array();
            // A list of record, 7, record becomes two records, so the turns after a dropped value
            // move up in index.
            for (KessalJson& turn : read.turns) {
                if (turn.is_object()) {
                    records.push_back(std::move(turn));
                }
            }
            read.turns = std::move(records);
        }
        // Encoded after the filter, so that the engine's history holds the same turns at the same
        // indexes as read.turns.
        read.history = encodeJsonArgument(read.turns);
        return read;
    } catch (const std::exception& error) {
        // A fresh result, so that nothing half read is returned beside the failure.
        ConversationRead failed;
        failed.failure = QString::fromUtf8(error.what());
        return failed;
    }
}

ConversationRead thread(const QString& path) {
    try {
        ConversationRead read = split(chat_json_file::readObject(path));
        read.history = encodeJsonArgument(read.turns);
        return read;
    } catch (const std::exception& error) {
        ConversationRead failed;
        failed.failure = QString::fromUtf8(error.what());
        return failed;
    }
}

}  // namespace conversation_read
