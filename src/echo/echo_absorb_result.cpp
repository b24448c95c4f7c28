#include "echo/echo_absorb_result.h"

#include "echo/echo_json_fields.h"
#include "engine/kessal_error.h"
#include "engine/kessal_json.h"

namespace {

using Json = nlohmann::ordered_json;

const Json* member(const Json& reply, const char* key) {
    const auto found = reply.find(key);
    return found == reply.end() || found->is_null() ? nullptr : &*found;
}

std::optional<EchoTrait> traitOf(const Json* value) {
    if (value == nullptr) {
        return std::nullopt;
    }
    try {
        return EchoTrait::fromJson(*value);
    } catch (const KessalError&) {
        return std::nullopt;
    }
}

}  // namespace

EchoAbsorbResult EchoAbsorbResult::fromJson(const Json& reply) {
    EchoAbsorbResult result;
    if (!reply.is_object()) {
        return result;
    }
    result.ok = echo_json::flagAt(reply, "ok");
    result.trait = traitOf(member(reply, "trait"));
    const Json* count = member(reply, "count");
    result.count = count != nullptr && count->is_number() ? echo_json::roundedInt(*count) : 0;
    result.firstUnlock = echo_json::flagAt(reply, "first_unlock");
    const Json* error = member(reply, "error");
    if (error != nullptr && error->is_string()) {
        result.error = error->get<std::string>();
    }
    return result;
}

std::string echoAbsorbCaption(bool isNew) {
    return isNew ? "New Echo!" : "Absorbed";
}

std::string echoAbsorbLine(const EchoTrait& trait) {
    return "#" + std::to_string(trait.dexNumber()) + " " + trait.displayLabel();
}

std::string echoAbsorbNotice(const EchoTrait& trait, bool firstUnlock) {
    if (firstUnlock) {
        return "Registered #" + std::to_string(trait.dexNumber()) + " — open Codex to assign a party slot";
    }
    return "Absorbed " + trait.displayLabel() + " — open Codex to assign";
}
