/*
 * Turns the host's status text into a complete value, or into none. parse reads the flags and
 * numbers, gives up if constructStatusNumber met a value of the wrong kind, and reads the label
 * last. It fills a fresh object, so a rejected reply leaves nothing half updated.
 */
#include "multiverse/construct_host_status.h"

#include "base/json_member.h"
#include "base/kessal_json.h"

namespace {

using Json = nlohmann::ordered_json;

// A number or its default when missing or null; none for any other kind.
std::optional<std::int32_t> constructStatusNumber(const Json& object, const char* key, std::int32_t fallback) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return fallback;
    }
    // The kind is strict even for digits in quotes: a port of null gives 17000, while a port of
    // "17000" makes the whole reply invalid.
    if (!found->is_number()) {
        return std::nullopt;
    }
    return json_member::toInt32(*found, json_member::IntRule::Truncate).value_or(fallback);
}

}  // namespace

std::optional<ConstructHostStatus> ConstructHostStatus::parse(std::string_view text, std::int32_t currentPlayers) {
    const Json object = kessal_json::parseOrDiscarded(text);
    if (!object.is_object()) {
        return std::nullopt;
    }
    ConstructHostStatus status;
    status.running = json_member::boolAt(object, "running").value_or(false);
    status.atHome = json_member::boolAt(object, "at_home").value_or(true);
    const auto port = constructStatusNumber(object, "port", kDefaultPort);
    // The engine's count counts only for a running host; otherwise the count kept for the next start stays.
    const auto players = constructStatusNumber(object, "players", currentPlayers);
    const auto viewMode = constructStatusNumber(object, "view_mode", 0);
    const auto activeSlot = constructStatusNumber(object, "active_slot", 0);
    // All four are checked before one is used, so "players" of a wrong kind rejects the reply even
    // while the host is off and its count would be ignored.
    if (!port || !players || !viewMode || !activeSlot) {
        return std::nullopt;
    }
    status.port = *port;
    status.players = status.running ? *players : currentPlayers;
    status.viewMode = *viewMode;
    status.activeSlot = *activeSlot;
    const auto label = object.find("mode_label");
    // A missing or null label leaves the "orbit" that the struct starts with.
    if (label != object.end() && !label->is_null()) {
        if (!label->is_string()) {
            return std::nullopt;
        }
        status.modeLabel = QString::fromStdString(label->get<std::string>());
    }
    return status;
}
