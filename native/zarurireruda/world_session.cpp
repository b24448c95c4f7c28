/*
 * Starts and ends the surface session kept in EngineState and decides which camera and view
 * changes are allowed while it runs. The setters and toggles first ask the refusal helpers, and
 * entering a surface mode also selects the player preset. A refusal comes back as text with the
 * state untouched; an empty optional means the change was made. Starting a session resets the
 * cell, mode, player and preset first and only then begins the hatch intro, which holds the camera
 * while it is active.
 */
#include "zarurireruda/world_session.h"

#include <charconv>
#include <string_view>
#include <system_error>

#include "zarurireruda/call_log.h"
#include "zarurireruda/env.h"
#include "zarurireruda/hatch_intro.h"

namespace zarurireruda {
namespace {

constexpr double kPlaneCentre = 50.0;
constexpr double kAutoSpinPerSecond = 0.35;
constexpr int32_t kHatchIntroAnimation = 1;

// Trims spaces only, not tabs, because std::from_chars skips no leading blanks itself. " -3 "
// gives -3, while "", "+3" and the too large "2147483648" give no value.
std::optional<int32_t> int32Text(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops without an error at the first character that does not fit, so "12a" would
    // pass as 12 if end were not compared with the end of the text.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// Needs exactly two commas: "1, -2,3" gives the cell (1, -2, 3), while "1,2" and "1,2,3,4" are
// rejected. "1,,3" fails later, when its empty middle part is not a number.
std::optional<Cell> cellText(std::string_view text) {
    const auto first = text.find(',');
    // Without a first comma, second takes npos as well, so the next test covers none and one comma
    // alike. Searching from first + 1 would wrap to 0 in that case.
    const auto second = first == std::string_view::npos ? first : text.find(',', first + 1);
    if (second == std::string_view::npos || text.find(',', second + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    const auto x = int32Text(text.substr(0, first));
    const auto y = int32Text(text.substr(first + 1, second - first - 1));
    const auto z = int32Text(text.substr(second + 1));
    if (!x || !y || !z) {
        return std::nullopt;
    }
    return Cell{*x, *y, *z};
}

std::optional<std::string> refuseCameraChange(const EngineState& engine) {
    if (hatchIntroActive(engine)) {
        return "hatch intro playing";
    }
    return std::nullopt;
}

std::optional<std::string> refuseSurfaceView(const EngineState& engine) {
    // The intro is asked about first, so its reason is the one given when the construct is not
    // running either.
    if (const auto refused = refuseCameraChange(engine)) {
        return refused;
    }
    if (!engine.world.constructRunning) {
        return "construct not running";
    }
    return std::nullopt;
}

bool splitAvailable(const EngineState& engine) {
    return engine.construct.hosting && engine.construct.players > 1;
}

// A surface view puts the camera into the player view; entering it starts the player in the middle.
void enterSurfaceView(EngineState& engine, int32_t mode) {
    // Moving between walk, split and first person keeps the player's position; only arriving from
    // another preset recentres it. The mode is written in both cases.
    if (engine.viewPreset != kPlayerViewPreset) {
        engine.viewPreset = kPlayerViewPreset;
        centrePlayer(engine.world);
    }
    engine.world.viewMode = mode;
}

}  // namespace

bool isSurfaceViewMode(int32_t mode) {
    // Relies on the three surface modes being the unbroken run 1 to 3. A new surface mode outside
    // that run would count as unknown here.
    return mode >= kWalkViewMode && mode <= kFirstPersonViewMode;
}

const char* viewModeLabel(int32_t mode) {
    switch (mode) {
        case kWalkViewMode:
            return "walk";
        case kSplitViewMode:
            return "split";
        case kFirstPersonViewMode:
            return "first_person";
        // Unknown numbers also read as "orbit", so the result is never null.
        default:
            return "orbit";
    }
}

void centrePlayer(WorldState& world) {
    world.playerX = kPlaneCentre;
    world.playerY = kPlaneCentre;
}

Cell homeCellFromEnv(const Held& held) {
    const auto text = envText("ZZ_STANDIN_HOME");
    if (!text) {
        return Cell{};
    }
    if (const auto cell = cellText(*text)) {
        return *cell;
    }
    recordWarning(held, "ignoring ZZ_STANDIN_HOME=\"" + *text + "\" (expected x,y,z)");
    return Cell{};
}

void startWorldSession(const Held& held, EngineState& engine) {
    WorldState& world = engine.world;
    world.home = homeCellFromEnv(held);
    world.current = world.home;
    world.viewMode = kOrbitViewMode;
    world.constructRunning = true;
    centrePlayer(world);
    engine.viewPreset = kOrbitViewPreset;
    // Cancelled even when no new intro follows, since one still active from before would make
    // refuseCameraChange go on turning camera changes down.
    cancelHatchIntro(engine);
    if (engine.introAnimation == kHatchIntroAnimation) {
        startHatchIntro(engine);
    }
}

void endWorldSession(EngineState& engine) {
    engine.world.constructRunning = false;
    // The preset, home and current cell stay as they are; with the mode back at orbit, shownView
    // reports the preset.
    engine.world.viewMode = kOrbitViewMode;
    cancelHatchIntro(engine);
}

void replayIntroIfSelected(EngineState& engine) {
    if (engine.introAnimation == kHatchIntroAnimation && engine.world.constructRunning &&
        engine.scene == static_cast<int32_t>(SceneId::Multiverse) && !hatchIntroActive(engine)) {
        startHatchIntro(engine);
    }
}

std::optional<std::string> setViewPreset(EngineState& engine, int32_t preset) {
    if (const auto refused = refuseCameraChange(engine)) {
        return refused;
    }
    // A surface mode already set is kept, and orbit becomes walk. Without a running construct this
    // branch is skipped and the preset is stored without entering a surface view.
    if (preset == kPlayerViewPreset && engine.world.constructRunning) {
        enterSurfaceView(engine, isSurfaceViewMode(engine.world.viewMode) ? engine.world.viewMode : kWalkViewMode);
        return std::nullopt;
    }
    engine.viewPreset = preset;
    if (preset == kOrbitViewPreset) {
        engine.world.viewMode = kOrbitViewMode;
    }
    return std::nullopt;
}

std::optional<std::string> setViewMode(EngineState& engine, int32_t mode) {
    // Going back to orbit needs no running construct, so only the intro can refuse it.
    if (mode == kOrbitViewMode) {
        if (const auto refused = refuseCameraChange(engine)) {
            return refused;
        }
        engine.world.viewMode = kOrbitViewMode;
        engine.viewPreset = kOrbitViewPreset;
        return std::nullopt;
    }
    // Tested before the session state, so mode 7 gives "unknown view mode 7" even during the
    // intro.
    if (!isSurfaceViewMode(mode)) {
        return "unknown view mode " + std::to_string(mode);
    }
    if (const auto refused = refuseSurfaceView(engine)) {
        return refused;
    }
    if (mode == kSplitViewMode && !splitAvailable(engine)) {
        return "split view needs a hosted game with more than one player";
    }
    enterSurfaceView(engine, mode);
    return std::nullopt;
}

std::optional<std::string> toggleFirstPerson(EngineState& engine) {
    if (const auto refused = refuseSurfaceView(engine)) {
        return refused;
    }
    enterSurfaceView(engine, engine.world.viewMode == kWalkViewMode ? kFirstPersonViewMode : kWalkViewMode);
    return std::nullopt;
}

std::optional<std::string> toggleSplit(EngineState& engine) {
    if (const auto refused = refuseSurfaceView(engine)) {
        return refused;
    }
    if (!splitAvailable(engine)) {
        return "split view needs a hosted game with more than one player";
    }
    enterSurfaceView(engine, engine.world.viewMode == kSplitViewMode ? kWalkViewMode : kSplitViewMode);
    return std::nullopt;
}

// Split is checked against hosting and player count only on entry, so this has to be called after
// either changes. It cannot refuse and keeps the preset and the player's position.
void leaveSplitIfUnavailable(EngineState& engine) {
    if (engine.world.viewMode == kSplitViewMode && !splitAvailable(engine)) {
        engine.world.viewMode = kWalkViewMode;
    }
}

void returnHome(EngineState& engine) {
    engine.world.current = engine.world.home;
    centrePlayer(engine.world);
}

double orbitSpinAngle(const EngineState& engine) {
    const OrbitSpin& spin = engine.construct.spin;
    // With simTime 10 and offset 1 the automatic angle is 10 * 0.35 + 1 = 4.5. It is not wrapped
    // to one turn.
    return spin.automatic ? engine.simTime * kAutoSpinPerSecond + spin.offset : spin.heldAngle;
}

void setAutoOrbit(EngineState& engine, bool on) {
    OrbitSpin& spin = engine.construct.spin;
    // Switching on twice would otherwise rebuild the offset from an old heldAngle and make the
    // camera jump.
    if (spin.automatic == on) {
        return;
    }
    if (on) {
        // Chooses the offset so that the spin goes on from the held angle. Held at 4.5 and
        // switched on at simTime 20, the offset is 4.5 - 7 = -2.5, and the angle at that moment is
        // again 4.5.
        spin.offset = spin.heldAngle - engine.simTime * kAutoSpinPerSecond;
    } else {
        // Must run before automatic changes below, because orbitSpinAngle reads that flag to pick
        // the running angle.
        spin.heldAngle = orbitSpinAngle(engine);
    }
    spin.automatic = on;
}

int32_t shownView(const EngineState& engine) {
    // Both number ranges share one result: in the Multiverse scene, first person gives 3 although
    // the preset is 1.
    if (engine.scene == static_cast<int32_t>(SceneId::Multiverse) && isSurfaceViewMode(engine.world.viewMode)) {
        return engine.world.viewMode;
    }
    return engine.viewPreset;
}

}  // namespace zarurireruda
