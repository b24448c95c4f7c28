/*
 * Stores each library chat as one JSON file named after its id in the library's chats folder, and
 * reads the library's indexed rows. Ids are checked before they become part of a path: building a
 * path or saving throws StorageError on a bad id, while loading and listing return an empty
 * result. Listing reads each chat through summaryOf, which flags a damaged one instead of dropping
 * it.
 */
#include "ai/ai_project_storage.h"

#include <algorithm>
#include <stdexcept>

#include <QFile>
#include <QFileInfo>

#include "ai/chat_json_file.h"
#include "ai/json_field.h"
#include "ai/utf8_lines.h"
#include "app/storage_error.h"
#include "app/zozizadivo_storage.h"
#include "engine/kessal_json.h"

namespace {

const QString kJsonSuffix = QStringLiteral(".json");

void checkId(const QString& id, const char* what) {
    if (!isSafeChatId(id)) {
        // The message names the kind of id, and the id itself goes where other errors here carry
        // the path.
        throw StorageError(QString("Not a ") + what + " id: \"" + id + "\"", id);
    }
}

KessalJson turnsOf(const KessalJson& chat) {
    const auto turns = chat.find("turns");
    return turns != chat.end() && turns->is_array() ? *turns : KessalJson::array();
}

// One listed chat from the file its id names, read once.
AIProjectChatSummary summaryOf(const QString& projectId, const QString& chatId, const QString& chatPath) {
    AIProjectChatSummary summary;
    summary.id = chatId;
    summary.projectId = projectId;
    // Set before the file is read, so an unreadable chat still shows the preview of an empty one.
    summary.preview = AIChatStorage::previewFromTurns(KessalJson::array());
    KessalJson chat = KessalJson::object();
    const chat_json_file::ReadState state = chat_json_file::readObject(chatPath, chat);
    if (state == chat_json_file::ReadState::Damaged) {
        summary.unreadable = true;
        return summary;
    }
    try {
        const std::optional<QString> repoId = json_field::optionalString(chat, "repo_id");
        // Only the check matters here: a title of another kind throws and marks the chat
        // unreadable.
        json_field::optionalString(chat, "title");
        const auto turns = chat.find("turns");
        const bool hasTurns = turns != chat.end() && turns->is_array();
        // This and the calls above can throw, so they all finish before the first field is filled.
        // A failure then leaves repoId, turnCount and preview at their earlier values.
        const QString preview = AIChatStorage::previewFromTurns(hasTurns ? *turns : KessalJson::array());
        summary.repoId = repoId.value_or(QString());
        summary.hasRepoId = repoId.has_value();
        summary.turnCount = hasTurns ? static_cast<int>(turns->size()) : 0;
        summary.preview = preview;
    } catch (const std::runtime_error&) {
        summary.unreadable = true;
    }
    return summary;
}

}  // namespace

QString AIProjectStorage::projectDir(const QString& projectId) {
    checkId(projectId, "library");
    return ZozizadivoStorage::modelsDir() + "/rag/projects/" + projectId;
}

QString AIProjectStorage::chatsDir(const QString& projectId) {
    // Goes through makeFolder, unlike projectDir, which only joins the path.
    return chat_json_file::makeFolder(projectDir(projectId) + "/chats");
}

QString AIProjectStorage::chatFile(const QString& projectId, const QString& chatId) {
    checkId(chatId, "chat");
    return chatsDir(projectId) + "/" + chatId + kJsonSuffix;
}

QString AIProjectStorage::newChatId(std::int64_t nowMs) {
    // nowMs 1700 gives "chat_1700". Two calls with the same nowMs give the same id and therefore
    // the same file.
    return QStringLiteral("chat_") + QString::number(nowMs);
}

