#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "echo/echo_trait.h"

// The engine's reply to a magnet press. Reading never throws: a value of the wrong kind counts as absent, so a
// "trait" that does not decode leaves the result without a trait (a failure).
struct EchoAbsorbResult {
    bool ok = false;
    std::optional<EchoTrait> trait;
    // The engine's capture count of the species after this absorb.
    std::int64_t count = 0;
    // The species had never been captured before.
    bool firstUnlock = false;
    std::optional<std::string> error;

    static EchoAbsorbResult fromJson(const nlohmann::ordered_json& reply);

    // An echo was absorbed: "ok" with a trait.
    bool absorbed() const { return ok && trait.has_value(); }
};

// The overlay's caption: "New Echo!" for a first capture, else "Absorbed".
std::string echoAbsorbCaption(bool isNew);
// The overlay's line under the caption: "#" + codex number + " " + label.
std::string echoAbsorbLine(const EchoTrait& trait);
// The notice after the effect, pointing the user to the codex.
std::string echoAbsorbNotice(const EchoTrait& trait, bool firstUnlock);
