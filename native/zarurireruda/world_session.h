#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "zarurireruda/engine_state.h"
#include "zarurireruda/state_lock.h"

namespace zarurireruda {

// The world's camera presets and the construct view modes.
inline constexpr int32_t kOrbitViewPreset = 0;
inline constexpr int32_t kPlayerViewPreset = 1;
inline constexpr int32_t kOrbitViewMode = 0;
inline constexpr int32_t kWalkViewMode = 1;
inline constexpr int32_t kSplitViewMode = 2;
inline constexpr int32_t kFirstPersonViewMode = 3;

bool isSurfaceViewMode(int32_t mode);
// "orbit", "walk", "split" or "first_person".
const char* viewModeLabel(int32_t mode);

// The player stands in the middle of the planet's plane.
void centrePlayer(WorldState&);
// The home cell: env ZZ_STANDIN_HOME="x,y,z", else (0, 0, 0); a malformed value is warned about.
Cell homeCellFromEnv(const Held&);

// The world was loaded: the surface session runs at the home cell in orbit view, and the selected hatch intro
// (id 1) starts.
void startWorldSession(const Held&, EngineState&);
// Another scene was loaded: the surface session and its intro end; a host keeps serving.
void endWorldSession(EngineState&);
// Intro animation 1 selected on a loaded world replays the hatch intro, unless it is playing.
void replayIntroIfSelected(EngineState&);

// The camera and view changes; each gives the reason when it refuses (the camera is held during the intro).
// Preset 1 puts an orbit view mode into walk view, preset 0 returns the mode to orbit.
std::optional<std::string> setViewPreset(EngineState&, int32_t preset);
// 0 also returns the preset to 0; a surface mode sets preset 1.
std::optional<std::string> setViewMode(EngineState&, int32_t mode);
// Walk and first person take turns; from orbit or split it goes to walk.
std::optional<std::string> toggleFirstPerson(EngineState&);
// Split and walk take turns; split needs a hosted game with more than one player.
std::optional<std::string> toggleSplit(EngineState&);
// Split view falls back to walk once hosting or the second player is gone.
void leaveSplitIfUnavailable(EngineState&);
void returnHome(EngineState&);

// The orbit camera's auto-spin angle in radians.
double orbitSpinAngle(const EngineState&);
void setAutoOrbit(EngineState&, bool on);

// What pixel (0, 0) reports as the view: the construct view mode on the surface, else the view preset.
int32_t shownView(const EngineState&);

}  // namespace zarurireruda
