// The chat group: the chat's selection, history, settings, generation and its replies.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "zarurireruda/ai_task.h"
#include "zarurireruda/call_entry.h"
#include "zarurireruda/chat_generation.h"
#include "zarurireruda/chat_state.h"
#include "zarurireruda/last_error.h"
#include "zarurireruda/owned_strings.h"
#include "zarurireruda/standin_api.h"
#include "zarurireruda/state_lock.h"

using namespace zarurireruda;
using nlohmann::ordered_json;

namespace {

std::string textOf(const char* text) {
    return text == nullptr ? std::string() : std::string(text);
}

// Null and malformed text both give a discarded value, since the last argument of parse turns
// exceptions off. Such a value is neither object nor array, so callers need just one type test.
ordered_json parsed(const char* text) {
    return text == nullptr ? ordered_json(nlohmann::json::value_t::discarded)
                           : ordered_json::parse(text, nullptr, false);
}

int32_t setGenConfig(const Held& held, const char* configJson) {
    ordered_json config = parsed(configJson);
    if (!config.is_object()) {
        setError(held, kGlobalSlot, "generation config must be a JSON object");
        return -1;
    }
    // The new config replaces the old one whole, without merging keys. A rejected text returns
    // earlier and leaves the old config in place.
    chatState(held).genConfig = std::move(config);
    clearError(held, kGlobalSlot);
    return 0;
}

int32_t setHistory(const Held& held, const char* historyJson) {
    ordered_json turns = parsed(historyJson);
    // The flag starts as the array test and can only turn false, so an object or unparsable text
    // fails whatever the loop sees. An empty array passes and empties the history.
    bool turnsAreObjects = turns.is_array();
    for (const auto& turn : turns) {
        turnsAreObjects = turnsAreObjects && turn.is_object();
    }
    if (!turnsAreObjects) {
        setError(held, kGlobalSlot, "history must be a JSON array of turn objects");
        return -1;
    }
    // rememberTurns has to read the turns before the next line moves them away.
    rememberTurns(held, turns);
    chatState(held).history = std::move(turns);
    clearError(held, kGlobalSlot);
    return 0;
}

// A null id is stored as an empty one, which replyHits treats as no open thread. A null or empty
// style becomes "spark", so no input is refused.
int32_t setZarnikThread(const Held& held, const char* threadId, const char* style) {
    ChatState& chat = chatState(held);
    chat.threadId = textOf(threadId);
    chat.threadStyle = style == nullptr || *style == '\0' ? std::string("spark") : std::string(style);
    clearError(held, kGlobalSlot);
    return 0;
}

// Drops the memory rows of the open thread along with the turns; otherwise replyHits could still
// retrieve from the cleared conversation. Rows of other threads stay.
void clearHistory(const Held& held) {
    ChatState& chat = chatState(held);
    chat.history = ordered_json::array();
    chat.threadMemory.erase(chat.threadId);
}

// Advances the task and builds the text under one lock, so no other thread can change the chat
// between the two steps. The Held needs a name here: a temporary would end with its own statement.
template <typename Reply>
char* advancedReply(Reply&& reply) {
    const Held held = lockState();
    advanceTask(held);
    return makeOwnedText(held, reply(held).dump(), TextOwner::Engine);
}

}  // namespace

extern "C" int32_t KessalAIChatLoadModel(const char* repoId, int32_t backend) {
    // The temporary from lockState lives until startChatLoad has returned, so the lock covers all
    // of it and is released before callExport logs the call. Capturing by reference is enough
    // because callExport runs the body before it returns.
    return callExport<KessalExport::KessalAIChatLoadModel>([&] { return startChatLoad(lockState(), repoId, backend); },
                                                           repoId, backend);
}

extern "C" int32_t KessalAIChatSetGenConfigJSON(const char* configJson) {
    return callExport<KessalExport::KessalAIChatSetGenConfigJSON>([&] { return setGenConfig(lockState(), configJson); },
                                                                  configJson);
}

extern "C" void KessalAIChatSetProject(const char* projectId) {
    // Null or an empty id deselects the project, and replyHits then turns to the open thread's
    // memory. As a void export it neither sets nor clears the last error.
    callExport<KessalExport::KessalAIChatSetProject>([&] { chatState(lockState()).projectId = textOf(projectId); },
                                                     projectId);
}

extern "C" int32_t KessalAIChatSetZarnikThread(const char* threadId, const char* style) {
    return callExport<KessalExport::KessalAIChatSetZarnikThread>(
        [&] { return setZarnikThread(lockState(), threadId, style); }, threadId, style);
}

extern "C" int32_t KessalAIChatSetHistoryJSON(const char* historyJson) {
    return callExport<KessalExport::KessalAIChatSetHistoryJSON>([&] { return setHistory(lockState(), historyJson); },
                                                                historyJson);
}

extern "C" void KessalAIChatClearHistory(void) {
    callExport<KessalExport::KessalAIChatClearHistory>([] { clearHistory(lockState()); });
}

extern "C" void KessalAIChatSetSystemPrompt(const char* prompt) {
    callExport<KessalExport::KessalAIChatSetSystemPrompt>([&] { chatState(lockState()).systemPrompt = textOf(prompt); },
                                                          prompt);
}

extern "C" int32_t KessalAIChatGenerate(const char* prompt, int32_t maxTokens) {
    // The same as KessalAIChatGenerateEx with profile 0. A result of 0 says that the task was
    // started, not that a reply exists; the text is read through the stream and history exports.
    return callExport<KessalExport::KessalAIChatGenerate>(
        [&] { return startChatGeneration(lockState(), prompt, maxTokens, 0); }, prompt, maxTokens);
}

extern "C" int32_t KessalAIChatGenerateEx(const char* prompt, int32_t maxTokens, int32_t profile) {
    return callExport<KessalExport::KessalAIChatGenerateEx>(
        [&] { return startChatGeneration(lockState(), prompt, maxTokens, profile); }, prompt, maxTokens, profile);
}

extern "C" char* KessalAIChatGetStatusJSON(void) {
    return callExport<KessalExport::KessalAIChatGetStatusJSON>([] { return advancedReply(chatStatusJson); });
}

extern "C" char* KessalAIChatGetStreamJSON(void) {
    return callExport<KessalExport::KessalAIChatGetStreamJSON>([] { return advancedReply(chatStreamJson); });
}

extern "C" char* KessalAIChatGetHistoryJSON(void) {
    // The lambda's deduced return type is a value, so the history is copied and the text is made
    // from that copy.
    return callExport<KessalExport::KessalAIChatGetHistoryJSON>(
        [] { return advancedReply([](const Held& held) { return chatState(held).history; }); });
}
