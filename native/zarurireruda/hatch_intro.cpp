/*
 * Derives the whole intro from one stored start time: starting stamps the current sim time,
 * cancelling clears it, and activity, progress and due commands are worked out from the difference
 * on each call. The queries change nothing, so repeated calls between ticks give the same answer.
 */
#include "zarurireruda/hatch_intro.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "zarurireruda/hatch_cues.h"
#include "zarurireruda/world_session.h"

namespace zarurireruda {
namespace {

// Sim time adds up tick lengths such as 1/60 s; a cue due at 3 s is due after 180 of them.
constexpr double kDueSlack = 1e-9;

std::optional<double> elapsed(const EngineState& engine) {
    if (!engine.construct.introStartedAt) {
        return std::nullopt;
    }
    return engine.simTime - *engine.construct.introStartedAt;
}

}  // namespace

void startHatchIntro(EngineState& engine) {
    engine.introAnimation = 0;
    engine.construct.introStartedAt = engine.simTime;
    engine.viewPreset = kPlayerViewPreset;
    engine.world.viewMode = kWalkViewMode;
    centrePlayer(engine.world);
}

void cancelHatchIntro(EngineState& engine) {
    engine.construct.introStartedAt.reset();
}

bool hatchIntroActive(const EngineState& engine) {
    const auto since = elapsed(engine);
    // The slack ends the intro on the tick whose rounded sum lands just under 6 s.
    return since && *since < kHatchIntroSeconds - kDueSlack;
}

std::optional<double> hatchIntroProgress(const EngineState& engine) {
    if (!hatchIntroActive(engine)) {
        return std::nullopt;
    }
    return std::clamp(*elapsed(engine) / kHatchIntroSeconds, 0.0, 1.0);
}

nlohmann::ordered_json hatchAudioCommands(const EngineState& engine) {
    nlohmann::ordered_json commands = nlohmann::ordered_json::array();
    const auto since = elapsed(engine);
    if (!since) {
        return commands;
    }
    for (const HatchCommand& command : kHatchCommands) {
        // Needs kHatchCommands sorted by atSeconds, since the first command not yet due ends the
        // walk. At 3.2 s commands 1 and 2 are listed; from 5.5 s on all three are, even after the
        // intro has ended.
        if (*since + kDueSlack < command.atSeconds) {
            break;
        }
        nlohmann::ordered_json entry = {
            {"seq", command.seq}, {"action", command.action}, {"cue", command.cue}, {"loop", command.loop}};
        if (command.volume) {
            entry["volume"] = *command.volume;
        }
        commands.push_back(std::move(entry));
    }
    return commands;
}

}  // namespace zarurireruda
