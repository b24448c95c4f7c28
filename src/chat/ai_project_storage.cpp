/*
 * Keeps each library chat as one JSON file and builds every path from ids that were checked first.
 * Saves assemble the small members around turns that are dumped separately, while loads decode the
 * whole file. Listing and chatUnreadable share summaryOf, which scans the bytes for a few members
 * instead of decoding them. Unsafe ids make path building and saves throw, but the reads test them
 * beforehand and answer with an empty result. The chats folder is made whenever its path is asked
 * for, so a load can create it too.
 */
#include "chat/ai_project_storage.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>

#include "app/storage_error.h"
#include "app/zozizadivo_storage.h"
#include "base/json_member.h"
#include "base/kessal_json.h"
#include "chat/chat_file_scan.h"
#include "chat/chat_json_file.h"
#include "chat/chat_preview.h"
#include "chat/utf8_lines.h"

namespace {

const QString kJsonSuffix = QStringLiteral(".json");

// Must run before the id becomes part of a path. The error carries the id where other errors here
// carry the path.
void checkId(const QString& id, const char* what) {
    if (!isSafeChatId(id)) {
        throw StorageError(QString("Not a ") + what + " id: \"" + id + "\"", id);
    }
}

KessalJson turnsOf(const KessalJson& chat) {
    return json_member::listAt(chat, "turns");
}

// One listed chat from the file its id names, read once and not decoded whole.
AIProjectChatSummary summaryOf(const QString& projectId, const QString& chatId, const QString& chatPath) {
    using chat_file_scan::Kind;
    AIProjectChatSummary summary;
    summary.id = chatId;
    summary.projectId = projectId;
    summary.preview = chatPreviewOf(QString(), QString());
    SaveFolderFiles& files = ZozizadivoStorage::files();
    // A missing file is an empty chat, not an unreadable one, so this is asked before reading: a
    // failed read alone could not tell the two apart.
    if (files.kind(chatPath) == SaveFolderFiles::Kind::None) {
        return summary;
    }
    const std::optional<QByteArray> bytes = files.readFile(chatPath);
    const chat_file_scan::Scan scan =
        bytes ? chat_file_scan::scan(*bytes, {"repo_id", "title"}) : chat_file_scan::Scan();
    const bool turns = scan.turns == Kind::Array;
    // A "turns" member that is no array counts as no turns, but an array must end in an object.
    // Ending in a number, as in [{}, 1], makes the chat unreadable; [1, {}] passes this test.
    const bool lastTurnIsNoObject = turns && scan.turnCount > 0 && scan.lastTurn != Kind::Object;
    // The members stand in the order of the names given to the scan: 0 is "repo_id", 1 is "title".
    // They are looked at only after scan.object holds, since the scan made for a failed read was
    // given no names.
    if (!scan.object || !scan.members[0].isNoneOr(Kind::String) || !scan.members[1].isNoneOr(Kind::String) ||
        lastTurnIsNoObject) {
        summary.unreadable = true;
        return summary;
    }
    const chat_file_scan::Member& repoId = scan.members[0];
    summary.hasRepoId = repoId.kind == Kind::String;
    summary.repoId = repoId.text;
    summary.turnCount = turns ? scan.turnCount : 0;
    summary.preview = chatPreviewOf(scan.lastAssistant.text, scan.lastUser.text);
    return summary;
}

}  // namespace

// Only builds the path and creates nothing, so loadIndexedRows can look for a file without leaving
// a folder behind.
QString AIProjectStorage::projectDir(const QString& projectId) {
    checkId(projectId, "library");
    return ZozizadivoStorage::modelsDir() + "/rag/projects/" + projectId;
}

QString AIProjectStorage::chatsDir(const QString& projectId) {
    return ZozizadivoStorage::makeFolder(projectDir(projectId) + "/chats");
}

QString AIProjectStorage::chatFile(const QString& projectId, const QString& chatId) {
    // Checked before chatsDir runs, so an unsafe chat id creates no folder.
    checkId(chatId, "chat");
    return chatsDir(projectId) + "/" + chatId + kJsonSuffix;
}

// The id depends on the given time alone: two calls with the same millisecond give the same id.
QString AIProjectStorage::newChatId(std::int64_t nowMs) {
    return QStringLiteral("chat_") + QString::number(nowMs);
}

void AIProjectStorage::saveChat(const QString& chatId, const QString& projectId, const std::optional<QString>& repoId,
                                const std::optional<QString>& title, const KessalJson& turns, const KessalJson* meta) {
    saveChat(chatId, projectId, repoId, title, chat_json_file::dumped(turns), meta);
}

