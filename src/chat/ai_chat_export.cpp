/*
 * Exports chats as pairs of files, a JSON record and a readable Markdown log, that share one base
 * name built from the project, the chat and a UTC stamp. A single export gathers everything into
 * one JSON payload, writes it, then renders the Markdown from that same payload, so both files
 * tell the same story. The project export repeats this for each listed chat that has turns.
 * Rendering walks the turns in order and leaves out sections that have no content. Nothing is kept
 * between calls.
 */
#include "chat/ai_chat_export.h"

#include <stdexcept>

#include <QTimeZone>

#include "app/storage_error.h"
#include "app/zozizadivo_storage.h"
#include "base/json_member.h"
#include "base/kessal_json.h"
#include "chat/ai_project_storage.h"
#include "chat/chat_json_file.h"
#include "chat/chat_turn.h"
#include "chat/utc_stamp.h"

namespace {

// File systems hold names of at most 255 bytes. Each slug keeps its first 80 characters, so the longest base
// name (two slugs, two "_", the 15-character stamp) with ".json" and a save file's temporary suffix stays well
// inside. Slugs are ASCII, so every cut falls between two characters.
constexpr qsizetype kMaxSlugChars = 80;

// Cutting at the limit can leave the text ending in a separator, which would double up with the
// "_" that follows in the file name. A slug has no two "_" in a row, so removing one is enough.
QString cappedSlug(const QString& text) {
    QString out = AIChatExport::slug(text).left(kMaxSlugChars);
    if (out.endsWith('_')) {
        out.chop(1);
    }
    return out;
}

// No text becomes a JSON null instead of a missing key, so the payload has the same keys for every
// chat. An empty string stays an empty string.
KessalJson exportedTextOrNull(const std::optional<QString>& text) {
    return text ? KessalJson(text->toStdString()) : KessalJson();
}

// A text of the log: the string trimmed; absent or null gives an empty text, another kind throws.
QString trimmedText(const KessalJson& object, const char* key) {
    return json_member::checkedTextAt(object, key).value_or(QString()).trimmed();
}

// A header value as text: a string as it is, anything else as JSON.
QString headerText(const KessalJson& payload, const char* key) {
    const auto it = payload.find(key);
    // A missing key reads the same as a stored null, which dumps as "null" below.
    if (it == payload.end()) {
        return QStringLiteral("null");
    }
    return it->is_string() ? QString::fromStdString(it->get_ref<const std::string&>())
                           : QString::fromStdString(it->dump());
}

// Numbers get four decimals, so 0.5 shows as "0.5000"; a missing score shows as "null", and a
// string is passed through unrounded.
QString exportedScore(const KessalJson& hit) {
    const auto score = hit.find("score");
    if (score == hit.end()) {
        return QStringLiteral("null");
    }
    if (score->is_number()) {
        return QString::number(score->get<double>(), 'f', 4);
    }
    if (score->is_string()) {
        return QString::fromStdString(score->get_ref<const std::string&>());
    }
    return QString::fromStdString(score->dump());
}

// Integers in decimal, reals in their shortest round-trip form (with ".0" when whole), strings unchanged.
QString metricText(const KessalJson& value) {
    return value.is_string() ? QString::fromStdString(value.get_ref<const std::string&>())
                             : QString::fromStdString(value.dump());
}

// The blank line after the text ends the Markdown paragraph; without it the next block would run
// into this one.
void appendBlock(QString& out, const QString& text) {
    out += text;
    out += QStringLiteral("\n\n");
}

void appendHits(QString& out, const KessalJson& hits) {
    appendBlock(out, QStringLiteral("**RAG retrieval**"));
    int number = 0;
    for (const KessalJson& hit : hits) {
        // Skipped before the counter moves, so the printed hits stay numbered 1, 2, 3 without
        // gaps.
        if (!hit.is_object()) {
            continue;
        }
        std::optional<QString> source = json_member::checkedTextAt(hit, "source");
        // The fallback applies only when there is no source at all; an empty source string is kept
        // and does not bring in the row id. The text below follows the same rule.
        if (!source) {
            source = json_member::checkedTextAt(hit, "row_id");
        }
        std::optional<QString> text = json_member::checkedTextAt(hit, "text");
        if (!text) {
            text = json_member::checkedTextAt(hit, "text_preview");
        }
        const QString quoted = text.value_or(QString()).trimmed();
        out += QString::number(++number) + ". `" + source.value_or(QStringLiteral("source")).trimmed() +
               "` \u00B7 score " + exportedScore(hit) + '\n';
        if (!quoted.isEmpty()) {
            // Each line of the hit needs its own marker to stay in the quote: "a\nb" becomes "> a"
            // and "> b". The replacement works on a copy because it changes the string in place.
            out += "\n> " + QString(quoted).replace('\n', QStringLiteral("\n> ")) + '\n';
        }
        out += '\n';
    }
}

// The heading and the closing rule are written even for a turn with no content; the sections
// between them appear only when they hold something. Retrieval hits, thinking and metrics come
// before the answer.
void appendTurn(QString& out, const KessalJson& turn, int number) {
    appendBlock(out, "## Turn " + QString::number(number));
    const QString user = trimmedText(turn, ChatTurn::kUserKey);
    if (!user.isEmpty()) {
        appendBlock(out, QStringLiteral("**User**"));
        appendBlock(out, user);
    }
    const ChatTurn record = ChatTurn::fromJson(turn);
    if (const KessalJson* hits = record.ragHits(); hits != nullptr && !hits->empty()) {
        appendHits(out, *hits);
    }
    const QString thinking = trimmedText(turn, ChatTurn::kThinkingKey);
    if (!thinking.isEmpty()) {
        appendBlock(out, QStringLiteral("**Thinking**"));
        appendBlock(out, thinking);
    }
    if (const KessalJson* metrics = record.metrics(); metrics != nullptr && !metrics->empty()) {
        appendBlock(out, QStringLiteral("**Inference metrics**"));
        for (const auto& [key, value] : metrics->items()) {
            out += "- `" + QString::fromStdString(key) + "`: " + metricText(value) + '\n';
        }
        out += '\n';
    }
    const QString assistant = trimmedText(turn, ChatTurn::kAssistantKey);
    if (!assistant.isEmpty()) {
        appendBlock(out, QStringLiteral("**Assistant**"));
        appendBlock(out, assistant);
    }
    appendBlock(out, QStringLiteral("---"));
}

}  // namespace

