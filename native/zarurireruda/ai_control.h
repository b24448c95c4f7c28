#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "zarurireruda/chat_reply.h"
#include "zarurireruda/state_lock.h"

namespace zarurireruda {

// The control switches of the AI groups (see docs/standin-engine.md): "task_fail", "reply_mode", "no_gpu".
struct AiControl {
    std::optional<std::optional<std::string>> taskFail;  // set to none: cleared
    std::optional<ReplyMode> replyMode;
    std::optional<bool> noGpu;
};

bool isAiControlKey(std::string_view key);
// Reads one of the keys into the change; the problem's text for a malformed value.
std::optional<std::string> readAiControl(std::string_view key, const nlohmann::json& value, AiControl& change);
void applyAiControl(const Held&, const AiControl& change);

// Control reset: the task slot, the chat, the libraries' ingest queue and the storage root back to their start
// (files on disk stay).
void resetAiState(const Held&);

}  // namespace zarurireruda
