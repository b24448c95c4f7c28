// The planet-surface game (construct): view modes, the viewer pause, the hatch intro, squads and the LAN host
// (which opens no socket).

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "zarurireruda/call_entry.h"
#include "zarurireruda/engines.h"
#include "zarurireruda/hatch_intro.h"
#include "zarurireruda/last_error.h"
#include "zarurireruda/owned_strings.h"
#include "zarurireruda/standin_api.h"
#include "zarurireruda/state_lock.h"
#include "zarurireruda/world_session.h"

using namespace zarurireruda;

namespace {

// The refusal status of the exports here that return a status; it is also the value handed to
// readEngine beside the handle.
constexpr int32_t kConstructFailed = -1;
constexpr int32_t kMaxOrbDetail = 3;

// Runs under the state lock, since making the owned text needs the Held of the caller.
char* ownedJson(const Held& held, const nlohmann::ordered_json& reply) {
    return makeOwnedText(held, reply.dump(), TextOwner::Engine);
}

// "running" tells whether the LAN host is up, not whether the surface game runs;
// KessalConstructIsRunning reports the latter. The port is listed even without a host, and the
// player count keeps its last value after the host stops.
nlohmann::ordered_json statusJson(const EngineState& engine) {
    const ConstructState& construct = engine.construct;
    const WorldState& world = engine.world;
    return {{"running", construct.hosting},
            {"at_home", world.current == world.home},
            {"port", kConstructPort},
            {"players", construct.players},
            {"view_mode", world.viewMode},
            {"active_slot", construct.activeSlot},
            {"mode_label", viewModeLabel(world.viewMode)},
            {"anim_audio", hatchAudioCommands(engine)},
            {"squad_limp", construct.squadLimp},
            {"capsule_squads", construct.capsuleSquads},
            {"starter_squads", construct.starterSquads},
            {"wild_capsules", construct.wildCapsules},
            {"befriended", construct.befriended}};
}

// A view change on the handle's engine; a refusal goes to its error slot.
template <typename Change>
void changeView(uint64_t handle, Change&& change) {
    // The change returns no text when it was made and the reason when it was refused. The exports
    // using this return void, so the error slot is where a caller learns of a refusal.
    withEngine(handle, [&](const Held& held, EngineState& engine) {
        if (const std::optional<std::string> refused = change(engine)) {
            setError(held, handle, *refused);
        }
    });
}

// A squad action of the running game: 0, or -1 with "construct not running".
template <typename Act>
int32_t squadAction(uint64_t handle, Act&& act) {
    // The check and the action run in one callback under the same Held, so the game cannot stop
    // between them. A refused action leaves the counters untouched.
    return readEngine(handle, kConstructFailed, [&](const Held& held, EngineState& engine) {
        if (!engine.world.constructRunning) {
            setError(held, handle, "construct not running");
            return kConstructFailed;
        }
        act(engine.construct);
        return int32_t{0};
    });
}

// Out-of-range counts are pulled to the nearest limit without an error: 0 becomes 1 and 40 becomes
// 16. The lower limit also keeps the division by the player count in KessalConstructCyclePlayer
// valid.
int32_t clampedPlayers(int32_t players) {
    return std::clamp(players, kMinPlayers, kMaxPlayers);
}

// Needs the surface game running and no host yet. A second start is refused before anything is
// written, so the running host keeps its players and active slot.
int32_t hostStart(uint64_t handle, int32_t players) {
    return readEngine(handle, kConstructFailed, [&](const Held& held, EngineState& engine) {
        if (!engine.world.constructRunning) {
            setError(held, handle, "construct not running");
            return kConstructFailed;
        }
        ConstructState& construct = engine.construct;
        if (construct.hosting) {
            setError(held, handle, "construct host already running");
            return kConstructFailed;
        }
        construct.hosting = true;
        construct.players = clampedPlayers(players);
        // The slot left from an earlier host could lie beyond the new player count, so it starts
        // at the first player again.
        construct.activeSlot = 0;
        return int32_t{0};
    });
}

// Changes the count of a running host; without one the call is refused, and the count for a later
// host comes from hostStart.
int32_t setPlayers(uint64_t handle, int32_t players) {
    return readEngine(handle, kConstructFailed, [&](const Held& held, EngineState& engine) {
        ConstructState& construct = engine.construct;
        if (!construct.hosting) {
            setError(held, handle, "construct host not running");
            return kConstructFailed;
        }
        construct.players = clampedPlayers(players);
        // Keeps the active slot below the player count: with slot 5 active, a cut to 3 players
        // moves it to slot 2.
        construct.activeSlot = std::min(construct.activeSlot, construct.players - 1);
        // Comes after the new count is stored, so the split view is judged by the players there
        // are now.
        leaveSplitIfUnavailable(engine);
        return int32_t{0};
    });
}

}  // namespace

