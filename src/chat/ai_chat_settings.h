#pragma once

#include <cstdint>

#include "base/kessal_json_fwd.h"

class KessalEngine;

// The one global set of chat generation settings, kept in "ai_chat_settings.json" in the save-folder root.
// Nine values form the engine's generation config; the reply-token limit travels with each generate call.
// No value is clamped or rejected.
struct AIChatSettings {
    std::int64_t max_reply_tokens = 512;
    std::int64_t rag_top_k = 4;
    double temperature = 0.0;
    std::int64_t top_k = 40;
    bool deterministic = true;
    std::int64_t min_tokens = 8;
    double repetition_penalty = 1.1;
    std::int64_t repetition_window = 64;
    std::int64_t max_consecutive_repeats = 3;
    std::int64_t no_repeat_ngram = 3;

    static AIChatSettings defaults() { return {}; }

    // All ten keys in file order.
    KessalJson toJson() const;
    // Missing or null keys take the defaults; integers accept any number, rounded half away from zero; a value
    // of another kind (or anything that is not an object) gives all defaults and sets `damaged`.
    static AIChatSettings fromJson(const KessalJson& object, bool* damaged = nullptr);
    // The nine keys of the engine's generation config, in the engine's order.
    KessalJson toEngineConfig() const;

    // Never fails: a missing or unreadable file gives the defaults.
    static AIChatSettings load();
    // Writes the compact file whole; a failure is logged and told to the user once, the settings stay.
    void save() const;
    // KessalAIChatSetGenConfigJSON with the engine config; the engine's status.
    std::int32_t applyTo(KessalEngine& engine) const;
    // load, then applyTo (its status ignored).
    static AIChatSettings loadAndApply(KessalEngine& engine);

    bool operator==(const AIChatSettings&) const = default;
};
