/*
 * Converts echo traits to and from JSON and builds the colon-joined keys that name a species.
 * Reading starts from a default trait and overwrites a field only when its JSON value is usable,
 * so a partly wrong object still gives a trait. Integer fields pass through roundedNumber, which
 * saturates to int64, and then through clampedInt, which narrows to the int32 field.
 */
#include "zarurireruda/echo_trait.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "echo/echo_act_keys.h"

namespace zarurireruda {
namespace {

using Json = nlohmann::ordered_json;

// Saturates instead of wrapping: 3000000000 becomes 2147483647.
int32_t clampedInt(int64_t value) {
    const int64_t low = std::numeric_limits<int32_t>::min();
    const int64_t high = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value < low ? low : (value > high ? high : value));
}

void readInt(const Json& object, const char* key, int32_t& field) {
    if (const auto found = object.find(key); found != object.end()) {
        if (const auto number = roundedNumber(*found)) {
            field = clampedInt(*number);
        }
    }
}

void readText(const Json& object, const char* key, std::string& field) {
    if (const auto found = object.find(key); found != object.end() && found->is_string()) {
        field = found->get<std::string>();
    }
}

// Empty parts are kept, so a key with an empty cue, such as "spin:5::1:mend", still splits into
// five parts. An empty text gives one empty part.
std::vector<std::string> splitAtColons(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t colon = text.find(':'); colon != std::string::npos; colon = text.find(':', start)) {
        parts.push_back(text.substr(start, colon - start));
        start = colon + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// The whole text must be a decimal integer that fits int64. A stop before the end rejects "2x",
// and from_chars itself accepts no leading space or plus sign.
std::optional<int64_t> parsedInteger(const std::string& text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || text.empty()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::string EchoTrait::key() const {
    return std::string(echoActKeyName(act)) + ":" + std::to_string(hue) + ":" + actCue + ":" + std::to_string(biomeId) +
           ":" + role;
}

Json EchoTrait::toJson() const {
    return Json{{"act", act}, {"act_cue", actCue}, {"hue", hue}, {"biome_id", biomeId}, {"role", role}};
}

std::optional<EchoTrait> EchoTrait::fromJson(const Json& value) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    EchoTrait trait;
    readInt(value, "act", trait.act);
    readText(value, "act_cue", trait.actCue);
    readInt(value, "hue", trait.hue);
    readInt(value, "biome_id", trait.biomeId);
    readText(value, "role", trait.role);
    return trait;
}

// Only the first part is rewritten; the other four are joined again as they were. A first part
// that does not parse as an integer marks a key that needs no change.
std::string normalizeTraitKey(const std::string& key) {
    std::vector<std::string> parts = splitAtColons(key);
    if (parts.size() != 5) {
        return key;
    }
    const auto act = parsedInteger(parts[0]);
    if (!act) {
        return key;
    }
    parts[0] = echoActKeyName(*act);
    return parts[0] + ":" + parts[1] + ":" + parts[2] + ":" + parts[3] + ":" + parts[4];
}

std::optional<int64_t> roundedNumber(const Json& value) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            // Read as unsigned first, because a value above the int64 maximum would turn negative
            // in a signed read.
            const uint64_t number = value.get<uint64_t>();
            return number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                       ? std::numeric_limits<int64_t>::max()
                       : static_cast<int64_t>(number);
        }
        return value.get<int64_t>();
    }
    if (!value.is_number_float()) {
        return std::nullopt;
    }
    const double number = std::round(value.get<double>());
    if (std::isnan(number)) {
        return std::nullopt;
    }
    // The limit lies just below 2^63 (about 9.223e18), since casting a double outside the int64
    // range is undefined. Infinities saturate here and in the next test.
    if (number >= 9.2e18) {
        return std::numeric_limits<int64_t>::max();
    }
    if (number <= -9.2e18) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(number);
}

}  // namespace zarurireruda
