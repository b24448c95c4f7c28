/*
 * Stores each thread as a folder with one JSON file and lists the folders by scanning those files.
 * A save first reads the previous file, because character values and the repo id left out by the
 * caller are carried over from it. It then assembles the new object in a fixed order, lets the
 * meta add or replace entries, and sets the character values again so that they win. Listing skips
 * a thread it cannot make sense of instead of failing. Asking for a thread's file path creates its
 * folder, and only deletion avoids that.
 */
#include "chat/ai_zarnik_thread_storage.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include <QFileInfo>

#include "app/storage_error.h"
#include "app/zozizadivo_storage.h"
#include "base/json_member.h"
#include "base/kessal_json.h"
#include "chat/chat_file_scan.h"
#include "chat/chat_json_file.h"
#include "chat/chat_preview.h"
#include "chat/utc_stamp.h"

namespace {

const QString kThreadFileName = QStringLiteral("thread.json");

// The id is checked before threadsRoot runs, so an unsafe one does not even create the root. The
// thread's own folder is not made here, which deleteThread needs: threadDir would create the very
// folder it looks for.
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

// Values outside 0 to 2 are pulled to the nearer end: -3 is written as 0 and 7 as 2. This happens
// on writing, so a value carried over from the previous file is limited as well.
std::int64_t clampedVoiceBubble(std::int64_t value) {
    return std::clamp<std::int64_t>(value, 0, 2);
}

// A character value: the argument, else the previous file's value of its kind; another kind there throws.
template <typename T, typename Read>
std::optional<T> settled(const std::optional<T>& argument, const KessalJson& previous, const char* key, Read read,
                         const QString& path) {
    // With an argument the previous file is not looked at, so a value of the wrong kind there
    // cannot block a save that replaces it.
    if (argument) {
        return argument;
    }
    try {
        return read(previous, key);
    } catch (const std::runtime_error& error) {
        throw StorageError(QString("The thread file's ") + error.what(), path);
    }
}

// Fixes the integer rule so that the reader can be called with an object and a key, the form
// settled expects.
std::optional<std::int64_t> strictInteger(const KessalJson& object, std::string_view key) {
    return json_member::checkedInt64At(object, key, json_member::IntRule::Strict);
}

// The character keys of a save, in file order.
void setCharacterKeys(KessalJson& object, const ZarnikThreadCharacter& character) {
    // An absent value leaves its key alone: nothing is erased and no null is written. Whatever the
    // object already holds under that key stays.
    if (character.characterId) {
        object["character_id"] = character.characterId->toStdString();
        // Written only together with a character id, and never as false.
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

// One listed thread, its file read once and not decoded whole; none when the file is left out.
std::optional<AIZarnikThreadSummary> summaryOf(const QString& folderName, const QString& file) {
    using chat_file_scan::Kind;
    // A file that cannot be read drops the thread from the list; nothing marks it as unreadable,
    // unlike the library chats.
    const std::optional<QByteArray> bytes = ZozizadivoStorage::files().readFile(file);
    if (!bytes) {
        return std::nullopt;
    }
    // The members below are picked by position, so a name added or moved here needs the same
    // change in their indexes.
    const chat_file_scan::Scan scan = chat_file_scan::scan(
        *bytes,
        {"character_id", "buddy_thread", "thread_style", "repo_id", "title", "character_name", "character_body_color"});
    // Must come before the members are used: text that is no JSON object has none to offer.
    if (!scan.object) {
        return std::nullopt;
    }
    const chat_file_scan::Member& characterId = scan.members[0];
    const chat_file_scan::Member& buddyThread = scan.members[1];
    const chat_file_scan::Member& threadStyle = scan.members[2];
    const chat_file_scan::Member& repoId = scan.members[3];
    const chat_file_scan::Member& title = scan.members[4];
    const chat_file_scan::Member& characterName = scan.members[5];
    const chat_file_scan::Member& bodyColor = scan.members[6];
    const bool turns = scan.turns == Kind::Array;
    // "buddy_thread" is left out of this test, so a wrong kind there does not hide the thread and
    // merely counts as not set. A "turns" member that is no array is accepted too and gives a
    // count of 0.
    const bool wellFormed = characterId.isNoneOr(Kind::String) && threadStyle.isNoneOr(Kind::String) &&
                            repoId.isNoneOr(Kind::String) && title.isNoneOr(Kind::String) &&
                            characterName.isNoneOr(Kind::String) && bodyColor.isNoneOr(Kind::Integer) &&
                            !(turns && scan.turnCount > 0 && scan.lastTurn != Kind::Object);
    AIZarnikThreadSummary summary;
    summary.modified = QFileInfo(file).lastModified();
    // The sort in listThreads compares these times, so a thread without a valid one is left out.
    if (!wellFormed || !summary.modified.isValid()) {
        return std::nullopt;
    }
    summary.id = folderName;
    const bool buddy = buddyThread.kind == Kind::Boolean && buddyThread.boolean;
    // The file's own character id comes first. Without one, the folder name supplies it if it
    // starts with "buddy_" and the flag is not true: "buddy_fox" gives "fox", 6 being the length
    // of the prefix. With the flag true and no id in the file, the thread is listed without a
    // character id.
    if (characterId.kind == Kind::String) {
        summary.characterId = characterId.text;
        summary.hasCharacterId = true;
    } else if (!buddy && folderName.startsWith(QStringLiteral("buddy_"))) {
        summary.characterId = folderName.mid(6);
        summary.hasCharacterId = true;
    }
    if (threadStyle.kind == Kind::String) {
        summary.threadStyle = threadStyle.text;
    }
    // The flag tells an absent or null value from an empty text, which the text alone could not
    // show. The title and character name below work the same way.
    summary.hasRepoId = repoId.kind == Kind::String;
    summary.repoId = repoId.text;
    summary.hasTitle = title.kind == Kind::String;
    summary.title = title.text;
    summary.turnCount = turns ? scan.turnCount : 0;
    summary.preview = chatPreviewOf(scan.lastAssistant.text, scan.lastUser.text);
    summary.hasCharacterName = characterName.kind == Kind::String;
    summary.characterName = characterName.text;
    return summary;
}

}  // namespace

// Every call makes sure that the folder exists, so the paths built on it can be used at once.
QString AIZarnikThreadStorage::threadsRoot() {
    return ZozizadivoStorage::makeFolder(ZozizadivoStorage::modelsDir() + "/zarnik_threads");
}

QString AIZarnikThreadStorage::threadDir(const QString& threadId) {
    return ZozizadivoStorage::makeFolder(checkedThreadPath(threadId));
}

QString AIZarnikThreadStorage::threadFile(const QString& threadId) {
    // Goes through threadDir, so even loading a safe but unknown id creates its folder.
    // listThreads ignores such a folder until it holds a file.
    return threadDir(threadId) + "/" + kThreadFileName;
}

QString AIZarnikThreadStorage::newThreadId(std::int64_t nowMs) {
    return QStringLiteral("thread_") + QString::number(nowMs);
}

void AIZarnikThreadStorage::saveThread(const QString& threadId, const QString& threadStyle,
                                       const std::optional<QString>& repoId, const QString& title,
                                       const KessalJson& turns, const KessalJson* meta,
                                       const ZarnikThreadCharacter& character) {
    saveThread(threadId, threadStyle, repoId, title, chat_json_file::dumped(turns), meta, character);
}

void AIZarnikThreadStorage::saveThread(const QString& threadId, const QString& threadStyle,
                                       const std::optional<QString>& repoId, const QString& title,
                                       const chat_json_file::Dumped& turns, const KessalJson* meta,
                                       const ZarnikThreadCharacter& character) {
    const QString file = threadFile(threadId);
    // Read before anything is written, since the write at the end replaces this content.
    const KessalJson previous = chat_json_file::readPrevious(file);

    // All four values are settled before the new object is built. One of the wrong kind throws
    // here, while the old file is still untouched.
    ZarnikThreadCharacter settledCharacter;
    settledCharacter.characterId =
        settled(character.characterId, previous, "character_id", json_member::checkedTextAt, file);
    settledCharacter.characterName =
        settled(character.characterName, previous, "character_name", json_member::checkedTextAt, file);
    settledCharacter.characterBodyColor =
        settled(character.characterBodyColor, previous, "character_body_color", strictInteger, file);
    settledCharacter.voiceBubble = settled(character.voiceBubble, previous, "voice_bubble", strictInteger, file);

    KessalJson object = KessalJson::object();
    object["id"] = threadId.toStdString();
    object["thread_style"] = threadStyle.toStdString();
    if (repoId) {
        object["repo_id"] = repoId->toStdString();
    } else {
        // Without an argument the earlier repo id is carried over as it stands, with no check of
        // its kind; null is written when there was none. The title has no such rule and is
        // replaced by each save.
        object["repo_id"] = previous.value("repo_id", KessalJson());
    }
    object["title"] = title.toStdString();
    // The turns' place; they are written as dumped.
    object["turns"] = nullptr;
    // Listing orders threads by the file's modification time and does not read this stamp. A meta
    // entry of the same name replaces it.
    object["updated_at"] = isoUtcStamp(nowMicros()).toStdString();
    // This first call gives the character keys their place ahead of the meta's entries; the values
    // are made final by the second.
    setCharacterKeys(object, settledCharacter);
    if (meta != nullptr && meta->is_object()) {
        // Meta entries may replace members set above, for example "title" when the meta was taken
        // from an earlier load of the file.
        for (const auto& [key, value] : meta->items()) {
            object[key] = value;
        }
    }
    // Repeated because the meta may have overwritten the character keys: a save that changes the
    // name from "A" to "B" with a meta still holding "A" must write "B". A key with no settled
    // value keeps what the meta gave it.
    setCharacterKeys(object, settledCharacter);
    chat_json_file::write(file, object, "turns", turns);
}

KessalJson AIZarnikThreadStorage::loadThread(const QString& threadId) {
    const KessalJson object = loadMeta(threadId);
    return json_member::listAt(object, "turns");
}

KessalJson AIZarnikThreadStorage::loadMeta(const QString& threadId) {
    // Answered here, as threadFile would throw for an unsafe id. loadThread relies on this and
    // turns the empty object into an empty list.
    if (!isSafeChatId(threadId)) {
        return KessalJson::object();
    }
    return chat_json_file::readObject(threadFile(threadId));
}

std::vector<AIZarnikThreadSummary> AIZarnikThreadStorage::listThreads() {
    const QString root = threadsRoot();
    SaveFolderFiles& files = ZozizadivoStorage::files();
    const std::optional<QStringList> entries = files.list(root);
    if (!entries) {
        throw StorageError("Cannot list the threads in \"" + root + "\"", root);
    }
    QStringList names;
    QStringList threadFiles;
    for (const QString& name : *entries) {
        const QString folder = root + "/" + name;
        QString file = folder + "/" + kThreadFileName;
        // The name is tested before it is used to look at the disk, so entries with unsafe names
        // cost no file access.
        if (isSafeChatId(name) && files.isDir(folder) && files.isFile(file)) {
            names.append(name);
            threadFiles.append(std::move(file));
        }
    }
    files.readAhead(threadFiles);
    std::vector<AIZarnikThreadSummary> summaries;
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Names and files share their index. A thread without a summary is passed over, so the
        // result can be shorter than both lists.
        if (std::optional<AIZarnikThreadSummary> summary = summaryOf(names[i], threadFiles[i])) {
            summaries.push_back(std::move(*summary));
        }
    }
    // Stable, so threads with equal times stay in the order the root listed them.
    std::stable_sort(
        summaries.begin(), summaries.end(),
        [](const AIZarnikThreadSummary& a, const AIZarnikThreadSummary& b) { return a.modified > b.modified; });
    return summaries;
}

void AIZarnikThreadStorage::deleteThread(const QString& threadId) {
    const QString folder = checkedThreadPath(threadId);
    SaveFolderFiles& files = ZozizadivoStorage::files();
    // Deleting a thread that is already gone succeeds, so a repeated delete does no harm.
    if (files.kind(folder) == SaveFolderFiles::Kind::None) {
        return;
    }
    if (!files.removeTree(folder)) {
        throw StorageError("Cannot delete the thread folder \"" + folder + "\"", folder);
    }
}
