/*
 * Takes the AI control switches from JSON into engine state in two steps. readAiControl parses one
 * key at a time into an AiControl without touching shared state, so it needs no lock, and a caller
 * can reject a bad value before anything takes effect. applyAiControl then sets only the switches
 * that were read, under the state lock, and resetAiState returns the AI groups to their start.
 */
#include "zarurireruda/ai_control.h"

#include "zarurireruda/ai_models.h"
#include "zarurireruda/ai_task.h"
#include "zarurireruda/chat_state.h"
#include "zarurireruda/rag_library.h"

namespace zarurireruda {

bool isAiControlKey(std::string_view key) {
    return key == "task_fail" || key == "reply_mode" || key == "no_gpu";
}

// An empty result means the key was read; a text is the problem, and the change then keeps what it
// had.
std::optional<std::string> readAiControl(std::string_view key, const nlohmann::json& value, AiControl& change) {
    if (key == "task_fail") {
        if (value.is_null()) {
            // The outer optional is set and the inner one is empty, which tells applyAiControl to
            // clear the phase rather than leave it alone.
            change.taskFail = std::optional<std::string>();
        } else if (value.is_string() && !value.get<std::string>().empty()) {
            change.taskFail = value.get<std::string>();
        } else {
            return std::string("\"task_fail\" needs a phase or null");
        }
        return std::nullopt;
    }
    if (key == "reply_mode") {
        if (value.is_null() || value == "normal") {
            change.replyMode = ReplyMode::Normal;
        } else if (value == "repeat") {
            change.replyMode = ReplyMode::Repeat;
        } else if (value == "error_words") {
            change.replyMode = ReplyMode::ErrorWords;
        } else if (value == "empty") {
            change.replyMode = ReplyMode::Empty;
        } else {
            return std::string("\"reply_mode\" needs \"repeat\", \"error_words\", \"empty\", \"normal\" or null");
        }
        return std::nullopt;
    }
    if (key == "no_gpu") {
        if (!value.is_boolean()) {
            return std::string("\"no_gpu\" needs true or false");
        }
        change.noGpu = value.get<bool>();
        return std::nullopt;
    }
    return "unknown key \"" + std::string(key) + "\"";
}

void applyAiControl(const Held& held, const AiControl& change) {
    if (change.taskFail) {
        setTaskFailPhase(held, *change.taskFail);
    }
    if (change.replyMode) {
        setReplyMode(held, *change.replyMode);
    }
    if (change.noGpu) {
        setNoGpu(held, *change.noGpu);
    }
}

void resetAiState(const Held& held) {
    resetTaskSlot(held);
    resetChat(held);
    resetRag(held);
    resetModels(held);
}

}  // namespace zarurireruda
