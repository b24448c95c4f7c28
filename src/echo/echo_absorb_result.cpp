/*
 * Decodes the engine's reply to an absorb and builds the short texts that announce it. The fields
 * are read one by one, so a bad field falls back to its default while the others keep their
 * values. The text functions need a trait, so a caller must first make sure that the result has
 * one.
 */
#include "echo/echo_absorb_result.h"

#include "base/json_member.h"
#include "base/kessal_error.h"
#include "base/kessal_json.h"

namespace {

using Json = nlohmann::ordered_json;

// Catching the decoding error here makes a broken trait an absent one, so absorbed() is false even
// when "ok" is true.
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
    // A reply that is an array, a string or null gives the defaults: not ok, no trait, count 0.
    if (!reply.is_object()) {
        return result;
    }
    result.ok = json_member::boolAt(reply, "ok").value_or(false);
    result.trait = traitOf(json_member::at(reply, "trait"));
    result.count = json_member::int64At(reply, "count", json_member::IntRule::Round).value_or(0);
    result.firstUnlock = json_member::boolAt(reply, "first_unlock").value_or(false);
    result.error = json_member::stringAt(reply, "error");
    return result;
}

std::string echoAbsorbCaption(bool isNew) {
    return isNew ? "New Echo!" : "Absorbed";
}

std::string echoAbsorbLine(const EchoTrait& trait) {
    // Appended piece by piece: GCC 12 warns falsely on a literal plus a temporary at -O3.
    std::string line = "#";
    line += std::to_string(trait.dexNumber());
    line += ' ';
    line += trait.displayLabel();
    return line;
}

std::string echoAbsorbNotice(const EchoTrait& trait, bool firstUnlock) {
    if (firstUnlock) {
        return "Registered #" + std::to_string(trait.dexNumber()) + " — open Codex to assign a party slot";
    }
    return "Absorbed " + trait.displayLabel() + " — open Codex to assign";
}
