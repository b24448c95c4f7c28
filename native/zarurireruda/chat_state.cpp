/*
 * Keeps the single chat state of the process and turns parts of it into JSON replies. Access goes
 * through chatState, whose Held argument makes the caller show that it has the state lock. Memory
 * rows are filed under the open thread, so the thread must be chosen before turns are remembered.
 */
#include "zarurireruda/chat_state.h"

#include <utility>

namespace zarurireruda {
using nlohmann::ordered_json;

// The object is created on first use and never deleted, so it stays usable while the process shuts
// down.
ChatState& chatState(const Held&) {
    static ChatState& chat = *new ChatState();
    return chat;
}

ReplyMode currentReplyMode(const Held& held) {
    return chatState(held).replyMode;
}

void setReplyMode(const Held& held, ReplyMode mode) {
    chatState(held).replyMode = mode;
}

void setNoGpu(const Held& held, bool noGpu) {
    chatState(held).noGpu = noGpu;
}

ordered_json chatStatusJson(const Held& held) {
    const ChatState& chat = chatState(held);
    // A lookup with find leaves the map unchanged; a thread without rows counts as 0.
    const auto memory = chat.threadMemory.find(chat.threadId);
    const std::size_t memoryCount =
        chat.threadId.empty() || memory == chat.threadMemory.end() ? 0 : memory->second.size();
    return ordered_json{{"loaded", chat.loaded},
                        {"repo_id", chat.repoId},
                        {"inference_backend", chat.backend},
                        {"use_gpu", chat.backend == kBackendGpu},
                        {"use_simd", chat.backend == kBackendCpuSimd},
                        {"last_metrics", chat.lastMetrics},
                        {"memory_count", memoryCount}};
}

ordered_json chatStreamJson(const Held& held) {
    const ChatStream& stream = chatState(held).stream;
    return ordered_json{{"seq", stream.seq}, {"phase", stream.phase}, {"detail", stream.detail}, {"text", stream.text}};
}

void rememberTurns(const Held& held, const ordered_json& turns) {
    ChatState& chat = chatState(held);
    if (chat.threadId.empty()) {
        return;
    }
    // The given turns replace the thread's rows, so the numbering starts again at 1.
    chat.threadMemory[chat.threadId].clear();
    for (const auto& turn : turns) {
        // A missing or non-text entry becomes empty text, and the turn still gets its row.
        const auto text = [&turn](const char* key) {
            return turn.contains(key) && turn[key].is_string() ? turn[key].get<std::string>() : std::string();
        };
        rememberTurn(held, text("user"), text("assistant"));
    }
}

void rememberTurn(const Held& held, const std::string& user, const std::string& assistant) {
    ChatState& chat = chatState(held);
    if (chat.threadId.empty()) {
        return;
    }
    // Row numbers come from the size before the push: with two rows stored, the next is "aurn_3"
    // with source_row 3.
    std::vector<ordered_json>& rows = chat.threadMemory[chat.threadId];
    rows.push_back({{"row_id", "aurn_" + std::to_string(rows.size() + 1)},
                    {"source", "zarnik:" + chat.threadId},
                    {"source_row", rows.size() + 1},
                    {"text", user + "\n" + assistant}});
}

void resetChat(const Held& held) {
    // Assigning in place keeps references to the chat valid. The control switches, thread memory
    // and stream number go back to their defaults too.
    chatState(held) = ChatState{};
}

}  // namespace zarurireruda
