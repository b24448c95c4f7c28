#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <QColor>

#include <nlohmann/json_fwd.hpp>

// One echo species trait. Echoes that share a trait form a species; its key identifies the species everywhere.
// Decoding takes the default for a missing key or JSON null and throws KessalTypeError for a value of another
// kind (the record as a whole is unreadable). Numbers are rounded to the nearest integer, halves away from zero.
struct EchoTrait {
    std::int64_t act = 0;  // 0 emoji, 1 spin, 2 anchor, 3 pulse; other values occur
    std::string actCue;
    std::int64_t hue = 0;      // used modulo 12
    std::int64_t biomeId = 0;  // echo biome 0..6
    std::string role = "mend";

    static EchoTrait fromJson(const nlohmann::ordered_json& object);
    // "act", "act_cue", "hue", "biome_id", "role", in this order.
    nlohmann::ordered_json toJson() const;

    // The species key: act key name, hue, cue, biome id and role joined by ":".
    std::string key() const;
    // A five-part key whose first part is an integer gets that act's key name there; other text is unchanged.
    static std::string normalizeTraitKey(const std::string& key);
    // The codex number 1..9999, from a 31-bit hash of the key's UTF-16 code units.
    std::int64_t dexNumber() const;
    // The chat's emoji persona this trait names: act 0 with the cue "e" + an integer above 0.
    std::optional<std::int64_t> emojiPersonaId() const;

    // "Emoji", "Spin", "Anchor", "Pulse" for acts 0..3, "?" for others.
    std::string actDisplayName() const;
    std::string displayLabel() const;
    std::string roleLabel() const;
    std::string biomeLabel() const;
    // The one-character badge.
    std::string glyph() const;
    QColor hueColor() const;
    std::string actDescription() const;
    std::string dexSubtitle() const;

    bool operator==(const EchoTrait&) const = default;
};

// One captured species with its number of captures.
struct EchoCodexEntry {
    EchoTrait trait;
    std::int64_t count = 0;

    // A missing or null "trait" decodes as a trait of all defaults.
    static EchoCodexEntry fromJson(const nlohmann::ordered_json& object);
    // "trait" then "count".
    nlohmann::ordered_json toJson() const;

    bool operator==(const EchoCodexEntry&) const = default;
};

// The colour channel by channel (alpha included) from `from` to `to` at t, rounded to the nearest integer.
QColor echoLerpColor(const QColor& from, const QColor& to, double t);

// The echo biome name of an id: "Water", "Forest", "Desert", "Crystal", "Volcanic", "Jelly", "Void" for 0..6,
// "Unknown" otherwise. Distinct from the planet biome names of the world.
std::string echoBiomeName(std::int64_t biomeId);
