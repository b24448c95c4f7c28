// The exports of the groups that are not simulated yet: each answers its absent reply (NULL, -1, 0 or
// nothing) and sets "not simulated yet" in the global error slot. They still run through callExport, so they
// are counted and logged and the control export can force their failures, replies and hangs.
//
// To simulate a group, write its exports in a file of their own and turn its line below to
// ZZ_SIMULATED_ELSEWHERE.

#include <cstdint>
#include <type_traits>

#include "zarurireruda/arg_refs.h"
#include "zarurireruda/call_entry.h"
#include "zarurireruda/last_error.h"
#include "zarurireruda/standin_api.h"
#include "zarurireruda/state_lock.h"

#define ZZ_GROUP_core ZZ_SIMULATED_ELSEWHERE
#define ZZ_GROUP_scene ZZ_NOT_SIMULATED
#define ZZ_GROUP_world ZZ_NOT_SIMULATED
#define ZZ_GROUP_construct ZZ_NOT_SIMULATED
#define ZZ_GROUP_surface ZZ_NOT_SIMULATED
#define ZZ_GROUP_echo ZZ_NOT_SIMULATED
#define ZZ_GROUP_ai ZZ_NOT_SIMULATED
#define ZZ_GROUP_chat ZZ_NOT_SIMULATED
#define ZZ_GROUP_rag ZZ_NOT_SIMULATED
#define ZZ_GROUP_share ZZ_NOT_SIMULATED
#define ZZ_GROUP_mesh ZZ_NOT_SIMULATED
#define ZZ_GROUP_plex ZZ_NOT_SIMULATED
#define ZZ_GROUP_telemetry ZZ_NOT_SIMULATED

namespace zarurireruda {
namespace {

template <typename R>
R notSimulated() {
    setError(lockState(), kGlobalSlot, "not simulated yet");
    if constexpr (std::is_void_v<R>) {
        return;
    } else if constexpr (std::is_pointer_v<R>) {
        return nullptr;
    } else if constexpr (std::is_same_v<R, int32_t>) {
        return -1;
    } else {
        return R{0};
    }
}

}  // namespace
}  // namespace zarurireruda

#define ZZ_SIMULATED_ELSEWHERE(name, ret, params)
#define ZZ_NOT_SIMULATED(name, ret, params)                        \
    extern "C" ret name params {                                   \
        return zarurireruda::callExportByRefs<KessalExport::name>( \
            &zarurireruda::notSimulated<ret> ZZ_ARG_REFS params);  \
    }
#define KESSAL_EXPORT(group, name, ret, params) ZZ_GROUP_##group(name, ret, params)
#include "engine/kessal_exports.def"
