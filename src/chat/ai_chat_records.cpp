/*
 * Turns the engine's JSON for a library into a typed record, makes the preview text of a chat from
 * its turns, and checks ids before they name a file or folder.
 */
#include "chat/ai_chat_records.h"

#include <stdexcept>

#include "app/safe_file_name.h"
#include "base/json_member.h"
#include "base/kessal_json.h"
#include "chat/chat_preview.h"
#include "chat/chat_turn.h"

AIProjectSummary AIProjectSummary::fromJson(const KessalJson& object) {
    if (!object.is_object()) {
        throw std::runtime_error("a library is not an object");
    }
    AIProjectSummary summary;
    // Each field falls back to its own initial value, so an entry without a name stays "Project"
    // and one without counts shows 0.
    summary.id = json_member::checkedTextAt(object, "id").value_or(summary.id);
    summary.name = json_member::checkedTextAt(object, "name").value_or(summary.name);
    summary.docCount =
        json_member::checkedInt64At(object, "doc_count", json_member::IntRule::Strict).value_or(summary.docCount);
    summary.chunkCount =
        json_member::checkedInt64At(object, "chunk_count", json_member::IntRule::Strict).value_or(summary.chunkCount);
    // Called only for its check: a value of another kind throws, though the date itself is not
    // kept.
    json_member::checkedTextAt(object, "created_at");
    return summary;
}

namespace AIChatStorage {

QString previewFromTurns(const KessalJson& turns) {
    if (!turns.is_array() || turns.empty()) {
        return chatPreviewOf(QString(), QString());
    }
    // Only the last turn is decoded, so the kind of earlier ones does not matter.
    const KessalJson& last = turns.back();
    if (!last.is_object()) {
        throw std::runtime_error("the last turn is not an object");
    }
    const ChatTurn turn = ChatTurn::fromJson(last);
    return chatPreviewOf(turn.assistant(), turn.user());
}

}  // namespace AIChatStorage

bool isSafeChatId(const QString& id) {
    return isSafeFileName(id);
}
