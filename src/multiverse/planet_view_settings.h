#pragma once

#include <cstdint>

#include <QFuture>

#include <nlohmann/json_fwd.hpp>

class KessalEngine;

// How much of the multiverse the world engine streams and draws, as stored in "planet_view.json". The record
// keeps what was read or set; the engine ranges are applied only when the values are sent.
struct PlanetViewSettings {
    std::int32_t streamMax = 48;
    double drawDistance = 12000;
    double maxOrbitDistance = 12000;
    double detailDistance = 950;
    bool showBackgroundPlanets = true;
    // 0 simple, 1 transparent, 2 glowy, 3 full.
    std::int32_t playerOrbDetail = 3;

    static PlanetViewSettings defaults() { return {}; }

    // A missing or null key takes its default ("draw_distance" first falls back to "max_orbit_distance");
    // "stream_max" and "player_orb_detail" are rounded half away from zero, the orb detail limited to 0..3. A
    // value of another kind, or anything but an object, gives all the defaults and sets `damaged`.
    static PlanetViewSettings fromJson(const nlohmann::ordered_json& object, bool* damaged = nullptr);
    // The six keys in file order; the distances always carry a fraction part (12000.0).
    nlohmann::ordered_json toJson() const;

    // The file's record (PlanetViewStore); defaults when it is missing or cannot be read. Never throws.
    static PlanetViewSettings load();
    // Rewrites the file in the background (PlanetViewStore); a failure is logged and otherwise ignored. The future
    // completes once it is written.
    QFuture<void> save() const;
    // Sends the six values, each limited to the engine's range, in file order: stream max 8..2000, draw distance
    // 2000..80000, max orbit distance 400..80000, detail distance 200..4000, background planets, orb detail 0..3.
    // Throws what the engine's wrappers throw.
    void apply(KessalEngine& engine) const;
    // load(), then apply() on the engine; gives the loaded record.
    static PlanetViewSettings loadAndApply(KessalEngine& engine);

    bool operator==(const PlanetViewSettings&) const = default;
};