AIChatExportResult AIChatExport::exportChat(const QString& chatId, const std::optional<QString>& modelTitle,
                                            const QString& projectId, const QString& projectName,
                                            const std::optional<QString>& repoId, const KessalJson& turns,
                                            const KessalJson* lastMetrics, const QDateTime& now) {
    const QString folder = chatlogsDirectory();
    // Converted once, so the stamp in the file name and exported_at name the same moment whatever
    // time zone the caller's clock uses.
    const QDateTime utc = now.toTimeZone(QTimeZone::utc());
    const QString base =
        folder + "/" + cappedSlug(projectName) + "_" + cappedSlug(chatId) + "_" + utc.toString("yyyyMMdd_HHmmss");

    KessalJson payload = KessalJson::object();
    payload["exported_at"] = isoUtcStamp(utc.toMSecsSinceEpoch() * 1000).toStdString();
    payload["project_id"] = projectId.toStdString();
    payload["project_name"] = projectName.toStdString();
    payload["chat_id"] = chatId.toStdString();
    payload["repo_id"] = exportedTextOrNull(repoId);
    payload["model_title"] = exportedTextOrNull(modelTitle);
    // Counts every entry of the array, while the Markdown numbers only objects: three entries with
    // one non-object give a count of 3 but headings up to "Turn 2". Turns that are not an array
    // count as 0 and render as no messages.
    payload["turn_count"] = turns.is_array() ? turns.size() : std::size_t{0};
    payload["session_metrics_last"] = lastMetrics != nullptr ? *lastMetrics : KessalJson();
    payload["turns"] = turns;

    // The JSON goes out before the Markdown is rendered. Rendering throws on a text field of the
    // wrong kind, and the JSON file is then already written.
    chat_json_file::write(base + ".json", payload, 2);
    const QString markdownPath = base + ".md";
    const QByteArray markdown = markdownFromPayload(payload).toUtf8();
    ZozizadivoStorage::writeFile(markdownPath, markdown);
    return {markdownPath};
}

