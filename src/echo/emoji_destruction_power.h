#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include <nlohmann/json_fwd.hpp>

// The six integer genes the engine's power lab fires.
struct PowerGenes {
    std::int64_t radial = 1;
    std::int64_t vertical = 0;
    std::int64_t lateral = 0;
    std::int64_t spin = 0;
    std::int64_t pattern = 0;
    std::int64_t phase = 0;

    // Each gene is rounded, 0 when missing or null (an object without any gene gives six zeros).
    static PowerGenes fromJson(const nlohmann::ordered_json& object);

    bool operator==(const PowerGenes&) const = default;
};

// The destruction power of one emoji persona; its id is the persona's id and its image the persona's emoji.
struct EmojiDestructionPower {
    std::int64_t id = 0;
    std::string name;
    std::string file;
    std::string cue;
    std::string powerTitle;
    std::string powerKind;
    std::string powerDescription;
    std::string instruct = "composite";
    PowerGenes genes;  // radial 1, the others 0, when "genes" is missing or null
    std::int64_t magnitude = 8;
    double radius = 8.0;
    double bearing = 0.0;  // degrees

    // Missing keys and nulls take the defaults; a value of the wrong kind throws KessalTypeError.
    static EmojiDestructionPower fromJson(const nlohmann::ordered_json& object);
    // The packaged emoji image: "assets/emoji/" + file.
    QString assetPath() const;

    bool operator==(const EmojiDestructionPower&) const = default;
};

// The packaged power list "assets/emoji/emoji_destruction_powers.json", read once per run. A missing or broken
// asset (not JSON, not a list, a field of the wrong kind) gives an empty catalog for the run; list elements that
// are not objects are skipped.
class EmojiDestructionPowerCatalog {
public:
    EmojiDestructionPowerCatalog() = delete;

    // Every power in the order of the asset.
    static const std::vector<EmojiDestructionPower>& load();
    // The power with that id (the last one of several), or none.
    static std::optional<EmojiDestructionPower> byId(std::int64_t id);

    // Test hook: forget the cached list so the next load reads the asset again.
    static void resetForTesting();
};
