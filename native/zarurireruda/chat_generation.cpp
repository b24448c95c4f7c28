/*
 * Starts the two chat tasks, loading a model and generating a reply, and drives what they show
 * from simulated time. A finished load marks the model as loaded, which startChatGeneration
 * requires. A generation works out its reply, retrieved rows and prefill count up front and
 * captures them in its job: progress reveals words through ReplyPlan, and done writes the final
 * stream, history, thread memory and metrics. Both starts touch the chat state only after
 * startTask returned 0, so a refused start keeps the previous model and stream.
 */
#include "zarurireruda/chat_generation.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "zarurireruda/ai_models.h"
#include "zarurireruda/ai_task.h"
#include "zarurireruda/chat_reply.h"
#include "zarurireruda/chat_state.h"
#include "zarurireruda/last_error.h"
#include "zarurireruda/rag_library.h"

namespace zarurireruda {
using nlohmann::ordered_json;

namespace {

constexpr double kChatLoadMs = 1000.0;
constexpr double kMsPerWord = 1000.0 / kStreamWordsPerSecond;
constexpr int32_t kReplyTokenWindow = 512;

// FNV-1a over the bytes. The cast keeps bytes above 127 from being sign-extended, so the hash does
// not depend on whether char is signed.
uint32_t textHash(std::string_view text) {
    uint32_t hash = 2166136261u;
    for (char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return hash;
}

// Counts with the same splitter that cuts the streamed reply, so prompt and reply tokens share one
// unit.
std::size_t wordCount(std::string_view text) {
    return replyPieces(std::string(text)).size();
}

// A missing or non-integer value, such as 3.5 or "4", gives the default. A negative one becomes 0
// before the cast, which would otherwise turn it into a huge count.
std::size_t ragTopK(const ordered_json& config) {
    const auto found = config.find("rag_top_k");
    if (found == config.end() || !found->is_number_integer()) {
        return static_cast<std::size_t>(kDefaultRagTopK);
    }
    return static_cast<std::size_t>(std::max<int64_t>(0, found->get<int64_t>()));
}

std::size_t prefillTokens(const ChatState& chat, std::string_view prompt, const ordered_json& hits) {
    std::size_t tokens = wordCount(chat.systemPrompt) + wordCount(prompt);
    for (const auto& turn : chat.history) {
        for (const char* key : {"user", "assistant"}) {
            // setHistory checks only that turns are objects, so either key may be absent or hold
            // another type; such entries count as nothing.
            if (turn.is_object() && turn.contains(key) && turn[key].is_string()) {
                tokens += wordCount(turn[key].get<std::string>());
            }
        }
    }
    for (const auto& hit : hits) {
        tokens += wordCount(hit["text"].get<std::string>());
    }
    return tokens;
}

struct Speeds {
    double prefillTps;
    double decodeTps;
};

// The jitter comes from the repo id's hash, so a model reports the same speeds on every run. A
// hash ending in 7 gives 0.7, on the GPU 827.0 and 58.7.
Speeds speedsOf(int32_t backend, uint32_t hash) {
    const double jitter = static_cast<double>(hash % 10) / 10.0;
    switch (backend) {
        case kBackendGpu:
            return {820.0 + jitter * 10.0, 58.0 + jitter};
        case kBackendCpuSimd:
            return {265.0 + jitter * 10.0, 31.5 + jitter};
        default:
            return {210.0 + jitter * 10.0, 24.0 + jitter};
    }
}

double rounded(double value) {
    return std::round(value * 10.0) / 10.0;
}

ordered_json replyMetrics(const ChatState& chat, std::size_t prefill, std::size_t replyTokens, int32_t requested,
                          double totalMs) {
    const uint32_t hash = textHash(chat.repoId);
    const Speeds speeds = speedsOf(chat.backend, hash);
    // The floor of 1 ms avoids a division by zero. For example 100 prefill and 20 reply tokens in
    // 2000 ms give a total of 60.0 per second.
    const double seconds = std::max(totalMs, 1.0) / 1000.0;
    return ordered_json{{"prefill_tps", rounded(speeds.prefillTps)},
                        {"decode_tps", rounded(speeds.decodeTps)},
                        {"total_tps", rounded(static_cast<double>(prefill + replyTokens) / seconds)},
                        {"ram_mb", 280.0 + static_cast<double>(hash % 200)},
                        {"vram_mb", chat.backend == kBackendGpu ? 190.0 + static_cast<double>(hash % 90) : 0.0},
                        {"prefill_tokens", prefill},
                        {"turns_dropped", 0},
                        {"reply_tokens_requested", requested},
                        {"reply_tokens_budget", std::min(requested, kReplyTokenWindow)}};
}

// The hits the reply is given: the selected library's rows, else the open thread's memory rows.
ordered_json replyHits(const Held& held, const ChatState& chat, std::string_view prompt) {
    const std::size_t topK = ragTopK(chat.genConfig);
    // A selected project decides alone: even when its library yields no hits, the thread memory is
    // not consulted.
    if (!chat.projectId.empty()) {
        return libraryHits(held, chat.projectId, prompt, topK);
    }
    const auto memory = chat.threadMemory.find(chat.threadId);
    if (!chat.threadId.empty() && memory != chat.threadMemory.end()) {
        return topHits(memory->second, prompt, topK);
    }
    return ordered_json::array();
}

// The stream of one reply as a function of the simulated time since its start: the prefill, then one word
// each kMsPerWord. The sequence number follows from what is shown, so every reader sees the same numbers.
struct ReplyPlan {
    std::vector<std::string> pieces;
    double prefillMs = 0.0;
    int64_t baseSeq = 0;
    std::size_t hitCount = 0;

    double totalMs() const { return prefillMs + kMsPerWord * static_cast<double>(pieces.size()); }

    // Before the prefill ends the stream is left as startChatGeneration set it.
    void show(ChatStream& stream, double elapsedMs) const {
        if (elapsedMs < prefillMs) {
            return;
        }
        // The + 1 shows the first word at the moment the prefill ends; 2.5 word times later there
        // are 3. At totalMs the sum is one too many, which min cuts off.
        const auto words = std::min(pieces.size(), static_cast<std::size_t>((elapsedMs - prefillMs) / kMsPerWord) + 1);
        // With baseSeq 10 and 3 pieces, the prefill has number 11, the words 12 to 14 and the
        // finished reply 15, so each visible change has its own number.
        stream.seq = baseSeq + 1 + static_cast<int64_t>(words);
        stream.phase = "decode";
        stream.detail = "Decoding " + std::to_string(words) + "/" + std::to_string(pieces.size());
        stream.text = firstPieces(pieces, words);
    }
};

}  // namespace

int32_t startChatLoad(const Held& held, const char* repoIdArg, int32_t backend) {
    const auto repoId = checkedRepoId(held, repoIdArg);
    if (!repoId) {
        return -1;
    }
    const auto root = modelsRoot(held);
    if (!root) {
        setError(held, kGlobalSlot, kNoStorageRoot);
        return -1;
    }
    if (backend != kBackendCpuTiled && backend != kBackendGpu && backend != kBackendCpuSimd) {
        setError(held, kGlobalSlot, "unknown inference backend " + std::to_string(backend));
        return -1;
    }
    if (!entityExists(*root, *repoId)) {
        setError(held, kGlobalSlot, "No .entity file for " + *repoId + " — convert it in AI Models first");
        return -1;
    }
    TaskJob job;
    job.phase = "chat_load";
    job.repoId = *repoId;
    job.detail = "Loading " + *repoId;
    job.durationMs = kChatLoadMs;
    // The cast truncates, so 100% appears only when the fraction reaches 1.
    job.progress = [](const Held&, double fraction, ordered_json& record) {
        record["detail"] = "Loading weights · " + std::to_string(static_cast<int>(fraction * 100)) + "%";
    };
    // The id is captured by value because the callback outlives this function's locals. A GPU
    // request on a chat with noGpu set ends on kBackendCpuTiled, and the result says so with
    // no_gpu.
    job.done = [id = *repoId, backend](const Held& doneHeld) {
        ChatState& chat = chatState(doneHeld);
        const bool fallback = backend == kBackendGpu && chat.noGpu;
        chat.loaded = true;
        chat.repoId = id;
        chat.backend = fallback ? kBackendCpuTiled : backend;
        ordered_json result{{"repo_id", id}, {"inference_backend", chat.backend}};
        if (fallback) {
            result["no_gpu"] = true;
        }
        return TaskOutcome::json(result);
    };
    const int32_t status = startTask(held, std::move(job));
    if (status == 0) {
        ChatState& chat = chatState(held);
        // From here until done runs, startChatGeneration refuses to start, although the repo id
        // already names the new model.
        chat.loaded = false;
        chat.repoId = *repoId;
        chat.backend = backend;
    }
    return status;
}

int32_t startChatGeneration(const Held& held, const char* promptArg, int32_t maxTokens, int32_t profile) {
    ChatState& chat = chatState(held);
    if (!chat.loaded) {
        setError(held, kGlobalSlot, "No chat model loaded");
        return -1;
    }
    if (maxTokens <= 0) {
        setError(held, kGlobalSlot, "reply-token limit must be positive");
        return -1;
    }
    if (profile < 0 || profile > 2) {
        setError(held, kGlobalSlot, "unknown generation profile " + std::to_string(profile));
        return -1;
    }
    const std::string prompt = promptArg == nullptr ? std::string() : std::string(promptArg);
    // The capped budget limits the reply, while the metrics report the caller's number beside it:
    // a request of 800 shows 800 requested and a budget of 512.
    const int32_t budget = std::min(maxTokens, kReplyTokenWindow);
    // The whole reply is fixed here, so settings or history changed while the task runs do not
    // alter its text.
    const std::string reply = chatReply(ReplyRequest{.systemPrompt = chat.systemPrompt,
                                                     .prompt = prompt,
                                                     .historyLength = chat.history.size(),
                                                     .profile = profile,
                                                     .maxTokens = budget,
                                                     .thinking = isThinkingModel(chat.repoId),
                                                     .mode = chat.replyMode});
    const ordered_json hits = replyHits(held, chat, prompt);
    const std::size_t prefill = prefillTokens(chat, prompt, hits);

    ReplyPlan plan;
    plan.pieces = replyPieces(reply);
    // 100 prefill tokens take 350 ms; from 225 tokens on the time stays at 600 ms.
    plan.prefillMs = std::min(600.0, 150.0 + 2.0 * static_cast<double>(prefill));
    // Counting on from the last stream's number keeps the sequence rising from one reply to the
    // next.
    plan.baseSeq = chat.stream.seq;
    plan.hitCount = hits.size();

    TaskJob job;
    job.phase = "chat_generate";
    job.repoId = chat.repoId;
    job.detail = plan.hitCount > 0 ? "Reading " + std::to_string(plan.hitCount) + " retrieved rows…" : "Prefill…";
    job.durationMs = plan.totalMs();
    // The plan is copied into the callbacks because the job outlives this call. Multiplying the
    // fraction by the total time gives back the elapsed milliseconds that show expects.
    job.progress = [plan](const Held& progressHeld, double fraction, ordered_json& record) {
        ChatStream& stream = chatState(progressHeld).stream;
        plan.show(stream, fraction * plan.totalMs());
        // During the prefill the record keeps the detail given to the job above.
        if (stream.phase == "decode") {
            record["detail"] = stream.detail;
        }
    };
    job.done = [plan, prompt, reply, hits, prefill, maxTokens](const Held& doneHeld) {
        ChatState& done = chatState(doneHeld);
        done.stream.seq = plan.baseSeq + 2 + static_cast<int64_t>(plan.pieces.size());
        done.stream.phase = "done";
        done.stream.detail = "Done";
        // Written in full, whichever word progress showed last.
        done.stream.text = reply;
        // The turn joins the history here and not at the start, so a running generation leaves the
        // history unchanged.
        done.history.push_back({{"user", prompt}, {"assistant", reply}});
        rememberTurn(doneHeld, prompt, reply);
        const ordered_json metrics = replyMetrics(done, prefill, plan.pieces.size(), maxTokens, plan.totalMs());
        done.lastMetrics = metrics;
        return TaskOutcome::json({{"metrics", metrics}, {"rag_hits", hits}});
    };
    const int32_t status = startTask(held, std::move(job));
    if (status == 0) {
        // Replaces the previous reply, including its text, once the new task is accepted.
        chat.stream = ChatStream{plan.baseSeq + 1, "prefill", "Prefill " + std::to_string(prefill) + " tokens", ""};
    }
    return status;
}

}  // namespace zarurireruda