// Reads the mode from the shared world state, the same field that the status JSON labels. The 0
// given to readEngine is typed int32_t to match the callback's result.
extern "C" int32_t KessalConstructGetViewMode(uint64_t handle) {
    return callExport<KessalExport::KessalConstructGetViewMode>(
        [&] {
            return readEngine(handle, int32_t{0},
                              [](const Held&, EngineState& engine) { return engine.world.viewMode; });
        },
        handle);
}

// A refused mode gives no status back; the reason is left in the handle's error slot by
// changeView.
extern "C" void KessalConstructSetViewMode(uint64_t handle, int32_t mode) {
    callExport<KessalExport::KessalConstructSetViewMode>(
        [&] { changeView(handle, [&](EngineState& engine) { return setViewMode(engine, mode); }); }, handle, mode);
}

// Surface time stands still while paused; the hatch intro goes on with the ticks.
extern "C" void KessalConstructSetViewerPaused(uint64_t handle, int32_t paused) {
    // Any nonzero value pauses, so the flag need not be exactly 1.
    callExport<KessalExport::KessalConstructSetViewerPaused>(
        [&] { withEngine(handle, [&](const Held&, EngineState& engine) { engine.world.viewerPaused = paused != 0; }); },
        handle, paused);
}

extern "C" char* KessalConstructStatusJSON(uint64_t handle) {
    return callExport<KessalExport::KessalConstructStatusJSON>(
        [&] {
            // The cast gives the template a char* to work with, as a bare nullptr has a type of
            // its own and would not match the callback's result.
            return readEngine(handle, static_cast<char*>(nullptr), [](const Held& held, EngineState& engine) {
                return ownedJson(held, statusJson(engine));
            });
        },
        handle);
}

// Answers 1 or 0 from hatchIntroActive. The sound commands in the status can outlast the intro, so
// they do not tell whether it is still playing.
extern "C" int32_t KessalConstructIntroAnimActive(uint64_t handle) {
    return callExport<KessalExport::KessalConstructIntroAnimActive>(
        [&] {
            return readEngine(handle, int32_t{0},
                              [](const Held&, EngineState& engine) { return hatchIntroActive(engine) ? 1 : 0; });
        },
        handle);
}

// Tells whether the surface game runs, which hosting and the squad actions require. It does not
// depend on the LAN host.
extern "C" int32_t KessalConstructIsRunning(uint64_t handle) {
    return callExport<KessalExport::KessalConstructIsRunning>(
        [&] {
            return readEngine(handle, int32_t{0},
                              [](const Held&, EngineState& engine) { return engine.world.constructRunning ? 1 : 0; });
        },
        handle);
}

extern "C" void KessalConstructSetPlayerOrbDetail(uint64_t handle, int32_t level) {
    callExport<KessalExport::KessalConstructSetPlayerOrbDetail>(
        [&] {
            withEngine(handle, [&](const Held& held, EngineState& engine) {
                // An out-of-range level is refused and the old one kept, unlike player counts,
                // which are clamped. The message spells out the limit, so it must change together
                // with kMaxOrbDetail.
                if (level >= 0 && level <= kMaxOrbDetail) {
                    engine.construct.settings.playerOrbDetail = level;
                } else {
                    setError(held, handle, "orb detail goes from 0 to 3");
                }
            });
        },
        handle, level);
}

extern "C" void KessalConstructSetAutoOrbit(uint64_t handle, int32_t on) {
    callExport<KessalExport::KessalConstructSetAutoOrbit>(
        [&] { withEngine(handle, [&](const Held&, EngineState& engine) { setAutoOrbit(engine, on != 0); }); }, handle,
        on);
}