void AIProjectStorage::saveChat(const QString& chatId, const QString& projectId, const std::optional<QString>& repoId,
                                const std::optional<QString>& title, const chat_json_file::Dumped& turns,
                                const KessalJson* meta) {
    const QString file = chatFile(projectId, chatId);
    KessalJson object = KessalJson::object();
    object["id"] = chatId.toStdString();
    // An absent repo id or title is written as null; the file's earlier value is not carried over.
    object["repo_id"] = repoId ? KessalJson(repoId->toStdString()) : KessalJson();
    object["title"] = title ? KessalJson(title->toStdString()) : KessalJson();
    // The turns' place; they are written as dumped.
    object["turns"] = nullptr;
    if (meta != nullptr && meta->is_object()) {
        // Copied last, so a meta entry named like a member above, such as "title", replaces the
        // value from the argument.
        for (const auto& [key, value] : meta->items()) {
            object[key] = value;
        }
    }
    chat_json_file::write(file, object, "turns", turns);
}

KessalJson AIProjectStorage::loadChat(const QString& projectId, const QString& chatId) {
    return turnsOf(loadChatMeta(projectId, chatId));
}

KessalJson AIProjectStorage::loadChatMeta(const QString& projectId, const QString& chatId) {
    // Tested here because chatFile would throw for an unsafe id, and a read must give an empty
    // object instead.
    if (!isSafeChatId(projectId) || !isSafeChatId(chatId)) {
        return KessalJson::object();
    }
    return chat_json_file::readObject(chatFile(projectId, chatId));
}

std::vector<AIProjectChatSummary> AIProjectStorage::listChats(const QString& projectId) {
    if (!isSafeChatId(projectId)) {
        return {};
    }
    const QString folder = chatsDir(projectId);
    SaveFolderFiles& files = ZozizadivoStorage::files();
    const std::optional<QStringList> entries = files.list(folder);
    // No list means the folder could not be read, while an empty list is a library without chats
    // and goes on to return an empty result.
    if (!entries) {
        throw StorageError("Cannot list the chats in \"" + folder + "\"", folder);
    }
    // The two lists run in step: entry i of one belongs to entry i of the other, so they must be
    // appended to together.
    QStringList chatIds;
    QStringList paths;
    for (const QString& name : *entries) {
        QString path = folder + "/" + name;
        if (!name.endsWith(kJsonSuffix) || !files.isFile(path)) {
            continue;
        }
        // Removes every ".json", not just the last: "a.json.json" becomes "a".
        QString chatId = QString(name).remove(kJsonSuffix);
        if (isSafeChatId(chatId)) {
            chatIds.append(std::move(chatId));
            paths.append(std::move(path));
        }
    }
    // Given all paths at once, ahead of the loop that reads them one by one.
    files.readAhead(paths);
    std::vector<AIProjectChatSummary> summaries;
    for (qsizetype i = 0; i < chatIds.size(); ++i) {
        const QString& chatId = chatIds[i];
        const QString& path = paths[i];
        // The content comes from the file the id names, the time below from the listed entry. They
        // are the same file unless the name held ".json" more than once.
        AIProjectChatSummary summary = summaryOf(projectId, chatId, folder + "/" + chatId + kJsonSuffix);
        summary.modified = QFileInfo(path).lastModified();
        // A chat whose time cannot be read, for example one removed since the listing, fails the
        // whole list, as the sort depends on valid times.
        if (!summary.modified.isValid()) {
            throw StorageError("Cannot read the modification time of \"" + path + "\"", path);
        }
        summaries.push_back(std::move(summary));
    }
    // Stable, so chats with equal times keep the order in which the folder listed them.
    std::stable_sort(
        summaries.begin(), summaries.end(),
        [](const AIProjectChatSummary& a, const AIProjectChatSummary& b) { return a.modified > b.modified; });
    return summaries;
}

bool AIProjectStorage::chatUnreadable(const QString& projectId, const QString& chatId) {
    if (!isSafeChatId(projectId) || !isSafeChatId(chatId)) {
        return false;
    }
    // A file that does not exist gives false, since summaryOf returns before it marks anything.
    return summaryOf(projectId, chatId, chatFile(projectId, chatId)).unreadable;
}

std::vector<KessalJson> AIProjectStorage::loadIndexedRows(const QString& projectId) {
    if (!isSafeChatId(projectId)) {
        return {};
    }
    const QString path = projectDir(projectId) + "/rows.jsonl";
    if (!QFileInfo::exists(path)) {
        return {};
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        throw StorageError("Cannot read \"" + path + "\"", path);
    }
    std::vector<KessalJson> rows;
    // Blank lines, broken JSON and values that are no objects are skipped without an error. The
    // lines {"a":1}, [2] and {"b" give one row.
    const bool whole = utf8_lines::forEachLine(in, [&rows](const QByteArray& line) {
        if (line.trimmed().isEmpty()) {
            return;
        }
        KessalJson row = kessal_json::parseOrDiscarded(line);
        if (!row.is_discarded() && row.is_object()) {
            rows.push_back(std::move(row));
        }
    });
    // Rows collected before the failure are dropped with the throw, so a caller gets the complete
    // set or none.
    if (!whole) {
        throw StorageError("\"" + path + "\" is not UTF-8 text or cannot be read", path);
    }
    return rows;
}
