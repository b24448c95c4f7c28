#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "zarurireruda/chat_reply.h"
#include "zarurireruda/state_lock.h"

namespace zarurireruda {

// The one chat of the library: the loaded model, the selection (library or zarnik thread), the history, the
// system prompt, the generation settings, the stream of the running reply and the switches of the control
// export. Timed work (loads, replies) runs in the task slot (ai_task.h).

inline constexpr int32_t kBackendCpuTiled = 0;
inline constexpr int32_t kBackendGpu = 1;
inline constexpr int32_t kBackendCpuSimd = 2;

struct ChatStream {
    int64_t seq = 0;
    std::string phase;  // "prefill" | "decode" | "done"; empty before the first reply
    std::string detail;
    std::string text;
};

struct ChatState {
    bool loaded = false;
    std::string repoId;
    int32_t backend = kBackendCpuTiled;
    nlohmann::ordered_json genConfig = nlohmann::ordered_json::object();
    std::string projectId;
    std::string threadId;
    std::string threadStyle = "spark";
    // the memory rows of each zarnik thread, as retrieval rows {row_id, source, source_row, text}
    std::map<std::string, std::vector<nlohmann::ordered_json>> threadMemory;
    nlohmann::ordered_json history = nlohmann::ordered_json::array();
    std::string systemPrompt;
    ChatStream stream;
    nlohmann::ordered_json lastMetrics = nlohmann::ordered_json::object();
    ReplyMode replyMode = ReplyMode::Normal;
    bool noGpu = false;  // control switch: GPU loads fall back to the tiled CPU backend
};

ChatState& chatState(const Held&);

// The switch {"reply_mode": ...} of the control export, also used by the multiplex client's replies.
ReplyMode currentReplyMode(const Held&);
void setReplyMode(const Held&, ReplyMode mode);
// The switch {"no_gpu": true}: GPU loads and GPU test replies run on the CPU.
void setNoGpu(const Held&, bool noGpu);

// The status reply {loaded, repo_id, inference_backend, use_gpu, use_simd, last_metrics, memory_count}.
nlohmann::ordered_json chatStatusJson(const Held&);
// The stream reply {seq, phase, detail, text}.
nlohmann::ordered_json chatStreamJson(const Held&);

// Memory rows of the open thread: the turns given (SetHistory) or made (each reply) while it is open.
void rememberTurns(const Held&, const nlohmann::ordered_json& turns);
void rememberTurn(const Held&, const std::string& user, const std::string& assistant);

// Everything back to an unloaded chat (control reset).
void resetChat(const Held&);

}  // namespace zarurireruda