// Returns one result per exported chat, in listing order. The clock is asked anew for each chat,
// so stamps may differ within one run. An exception ends the loop: files of earlier chats stay,
// but their results are not returned.
std::vector<AIChatExportResult> AIChatExport::exportProjectChats(const TitleForRepo& titleForRepo,
                                                                 const QString& projectId, const QString& projectName,
                                                                 const std::function<QDateTime()>& now) {
    std::vector<AIChatExportResult> results;
    for (const AIProjectChatSummary& chat : AIProjectStorage::listChats(projectId)) {
        // Decided from the summary, so chats without turns are never loaded.
        if (chat.turnCount == 0) {
            continue;
        }
        const std::optional<QString> repoId = chat.hasRepoId ? std::optional<QString>(chat.repoId) : std::nullopt;
        const KessalJson turns = AIProjectStorage::loadChat(projectId, chat.id);
        results.push_back(
            exportChat(chat.id, titleForRepo(repoId), projectId, projectName, repoId, turns, nullptr, now()));
    }
    return results;
}

// Keeps a-z and 0-9 after lowercasing and turns each run of other characters into one "_", with
// none at either end: "My Chat (v2)!" becomes "my_chat_v2". Letters outside ASCII count as
// separators, so a text without any kept character gives an empty slug.
QString AIChatExport::slug(const QString& text) {
    QString out;
    for (const QChar c : text.toLower()) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (kept) {
            out += c;
        } else if (!out.endsWith('_')) {
            out += '_';
        }
    }
    // A text made only of separators is a single "_" here; this check empties it and the next one
    // then finds nothing to remove.
    if (out.startsWith('_')) {
        out.remove(0, 1);
    }
    if (out.endsWith('_')) {
        out.chop(1);
    }
    return out;
}

QString AIChatExport::chatlogsDirectory() {
    return ZozizadivoStorage::makeFolder(ZozizadivoStorage::modelsDir() + "/chatlogs");
}

// The model line takes the title, then the repo id, then the word "model"; only an absent or null
// value moves on to the next.
QString AIChatExport::markdownFromPayload(const KessalJson& payload) {
    const std::optional<QString> projectName = json_member::checkedTextAt(payload, "project_name");
    std::optional<QString> model = json_member::checkedTextAt(payload, "model_title");
    if (!model) {
        model = json_member::checkedTextAt(payload, "repo_id");
    }
    QString out = "# Chat log: " + projectName.value_or(QStringLiteral("project")) + "\n\n";
    out += "- **Exported:** " + headerText(payload, "exported_at") + '\n';
    out += "- **Chat ID:** " + headerText(payload, "chat_id") + '\n';
    out += "- **Model:** " + model.value_or(QStringLiteral("model")) + '\n';
    out += "- **Turns:** " + headerText(payload, "turn_count") + "\n\n";

    const auto turns = payload.find("turns");
    if (turns == payload.end() || !turns->is_array() || turns->empty()) {
        out += QStringLiteral("_No messages._\n");
        return out;
    }
    int number = 0;
    for (const KessalJson& turn : *turns) {
        // Entries that are not objects are passed over without using up a turn number.
        if (turn.is_object()) {
            appendTurn(out, turn, ++number);
        }
    }
    return out;
}
