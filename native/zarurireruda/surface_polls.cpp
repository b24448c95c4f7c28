/*
 * Turns the state of a surface game into the JSON answers for patches, the tower, resources and
 * the guide. patchView gathers the facts about the current patch once, and the claim poll reads
 * its flags from that one view. The polls read the game as it stands and do not settle it, so the
 * caller should pass a game fresh from surfacePlayOf. Only the resource poll changes anything: it
 * empties the pickup queue.
 */
#include "zarurireruda/surface_polls.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "zarurireruda/cell_kind.h"
#include "zarurireruda/scene_catalog.h"
#include "zarurireruda/surface_layout.h"

namespace zarurireruda {
namespace {

using Json = nlohmann::ordered_json;

// Guide targets are held within these fractions of the view, so a goal off screen still gets a
// marker just inside the edge.
constexpr double kGuideMin = 0.05;
constexpr double kGuideMax = 0.95;

// The catalog title of a scene index, "" for an index outside the catalog.
std::string sceneTitle(int32_t index) {
    // The catalog is parsed once, on the first call, and the titles are kept in catalog order, so
    // position 0 belongs to kFirstScene.
    static const std::vector<std::string> titles = [] {
        std::vector<std::string> list;
        for (const Json& row : Json::parse(sceneCatalogJson())) {
            list.push_back(row.value("title", std::string()));
        }
        return list;
    }();
    return index >= kFirstScene && index - kFirstScene < static_cast<int32_t>(titles.size())
               ? titles[static_cast<std::size_t>(index - kFirstScene)]
               : std::string();
}

int32_t kindOf(const Cell& cell) {
    return planetKind(cell.x, cell.y, cell.z);
}

// A guide target toward a plane point: the bearing clockwise from straight up (0 on the point itself) and the
// target's place in the view.
Json guideTarget(PlanePoint player, std::optional<PlanePoint> goal) {
    if (!goal) {
        return Json{{"active", false},
                    {"bearing_deg", 0.0},
                    {"anchor_x", kViewAnchor.x},
                    {"anchor_y", kViewAnchor.y},
                    {"target_x", kViewAnchor.x},
                    {"target_y", kViewAnchor.y},
                    {"distance", 0.0}};
    }
    const double dx = goal->x - player.x;
    const double dy = goal->y - player.y;
    const double distance = std::hypot(dx, dy);
    // Plane y grows downward in the view, hence -dy for "up". A goal 20 units to the left gives
    // atan2(-20, 0) = -90, which becomes 270 below. Without the distance test, a player standing
    // on the goal would get atan2(0, -0.0), which is 180 degrees and not 0.
    double bearing = distance > 0.0 ? std::atan2(dx, -dy) * 180.0 / std::numbers::pi : 0.0;
    if (bearing < 0.0) {
        bearing += 360.0;
    }
    const PlanePoint target = viewPoint(player, *goal);
    // Each axis is clamped on its own, while bearing and distance keep their true values. From
    // (50, 10) to (50, 70) the view y is 0.62 + 60 / 80 = 1.37, reported as 0.95 with distance 60.
    return Json{{"active", true},
                {"bearing_deg", bearing},
                {"anchor_x", kViewAnchor.x},
                {"anchor_y", kViewAnchor.y},
                {"target_x", std::clamp(target.x, kGuideMin, kGuideMax)},
                {"target_y", std::clamp(target.y, kGuideMin, kGuideMax)},
                {"distance", distance}};
}

std::optional<PlanePoint> nearestBuiltPatch(const SurfacePlay& play, const EngineState& engine) {
    const std::string cell = cellKey(engine.world.current);
    std::optional<PlanePoint> best;
    for (std::size_t i = 0; i < kPatches.size(); ++i) {
        // Only landed builds count. The strict comparison keeps the lower index on a tie: at (50,
        // 50) all four patches are 20 units away, so the first built one wins.
        if (builtScene(play, cell, static_cast<int32_t>(i)) &&
            (!best || planeDistance(kPatches[i], playerOf(engine)) < planeDistance(*best, playerOf(engine)))) {
            best = kPatches[i];
        }
    }
    return best;
}

}  // namespace

PatchView patchView(const SurfacePlay& play, const EngineState& engine) {
    PatchView view;
    const std::string cell = cellKey(engine.world.current);
    view.inside = play.patchScene.has_value();
    // Inside a patch scene the patch comes from the scene and not from the player's position. Off
    // the surface it stays -1.
    if (view.inside) {
        view.patch = play.patchScene->patch;
    } else if (onSurface(engine)) {
        view.patch = patchAt(playerOf(engine));
    }
    // Claims are stored per cell, so one claim covers all the patches of the planet.
    view.claimed = play.claimed.count(cell) != 0;
    view.building = play.building.has_value();
    // The patch must be settled before this test, because onPatch() reads view.patch.
    if (view.onPatch()) {
        view.builtScene = builtScene(play, cell, view.patch);
        view.buildingHere = view.building && play.building->cell == cell && play.building->patch == view.patch;
    }
    return view;
}

bool towerInReach(const SurfacePlay& play, const EngineState& engine) {
    return onSurface(engine) && !play.patchScene && nearTower(playerOf(engine));
}

Json patchClaimPollJson(const SurfacePlay& play, const EngineState& engine) {
    const PatchView view = patchView(play, engine);
    const Cell& cell = engine.world.current;
    // A landed scene takes precedence, then one still being built on this very patch, then -1. A
    // build on another patch sets building_in_progress but leaves this index alone.
    const int32_t scene = view.builtScene ? *view.builtScene : (view.buildingHere ? play.building->scene : -1);
    return Json{{"on_patch", view.onPatch()},
                {"patch_index", view.patch},
                {"cell_ix", cell.x},
                {"cell_iy", cell.y},
                {"cell_iz", cell.z},
                {"claimed", view.claimed},
                {"can_claim", view.canClaim()},
                {"can_build", view.canBuild()},
                {"patch_has_build", view.builtScene.has_value()},
                {"building_in_progress", view.building},
                {"can_enter", view.canEnter()},
                {"in_instance", view.inside},
                {"scene_title", sceneTitle(scene)},
                {"scene_playing", view.inside && play.patchScene->playing},
                {"patch_empty", view.onPatch() && !view.builtScene && !view.buildingHere},
                {"scene_index", scene},
                {"biome_name", biomeName(kindOf(cell))}};
}

Json towerTransitPollJson(const SurfacePlay& play, const EngineState& engine) {
    // Before a transit starts, this previews the neighbour in +x; once under way, the stored
    // destination is reported.
    const Cell destination = play.transit ? play.transit->destination : nextCellX(engine.world.current);
    return Json{{"near", towerInReach(play, engine)},
                {"in_transit", play.transit.has_value()},
                {"tower", onSurface(engine) ? kTowerIndex : -1},
                {"dest_ix", destination.x},
                {"dest_iy", destination.y},
                {"dest_iz", destination.z},
                {"dest_biome", kindOf(destination)},
                {"dest_biome_name", biomeName(kindOf(destination))},
                {"distance", planeDistance(playerOf(engine), kTower)}};
}

Json takePlanetResourcesPollJson(SurfacePlay& play, const EngineState& engine) {
    Json events = Json::array();
    for (const int32_t biome : play.pickups) {
        events.push_back(Json{{"biome_id", biome}, {"amount", 1}});
    }
    play.pickups.clear();
    // The stored progress is cleared only by the next tick, so after a jump off a node it may
    // still be above zero. Reporting it only while collecting hides that leftover.
    const bool collecting = canCollect(play, engine);
    const int32_t kind = kindOf(engine.world.current);
    return Json{{"events", std::move(events)},
                {"collecting", collecting},
                {"biome_id", collecting ? kind : -1},
                {"progress", collecting ? play.collectProgress : 0.0},
                {"cell_biome", kind}};
}

Json surfaceGuidePollJson(const SurfacePlay& play, const EngineState& engine) {
    // The guide needs just the loaded multiverse, not a surface view, so it also points the way in
    // the other view modes.
    const bool loaded = engine.scene == static_cast<int32_t>(SceneId::Multiverse);
    const PlanePoint player = playerOf(engine);
    std::optional<PlanePoint> echo;
    if (loaded) {
        if (const auto wild = play.wild.nearest(engine.world.current, play.surfaceTime, player)) {
            echo = wild->position;
        }
    }
    return Json{{"echo", guideTarget(player, echo)},
                {"instance", guideTarget(player, loaded ? nearestBuiltPatch(play, engine) : std::nullopt)}};
}

}  // namespace zarurireruda
