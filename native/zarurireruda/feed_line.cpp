/*
 * Turns one line of feed text into the cell it names. The line is parsed, its version tag is
 * checked, and then the four coordinates are read; a failure at any step gives none.
 */
#include "zarurireruda/feed_line.h"

#include <cstdint>

#include <nlohmann/json.hpp>

namespace zarurireruda {
namespace {

using nlohmann::json;

// An integer written without fraction or exponent that fits 64 signed bits; absent and null give 0.
std::optional<int64_t> cellKey(const json& event, const char* key) {
    const auto found = event.find(key);
    if (found == event.end() || found->is_null()) {
        return 0;
    }
    // Tested before the signed case because is_number_integer is also true for unsigned values,
    // and those above INT64_MAX would wrap to negative.
    if (found->is_number_unsigned()) {
        const auto value = found->get<uint64_t>();
        return value <= static_cast<uint64_t>(INT64_MAX) ? std::optional<int64_t>(static_cast<int64_t>(value))
                                                         : std::nullopt;
    }
    if (found->is_number_integer()) {
        return found->get<int64_t>();
    }
    return std::nullopt;
}

}  // namespace

std::optional<FeedCell> feedEventCell(std::string_view line) {
    // With exceptions turned off, malformed text gives a discarded value, which fails the object
    // check below.
    const json event = json::parse(line.begin(), line.end(), nullptr, false);
    if (!event.is_object()) {
        return std::nullopt;
    }
    const auto version = event.find("v");
    // The type is checked before get, which throws for a value that is not a string.
    if (version == event.end() || !version->is_string() || version->get<std::string>() != "morvi1") {
        return std::nullopt;
    }
    const auto z = cellKey(event, "z");
    const auto y = cellKey(event, "y");
    const auto x = cellKey(event, "x");
    const auto l = cellKey(event, "l");
    if (!z || !y || !x || !l) {
        return std::nullopt;
    }
    return FeedCell{*z, *y, *x, *l};
}

}  // namespace zarurireruda
