/*
 * Turns control entries into LAN switch changes in two stages: readLanControl checks one key and
 * notes it in a LanControl, and applyLanControl later writes the noted fields alone. A caller can
 * therefore refuse a request with a malformed value before any switch has moved. Fields left empty
 * keep their current setting.
 */
#include "zarurireruda/lan_control.h"

#include <algorithm>
#include <array>

#include "zarurireruda/lan_services.h"
#include "zarurireruda/virtual_lan.h"

namespace zarurireruda {
namespace {

constexpr std::array<std::string_view, 6> kKeys{
    "lan", "share_hostile_peer", "plex_error", "telemetry_mismatch", "telemetry_error", "telemetry_aggregate"};

std::optional<std::string> readFlag(std::string_view key, const nlohmann::json& value, std::optional<bool>& into) {
    if (!value.is_boolean()) {
        std::string message = "\"";
        message.append(key).append("\" needs true or false");
        return message;
    }
    into = value.get<bool>();
    return std::nullopt;
}

}  // namespace

// The object is allocated once and never freed, so the reference stays usable even during static
// destruction.
LanSwitches& lanSwitches(const Held&) {
    static LanSwitches& switches = *new LanSwitches();
    return switches;
}

// A key listed in kKeys also needs a branch in readLanControl; without one it passes this test and
// is then reported as unknown.
bool isLanControlKey(std::string_view key) {
    return std::find(kKeys.begin(), kKeys.end(), key) != kKeys.end();
}

std::optional<std::string> readLanControl(std::string_view key, const nlohmann::json& value, LanControl& change) {
    if (key == "lan") {
        // A number or null compares unequal to both texts, so wrong types are refused here too.
        if (value != "on" && value != "off") {
            return std::string("\"lan\" needs \"on\" or \"off\"");
        }
        change.lanOn = value == "on";
        return std::nullopt;
    }
    if (key == "share_hostile_peer") {
        return readFlag(key, value, change.hostilePeer);
    }
    if (key == "plex_error") {
        return readFlag(key, value, change.plexError);
    }
    if (key == "telemetry_mismatch") {
        return readFlag(key, value, change.telemetryMismatch);
    }
    if (key == "telemetry_error") {
        if (value.is_null()) {
            // The outer optional is set and the inner one empty, which means "clear the text".
            // Assigning std::nullopt directly would empty the outer one and read as "no change".
            change.telemetryError = std::optional<std::string>();
        } else if (value.is_string()) {
            change.telemetryError = value.get<std::string>();
        } else {
            return std::string("\"telemetry_error\" needs a text or null");
        }
        return std::nullopt;
    }
    if (key == "telemetry_aggregate") {
        if (value != "full" && value != "no_project") {
            return std::string("\"telemetry_aggregate\" needs \"full\" or \"no_project\"");
        }
        change.telemetryAggregateWithoutProject = value == "no_project";
        return std::nullopt;
    }
    return "unknown key \"" + std::string(key) + "\"";
}

void applyLanControl(const Held& held, const LanControl& change) {
    LanSwitches& switches = lanSwitches(held);
    if (change.lanOn) {
        // The LAN's on/off state is not a field of LanSwitches, so it goes through its own setter.
        setLanOn(held, *change.lanOn);
    }
    if (change.hostilePeer) {
        switches.hostilePeer = *change.hostilePeer;
    }
    if (change.plexError) {
        switches.plexError = *change.plexError;
    }
    if (change.telemetryMismatch) {
        switches.telemetryMismatch = *change.telemetryMismatch;
    }
    if (change.telemetryError) {
        switches.telemetryError = *change.telemetryError;
    }
    if (change.telemetryAggregateWithoutProject) {
        switches.telemetryAggregateWithoutProject = *change.telemetryAggregateWithoutProject;
    }
}

void resetLanServices(const Held& held) {
    lanSwitches(held) = LanSwitches{};
    resetLan(held);
    resetModelSharing(held);
    resetMeshLink(held);
    resetMultiplex(held);
    resetTelemetry(held);
}

}  // namespace zarurireruda