void AIProjectStorage::saveChat(const QString& chatId, const QString& projectId, const std::optional<QString>& repoId,
                                const std::optional<QString>& title, const KessalJson& turns, const KessalJson* meta) {
    const QString file = chatFile(projectId, chatId);
    KessalJson object = KessalJson::object();
    object["id"] = chatId.toStdString();
    // Without a value the key is still written, as a JSON null; the same goes for the title.
    object["repo_id"] = repoId ? KessalJson(repoId->toStdString()) : KessalJson();
    object["title"] = title ? KessalJson(title->toStdString()) : KessalJson();
    object["turns"] = turns;
    if (meta != nullptr && meta->is_object()) {
        // Runs last, so a key in meta wins over the fields above, "turns" and "id" included. Pass
        // only keys that are meant to win: a whole object from loadChatMeta would bring its own
        // turns along.
        for (const auto& [key, value] : meta->items()) {
            object[key] = value;
        }
    }
    chat_json_file::write(file, object);
}

KessalJson AIProjectStorage::loadChat(const QString& projectId, const QString& chatId) {
    return turnsOf(loadChatMeta(projectId, chatId));
}

KessalJson AIProjectStorage::loadChatMeta(const QString& projectId, const QString& chatId) {
    // Checked here because chatFile would throw on a bad id, and loading answers with an empty
    // object instead.
    if (!isSafeChatId(projectId) || !isSafeChatId(chatId)) {
        return KessalJson::object();
    }
    return chat_json_file::readObjectOrEmpty(chatFile(projectId, chatId));
}

std::vector<AIProjectChatSummary> AIProjectStorage::listChats(const QString& projectId) {
    if (!isSafeChatId(projectId)) {
        return {};
    }
    const QString folder = chatsDir(projectId);
    SaveFolderFiles& files = ZozizadivoStorage::files();
    const std::optional<QStringList> entries = files.list(folder);
    // No value means the folder could not be listed; a folder without entries gives an empty list
    // and no error.
    if (!entries) {
        throw StorageError("Cannot list the chats in \"" + folder + "\"", folder);
    }
    std::vector<AIProjectChatSummary> summaries;
    for (const QString& name : *entries) {
        const QString path = folder + "/" + name;
        if (!name.endsWith(kJsonSuffix) || !files.isFile(path)) {
            continue;
        }
        const QString chatId = QString(name).remove(kJsonSuffix);
        if (!isSafeChatId(chatId)) {
            continue;
        }
        AIProjectChatSummary summary = summaryOf(projectId, chatId, folder + "/" + chatId + kJsonSuffix);
        summary.modified = QFileInfo(path).lastModified();
        // The order below depends on this time, so a chat without one fails the whole listing,
        // unlike a chat whose content is damaged.
        if (!summary.modified.isValid()) {
            throw StorageError("Cannot read the modification time of \"" + path + "\"", path);
        }
        summaries.push_back(std::move(summary));
    }
    // Newest first; chats with equal times keep the order in which the folder listed them.
    std::stable_sort(
        summaries.begin(), summaries.end(),
        [](const AIProjectChatSummary& a, const AIProjectChatSummary& b) { return a.modified > b.modified; });
    return summaries;
}

std::vector<KessalJson> AIProjectStorage::loadIndexedRows(const QString& projectId) {
    if (!isSafeChatId(projectId)) {
        return {};
    }
    const QString path = projectDir(projectId) + "/rows.jsonl";
    // A library without a rows file simply has no rows, but a file that exists and cannot be
    // opened is an error.
    if (!QFileInfo::exists(path)) {
        return {};
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        throw StorageError("Cannot read \"" + path + "\"", path);
    }
    std::vector<KessalJson> rows;
    const bool whole = utf8_lines::forEachLine(in, [&rows](const QByteArray& line) {
        if (line.trimmed().isEmpty()) {
            return;
        }
        // A line that is not JSON or not an object, such as [1], is skipped and the rows around it
        // are kept.
        KessalJson row = kessal_json::parseOrDiscarded(line);
        if (!row.is_discarded() && row.is_object()) {
            rows.push_back(std::move(row));
        }
    });
    // A failed read discards the rows gathered so far, so a caller never takes part of the file
    // for the whole.
    if (!whole) {
        throw StorageError("\"" + path + "\" is not UTF-8 text or cannot be read", path);
    }
    return rows;
}
