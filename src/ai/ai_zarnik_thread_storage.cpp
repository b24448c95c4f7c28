/*
 * Keeps each thread as a thread.json in a folder named after its id, under one common root. Saving
 * reads the previous file first, because character values and the repo id that the caller leaves
 * out are carried over from it. Listing builds a summary per folder and leaves out those it cannot
 * read, and deleting removes the whole folder. A bad id throws StorageError on saving and deleting
 * but gives an empty result on loading.
 */
#include "ai/ai_zarnik_thread_storage.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include <QFileInfo>

#include "ai/chat_json_file.h"
#include "ai/json_field.h"
#include "ai/utc_stamp.h"
#include "app/storage_error.h"
#include "app/zozizadivo_storage.h"
#include "engine/kessal_json.h"

namespace {

const QString kThreadFileName = QStringLiteral("thread.json");

// Only joins the thread's own path, without the makeFolder call of threadDir, so deleteThread can
// look for a folder without first asking for it to be made.
QString checkedThreadPath(const QString& threadId) {
    if (!isSafeChatId(threadId)) {
        throw StorageError("Not a thread id: \"" + threadId + "\"", threadId);
    }
    return AIZarnikThreadStorage::threadsRoot() + "/" + threadId;
}

std::int64_t nowMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t clampedVoiceBubble(std::int64_t value) {
    // Values outside 0 to 2 move to the nearer end: -1 becomes 0 and 5 becomes 2.
    return std::clamp<std::int64_t>(value, 0, 2);
}

// A character value: the argument, else the previous file's value of its kind; another kind there throws.
template <typename T, typename Read>
std::optional<T> settled(const std::optional<T>& argument, const KessalJson& previous, const char* key, Read read,
                         const QString& path) {
    if (argument) {
        return argument;
    }
    try {
        return read(previous, key);
    } catch (const std::runtime_error& error) {
        // A previous value of the wrong kind stops the save before anything is written, so the old
        // file stays. A value given by the caller avoids this, since the old one is then not read.
        throw StorageError(QString("The thread file's ") + error.what(), path);
    }
}

// The character keys of a save, in file order.
void setCharacterKeys(KessalJson& object, const ZarnikThreadCharacter& character) {
    // An unset member leaves its key in the object as it was, neither removed nor set to null.
    // "buddy_thread" is written only together with an id.
    if (character.characterId) {
        object["character_id"] = character.characterId->toStdString();
        object["buddy_thread"] = true;
    }
    if (character.characterName) {
        object["character_name"] = character.characterName->toStdString();
    }
    if (character.characterBodyColor) {
        object["character_body_color"] = *character.characterBodyColor;
    }
    if (character.voiceBubble) {
        object["voice_bubble"] = clampedVoiceBubble(*character.voiceBubble);
    }
}

// A named constant lets summaryOf bind a reference to either list. With a temporary empty array in
// its place, the conditional would copy all turns of the thread.
const KessalJson kNoTurns = KessalJson::array();

std::optional<AIZarnikThreadSummary> summaryOf(const QString& folderName, const QString& file) {
    KessalJson object;
    // Any state but Read leaves the thread out of the list, as do an invalid time and a field of
    // the wrong kind below. Project chats are flagged as unreadable in such cases instead.
    if (chat_json_file::readObject(file, object) != chat_json_file::ReadState::Read) {
        return std::nullopt;
    }
    try {
        AIZarnikThreadSummary summary;
        summary.id = folderName;
        const auto turnsAt = object.find("turns");
        const KessalJson& turns = turnsAt != object.end() && turnsAt->is_array() ? *turnsAt : kNoTurns;
        summary.modified = QFileInfo(file).lastModified();
        if (!summary.modified.isValid()) {
            return std::nullopt;
        }
        const std::optional<QString> characterId = json_field::optionalString(object, "character_id");
        const auto buddy = object.find("buddy_thread");
        const bool buddyThread = buddy != object.end() && buddy->is_boolean() && buddy->get<bool>();
        if (characterId) {
            summary.characterId = *characterId;
            summary.hasCharacterId = true;
        } else if (!buddyThread && folderName.startsWith(QStringLiteral("buddy_"))) {
            summary.characterId = folderName.mid(6);
            summary.hasCharacterId = true;
        }
        summary.threadStyle = json_field::optionalString(object, "thread_style").value_or(summary.threadStyle);
        if (const std::optional<QString> repoId = json_field::optionalString(object, "repo_id")) {
            summary.repoId = *repoId;
            summary.hasRepoId = true;
        }
        if (const std::optional<QString> title = json_field::optionalString(object, "title")) {
            summary.title = *title;
            summary.hasTitle = true;
        }
        summary.turnCount = static_cast<int>(turns.size());
        summary.preview = AIChatStorage::previewFromTurns(turns);
        if (const std::optional<QString> name = json_field::optionalString(object, "character_name")) {
            summary.characterName = *name;
            summary.hasCharacterName = true;
        }
        // Called for its check alone: a colour that is not an integer throws, and the thread is
        // left out.
        json_field::optionalInteger(object, "character_body_color");
        return summary;
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

}  // namespace

QString AIZarnikThreadStorage::threadsRoot() {
    return chat_json_file::makeFolder(ZozizadivoStorage::modelsDir() + "/zarnik_threads");
}

QString AIZarnikThreadStorage::threadDir(const QString& threadId) {
    return chat_json_file::makeFolder(checkedThreadPath(threadId));
}

QString AIZarnikThreadStorage::threadFile(const QString& threadId) {
    return threadDir(threadId) + "/" + kThreadFileName;
}

QString AIZarnikThreadStorage::newThreadId(std::int64_t nowMs) {
    // nowMs 1700 gives "thread_1700", and equal times give equal ids.
    return QStringLiteral("thread_") + QString::number(nowMs);
}

void AIZarnikThreadStorage::saveThread(const QString& threadId, const QString& threadStyle,
                                       const std::optional<QString>& repoId, const QString& title,
                                       const KessalJson& turns, const KessalJson* meta,
                                       const ZarnikThreadCharacter& character) {
    const QString file = threadFile(threadId);
    // Has to be read before the write at the end replaces the file, as it is the source for
    // whatever the caller leaves out.
    const KessalJson previous = chat_json_file::readObjectOrEmpty(file);

    ZarnikThreadCharacter settledCharacter;
    settledCharacter.characterId =
        settled(character.characterId, previous, "character_id", json_field::optionalString, file);
    settledCharacter.characterName =
        settled(character.characterName, previous, "character_name", json_field::optionalString, file);
    settledCharacter.characterBodyColor =
        settled(character.characterBodyColor, previous, "character_body_color", json_field::optionalInteger, file);
    settledCharacter.voiceBubble =
        settled(character.voiceBubble, previous, "voice_bubble", json_field::optionalInteger, file);

    KessalJson object = KessalJson::object();
    object["id"] = threadId.toStdString();
    object["thread_style"] = threadStyle.toStdString();
    if (repoId) {
        object["repo_id"] = repoId->toStdString();
    } else {
        // Leaving out repoId keeps the stored value, or null when there is none, so it does not
        // clear the field. saveChat writes null in that case.
        object["repo_id"] = previous.value("repo_id", KessalJson());
    }
    object["title"] = title.toStdString();
    object["turns"] = turns;
    object["updated_at"] = isoUtcStamp(nowMicros()).toStdString();
    // Called before and after meta is merged. This first call places the character keys ahead of
    // meta's keys if the object keeps insertion order.
    setCharacterKeys(object, settledCharacter);
    if (meta != nullptr && meta->is_object()) {
        // Keys in meta replace those set above, including "title", "turns" and "updated_at".
        for (const auto& [key, value] : meta->items()) {
            object[key] = value;
        }
    }
    // Puts settled character values back where meta replaced them. With a settled voice_bubble of
    // 1 and 2 in meta, the merge leaves 2 and this call restores 1. Keys without a settled value
    // keep what meta gave.
    setCharacterKeys(object, settledCharacter);
    chat_json_file::write(file, object);
}

KessalJson AIZarnikThreadStorage::loadThread(const QString& threadId) {
    const KessalJson object = loadMeta(threadId);
    const auto turns = object.find("turns");
    return turns != object.end() && turns->is_array() ? *turns : KessalJson::array();
}

KessalJson AIZarnikThreadStorage::loadMeta(const QString& threadId) {
    // threadFile would throw on such an id; here it reads as a thread without content, and
    // loadThread then returns an empty array.
    if (!isSafeChatId(threadId)) {
        return KessalJson::object();
    }
    return chat_json_file::readObjectOrEmpty(threadFile(threadId));
}

std::vector<AIZarnikThreadSummary> AIZarnikThreadStorage::listThreads() {
    const QString root = threadsRoot();
    SaveFolderFiles& files = ZozizadivoStorage::files();
    const std::optional<QStringList> entries = files.list(root);
    if (!entries) {
        throw StorageError("Cannot list the threads in \"" + root + "\"", root);
    }
    std::vector<AIZarnikThreadSummary> summaries;
    for (const QString& name : *entries) {
        const QString folder = root + "/" + name;
        const QString file = folder + "/" + kThreadFileName;
        // The name is tested before it is used to query the disk. Stray files and folders without
        // a thread.json are passed over without an error.
        if (!isSafeChatId(name) || !files.isDir(folder) || !files.isFile(file)) {
            continue;
        }
        if (std::optional<AIZarnikThreadSummary> summary = summaryOf(name, file)) {
            summaries.push_back(std::move(*summary));
        }
    }
    // Newest first by the file's modification time, not by the stored "updated_at"; equal times
    // keep the listing order.
    std::stable_sort(
        summaries.begin(), summaries.end(),
        [](const AIZarnikThreadSummary& a, const AIZarnikThreadSummary& b) { return a.modified > b.modified; });
    return summaries;
}

void AIZarnikThreadStorage::deleteThread(const QString& threadId) {
    const QString folder = checkedThreadPath(threadId);
    SaveFolderFiles& files = ZozizadivoStorage::files();
    // A thread that is already gone counts as deleted, so a second call does nothing.
    if (files.kind(folder) == SaveFolderFiles::Kind::None) {
        return;
    }
    // Removes everything in the thread's folder, not just thread.json.
    if (!files.removeTree(folder)) {
        throw StorageError("Cannot delete the thread folder \"" + folder + "\"", folder);
    }
}
