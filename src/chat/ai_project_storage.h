#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "base/kessal_json_fwd.h"
#include "chat/ai_chat_records.h"
#include "chat/chat_json_file.h"

// Library chats: "<models>/rag/projects/<library id>/chats/<chat id>.json", compact. The library folder is the
// engine's; the application only adds its "chats" folder. Synchronous, on the UI thread. Library and chat ids are
// checked as one safe name first: an unsafe one throws StorageError (reads give empty results).
class AIProjectStorage {
public:
    AIProjectStorage() = delete;

    static QString projectDir(const QString& projectId);
    // Created with its parents when missing.
    static QString chatsDir(const QString& projectId);
    static QString chatFile(const QString& projectId, const QString& chatId);
    // "chat_" + the clock's milliseconds since the epoch.
    static QString newChatId(std::int64_t nowMs);

    // {"id", "repo_id", "title", "turns"} and the meta's entries; throws StorageError when the write fails.
    static void saveChat(const QString& chatId, const QString& projectId, const std::optional<QString>& repoId,
                         const std::optional<QString>& title, const KessalJson& turns, const KessalJson* meta);
    // The same with the turns dumped ahead.
    static void saveChat(const QString& chatId, const QString& projectId, const std::optional<QString>& repoId,
                         const std::optional<QString>& title, const chat_json_file::Dumped& turns,
                         const KessalJson* meta);
    static KessalJson loadChat(const QString& projectId, const QString& chatId);
    static KessalJson loadChatMeta(const QString& projectId, const QString& chatId);
    // Files ending in ".json" (case counts), the id being the name with every ".json" removed; newest first.
    // Each chat file is read once. A file that cannot be read or holds values of the wrong kind lists as an empty
    // chat marked unreadable; an id that is no safe name is left out.
    // Throws StorageError when the folder cannot be listed.
    static std::vector<AIProjectChatSummary> listChats(const QString& projectId);
    // The chat's file exists but would list as unreadable (see listChats).
    static bool chatUnreadable(const QString& projectId, const QString& chatId);
    // The objects of the engine's "rows.jsonl" in file order; throws StorageError for bytes that are not UTF-8.
    static std::vector<KessalJson> loadIndexedRows(const QString& projectId);
};
