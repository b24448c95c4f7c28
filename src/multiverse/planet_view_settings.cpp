/*
 * Converts the view settings between JSON and a plain record and sends the record to the engine.
 * fromJson reads key by key through small readers that throw on a value of the wrong kind, so one
 * bad value discards the whole record. load and save go through the single PlanetViewStore, whose
 * own load calls back into fromJson. Apart from the orb detail, limits are applied only on the way
 * to the engine.
 */
#include "multiverse/planet_view_settings.h"

#include <algorithm>
#include <optional>

#include "base/json_member.h"
#include "base/kessal_json.h"
#include "engine/kessal_engine.h"
#include "multiverse/planet_view_store.h"

namespace {

using Json = nlohmann::ordered_json;

// Thrown inside fromJson for a value of another kind; turned into the defaults there.
struct WrongKind {};

double realAt(const Json& object, const char* key, double fallback) {
    const Json* value = json_member::at(object, key);
    if (value == nullptr) {
        return fallback;
    }
    if (!value->is_number()) {
        throw WrongKind{};
    }
    return value->get<double>();
}

std::int32_t roundedAt(const Json& object, const char* key, std::int32_t fallback) {
    const Json* value = json_member::at(object, key);
    if (value == nullptr) {
        return fallback;
    }
    if (!value->is_number()) {
        throw WrongKind{};
    }
    // The fallback stands in only for an absent key. A number that toInt32 cannot convert becomes
    // 0 instead, which for "stream_max" means that apply later sends 8.
    return json_member::toInt32(*value, json_member::IntRule::Round).value_or(0);
}

bool flagAt(const Json& object, const char* key, bool fallback) {
    const Json* value = json_member::at(object, key);
    if (value == nullptr) {
        return fallback;
    }
    if (!value->is_boolean()) {
        throw WrongKind{};
    }
    return value->get<bool>();
}

}  // namespace

PlanetViewSettings PlanetViewSettings::fromJson(const Json& object, bool* damaged) {
    const PlanetViewSettings defaults;
    // Returns a fresh copy of the defaults, so fields already read into the record are dropped
    // along with the bad one.
    const auto wrongKind = [&defaults, damaged] {
        if (damaged != nullptr) {
            *damaged = true;
        }
        return defaults;
    };
    // Cleared before any check, so a flag left set by an earlier read cannot make a good one look
    // damaged.
    if (damaged != nullptr) {
        *damaged = false;
    }
    if (!object.is_object()) {
        return wrongKind();
    }
    try {
        PlanetViewSettings settings;
        settings.streamMax = roundedAt(object, "stream_max", defaults.streamMax);
        settings.maxOrbitDistance = realAt(object, "max_orbit_distance", defaults.maxOrbitDistance);
        // The inner call supplies the fallback of the outer one. With only "max_orbit_distance":
        // 30000 in the file, the draw distance is 30000 too; with neither key it is 12000.
        settings.drawDistance =
            realAt(object, "draw_distance", realAt(object, "max_orbit_distance", defaults.drawDistance));
        settings.detailDistance = realAt(object, "detail_distance", defaults.detailDistance);
        settings.showBackgroundPlanets = flagAt(object, "show_background_planets", defaults.showBackgroundPlanets);
        settings.playerOrbDetail = std::clamp(roundedAt(object, "player_orb_detail", defaults.playerOrbDetail), 0, 3);
        return settings;
    } catch (const WrongKind&) {
        return wrongKind();
    }
}

Json PlanetViewSettings::toJson() const {
    // Each inner pair starts with a string, so the braces build an object and not an array, and
    // ordered_json keeps the pairs in the order written here.
    return {
        {"stream_max", streamMax},
        {"draw_distance", drawDistance},
        {"max_orbit_distance", maxOrbitDistance},
        {"detail_distance", detailDistance},
        {"show_background_planets", showBackgroundPlanets},
        {"player_orb_detail", playerOrbDetail},
    };
}

PlanetViewSettings PlanetViewSettings::load() {
    return PlanetViewStore::instance().load();
}

QFuture<void> PlanetViewSettings::save() const {
    return PlanetViewStore::instance().save(*this);
}

void PlanetViewSettings::apply(KessalEngine& engine) const {
    // The limits work on copies and leave the fields alone. A stored stream max of 5 reaches the
    // engine as 8 but is still written back as 5 by the next save.
    engine.multiverseSetStreamMax(std::clamp(streamMax, 8, 2000));
    engine.multiverseSetDrawDistance(std::clamp(drawDistance, 2000.0, 80000.0));
    engine.multiverseSetMaxOrbitDistance(std::clamp(maxOrbitDistance, 400.0, 80000.0));
    engine.multiverseSetDetailDistance(std::clamp(detailDistance, 200.0, 4000.0));
    engine.multiverseSetBackgroundPlanetsVisible(showBackgroundPlanets);
    engine.constructSetPlayerOrbDetail(std::clamp(playerOrbDetail, 0, 3));
}

PlanetViewSettings PlanetViewSettings::loadAndApply(KessalEngine& engine) {
    const PlanetViewSettings settings = load();
    settings.apply(engine);
    // The record returned holds the stored values, which may differ from what the engine got:
    // 100000 for the draw distance is returned although 80000 was sent.
    return settings;
}
