// The control exports that tests use to drive and observe the library; the application never calls them.

#include <string_view>

#include <nlohmann/json.hpp>

#include "zarurireruda/call_log.h"
#include "zarurireruda/clock.h"
#include "zarurireruda/control.h"
#include "zarurireruda/engines.h"
#include "zarurireruda/owned_strings.h"
#include "zarurireruda/standin_api.h"
#include "zarurireruda/state_lock.h"

using namespace zarurireruda;

namespace {

// At load: start the clock of the call log and apply the file of env ZZ_STANDIN_CONTROL.
struct SetUpAtLoad {
    SetUpAtLoad() {
        msSinceLoad();
        applyControlFile();
    }
};
const SetUpAtLoad kSetUpAtLoad;

// Builds the text under the caller's lock, the same one under which the reply's values were read.
// With the replace handler, bytes that are not valid UTF-8 come out as U+FFFD; the default handler
// would throw, here inside an extern "C" function. The Control owner tag lets KessalAIFreeString
// tell these replies from engine texts.
char* controlReply(const Held& held, const nlohmann::json& reply) {
    return makeOwnedText(held, reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                         TextOwner::Control);
}

}  // namespace

extern "C" int32_t ZzStandinControl(const char* json) {
    // Null is turned into an empty view first, because building a string_view from a null pointer
    // is undefined.
    return applyControl(json == nullptr ? std::string_view() : std::string_view(json));
}

extern "C" char* ZzStandinStats(void) {
    // One lock covers all the reads below, so the counts, keys and warnings describe the same
    // moment.
    const Held held = lockState();
    nlohmann::json keys = nlohmann::json::array();
    for (const std::string& key : heldKeys(held)) {
        keys.push_back(key);
    }
    return controlReply(held, {{"live_owned_strings", liveEngineTexts(held)},
                               {"bad_frees", badFrees(held)},
                               {"gpu_conflicts", gpuConflicts(held)},
                               {"max_gpu_holders", maxGpuHolders(held)},
                               {"running_handles", runningHandles(held)},
                               {"held_keys", keys},
                               {"warnings", warningsJson(held)},
                               {"calls", callCountsJson(held)}});
}

extern "C" char* ZzStandinCallLog(void) {
    const Held held = lockState();
    return controlReply(held, recentCallsJson(held));
}
