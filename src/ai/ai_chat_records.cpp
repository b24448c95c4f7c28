/*
 * Turns parsed chat and library JSON into summary fields and preview texts. Missing optional
 * fields keep their defaults, but a wrong overall shape throws std::runtime_error, so code that
 * lists many records has to catch it.
 */
#include "ai/ai_chat_records.h"

#include <stdexcept>

#include "ai/chat_preview.h"
#include "ai/json_field.h"
#include "app/safe_file_name.h"
#include "engine/kessal_json.h"

namespace {

// The text under key; absent, null or another kind gives an empty text.
QString textOf(const KessalJson& turn, const char* key) {
    const auto it = turn.find(key);
    if (it == turn.end() || !it->is_string()) {
        return {};
    }
    return QString::fromStdString(it->get_ref<const std::string&>());
}

}  // namespace

AIProjectSummary AIProjectSummary::fromJson(const KessalJson& object) {
    if (!object.is_object()) {
        throw std::runtime_error("a library is not an object");
    }
    AIProjectSummary summary;
    summary.id = json_field::optionalString(object, "id").value_or(summary.id);
    summary.name = json_field::optionalString(object, "name").value_or(summary.name);
    summary.docCount = json_field::optionalInteger(object, "doc_count").value_or(summary.docCount);
    summary.chunkCount = json_field::optionalInteger(object, "chunk_count").value_or(summary.chunkCount);
    // The value is not kept; the call is made because optionalString throws when the key holds
    // another kind.
    json_field::optionalString(object, "created_at");
    return summary;
}

namespace AIChatStorage {

QString previewFromTurns(const KessalJson& turns) {
    // A chat without turns is normal and gets the preview of two empty texts. Only a last turn
    // that is not an object throws.
    if (!turns.is_array() || turns.empty()) {
        return chatPreviewOf(QString(), QString());
    }
    const KessalJson& last = turns.back();
    if (!last.is_object()) {
        throw std::runtime_error("the last turn is not an object");
    }
    return chatPreviewOf(textOf(last, "assistant"), textOf(last, "user"));
}

}  // namespace AIChatStorage

bool isSafeChatId(const QString& id) {
    return isSafeFileName(id);
}
