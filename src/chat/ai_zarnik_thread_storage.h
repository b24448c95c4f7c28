#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "base/kessal_json_fwd.h"
#include "chat/ai_chat_records.h"
#include "chat/chat_json_file.h"

// The character values a thread save is given; each absent one keeps the previous file's value.
struct ZarnikThreadCharacter {
    std::optional<QString> characterId;
    std::optional<QString> characterName;
    std::optional<std::int64_t> characterBodyColor;
    std::optional<std::int64_t> voiceBubble;
};

// Zarnik threads: one folder per thread under "<models>/zarnik_threads", holding its compact "thread.json".
// Synchronous, on the UI thread. Every thread id is checked as one safe folder name first: an unsafe id throws
// StorageError and touches nothing (reads of an unsafe id give empty results).
class AIZarnikThreadStorage {
public:
    AIZarnikThreadStorage() = delete;

    // Created with its parents when missing; throws StorageError when it cannot be.
    static QString threadsRoot();
    // Created when missing.
    static QString threadDir(const QString& threadId);
    static QString threadFile(const QString& threadId);
    // "thread_" + the clock's milliseconds since the epoch.
    static QString newThreadId(std::int64_t nowMs);

    // Throws StorageError when the id is unsafe, the previous file holds a character value of the wrong kind
    // that no argument replaces, or the write fails; the file then keeps its old content.
    static void saveThread(const QString& threadId, const QString& threadStyle, const std::optional<QString>& repoId,
                           const QString& title, const KessalJson& turns, const KessalJson* meta,
                           const ZarnikThreadCharacter& character = {});
    // The same with the turns dumped ahead.
    static void saveThread(const QString& threadId, const QString& threadStyle, const std::optional<QString>& repoId,
                           const QString& title, const chat_json_file::Dumped& turns, const KessalJson* meta,
                           const ZarnikThreadCharacter& character = {});
    // "turns" when it is an array, else []; a missing or bad file gives [].
    static KessalJson loadThread(const QString& threadId);
    // The whole file object, or {}.
    static KessalJson loadMeta(const QString& threadId);
    // Newest first by the file's modification time; a folder without a readable, well-formed file, or whose name is
    // no safe thread id, is left out.
    // Throws StorageError when the root cannot be listed.
    static std::vector<AIZarnikThreadSummary> listThreads();
    // Removes the thread's folder with everything in it; no folder is no error. Throws StorageError for an
    // unsafe id or a folder that cannot be removed.
    static void deleteThread(const QString& threadId);
};
