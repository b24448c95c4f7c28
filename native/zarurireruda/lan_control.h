#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "zarurireruda/state_lock.h"

namespace zarurireruda {

// The control switches of the LAN services and the telemetry service (see docs/standin-engine.md).
struct LanSwitches {
    bool hostilePeer = false;        // "share_hostile_peer": sim-desk also offers a model with an unsafe id
    bool plexError = false;          // "plex_error": the multiplex host answers a generation with "host busy"
    bool telemetryMismatch = false;  // "telemetry_mismatch": the devices' output digests differ
    std::optional<std::string> telemetryError;  // "telemetry_error": the status "error" text
    // "telemetry_aggregate": "no_project": the aggregate names no project and carries no fleet figures
    bool telemetryAggregateWithoutProject = false;
};

LanSwitches& lanSwitches(const Held&);

// One control request's LAN part, read before anything is applied.
struct LanControl {
    std::optional<bool> lanOn;
    std::optional<bool> hostilePeer;
    std::optional<bool> plexError;
    std::optional<bool> telemetryMismatch;
    std::optional<std::optional<std::string>> telemetryError;  // set to none: cleared
    std::optional<bool> telemetryAggregateWithoutProject;
};

bool isLanControlKey(std::string_view key);
// Reads one of the keys into the change; the problem's text for a malformed value.
std::optional<std::string> readLanControl(std::string_view key, const nlohmann::json& value, LanControl& change);
void applyLanControl(const Held&, const LanControl& change);

// Control reset: the LAN, its switches and the four services back to their start.
void resetLanServices(const Held&);

}  // namespace zarurireruda
