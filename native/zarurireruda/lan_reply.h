#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "zarurireruda/owned_strings.h"
#include "zarurireruda/state_lock.h"

namespace zarurireruda {

// The owned reply of a LAN or telemetry export: compact JSON, malformed UTF-8 in texts replaced.
inline char* lanReply(const Held& held, const nlohmann::ordered_json& reply) {
    return makeOwnedText(held, reply.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace),
                         TextOwner::Engine);
}

// A text argument; null reads as "".
inline std::string textArg(const char* text) {
    return text == nullptr ? std::string() : std::string(text);
}

}  // namespace zarurireruda