// The result is a status and not the new state: 0 comes back both when limp is switched on and
// when it is switched off. The state itself is squad_limp in the status JSON.
extern "C" int32_t KessalConstructToggleSquadLimp(uint64_t handle) {
    return callExport<KessalExport::KessalConstructToggleSquadLimp>(
        [&] {
            return squadAction(handle, [](ConstructState& construct) { construct.squadLimp = !construct.squadLimp; });
        },
        handle);
}

extern "C" int32_t KessalConstructSpawnCapsuleSquad(uint64_t handle) {
    // A spawn just raises a counter, which shows up as capsule_squads in the next status.
    return callExport<KessalExport::KessalConstructSpawnCapsuleSquad>(
        [&] { return squadAction(handle, [](ConstructState& construct) { ++construct.capsuleSquads; }); }, handle);
}

extern "C" int32_t KessalConstructSpawnStarterSquad(uint64_t handle) {
    return callExport<KessalExport::KessalConstructSpawnStarterSquad>(
        [&] { return squadAction(handle, [](ConstructState& construct) { ++construct.starterSquads; }); }, handle);
}

extern "C" int32_t KessalConstructSpawnWildCapsule(uint64_t handle) {
    return callExport<KessalExport::KessalConstructSpawnWildCapsule>(
        [&] { return squadAction(handle, [](ConstructState& construct) { ++construct.wildCapsules; }); }, handle);
}

// A refusal travels inside the JSON as ok false with its reason, and the handle's error slot is
// not written. This differs from the squad actions, which return a status and set the error.
extern "C" char* KessalConstructBefriendWild(uint64_t handle) {
    return callExport<KessalExport::KessalConstructBefriendWild>(
        [&] {
            return readEngine(handle, static_cast<char*>(nullptr), [](const Held& held, EngineState& engine) {
                if (!engine.world.constructRunning) {
                    return ownedJson(held, {{"ok", false}, {"error", "construct not running"}});
                }
                // Counts successful calls and leaves wildCapsules as it is, so the two numbers
                // move independently.
                ++engine.construct.befriended;
                return ownedJson(held, {{"ok", true}});
            });
        },
        handle);
}

extern "C" void KessalConstructCyclePlayer(uint64_t handle) {
    callExport<KessalExport::KessalConstructCyclePlayer>(
        [&] {
            withEngine(handle, [](const Held&, EngineState& engine) {
                ConstructState& construct = engine.construct;
                // Wraps after the last player: with 4 players, slot 3 goes to (3 + 1) % 4 = 0.
                // With one player the slot stays 0. No host is needed, since the count starts at
                // 1.
                construct.activeSlot = (construct.activeSlot + 1) % construct.players;
            });
        },
        handle);
}

extern "C" void KessalConstructToggleSplit(uint64_t handle) {
    // toggleSplit is passed as the change itself, so its refusal text ends up in the error slot
    // just as with a set mode.
    callExport<KessalExport::KessalConstructToggleSplit>([&] { changeView(handle, toggleSplit); }, handle);
}

extern "C" void KessalConstructToggleFirstPerson(uint64_t handle) {
    callExport<KessalExport::KessalConstructToggleFirstPerson>([&] { changeView(handle, toggleFirstPerson); }, handle);
}

extern "C" int32_t KessalConstructSetPlayers(uint64_t handle, int32_t players) {
    return callExport<KessalExport::KessalConstructSetPlayers>([&] { return setPlayers(handle, players); }, handle,
                                                               players);
}

// The bind address is always null: the host serves every interface on its own port.
extern "C" int32_t KessalConstructHostStart(uint64_t handle, const char* bindAddress, int32_t players) {
    // The bind address goes to callExport with the other arguments but not to hostStart, so it has
    // no effect on the host.
    return callExport<KessalExport::KessalConstructHostStart>([&] { return hostStart(handle, players); }, handle,
                                                              bindAddress, players);
}

extern "C" void KessalConstructHostStop(uint64_t handle) {
    callExport<KessalExport::KessalConstructHostStop>(
        [&] {
            withEngine(handle, [](const Held&, EngineState& engine) {
                // Stopping without a host is no error. Players and active slot keep their values
                // until the next start sets them.
                engine.construct.hosting = false;
                // Called after hosting is cleared, so the split view is checked against the
                // stopped host.
                leaveSplitIfUnavailable(engine);
            });
        },
        handle);
}
