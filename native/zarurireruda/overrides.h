#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "zarurireruda/state_lock.h"

namespace zarurireruda {

// Behaviour forced by the control export; it stays until changed or reset.
struct ForcedFailure {
    int32_t status = -1;
    std::string error;  // empty: the slot is emptied, so the caller falls back to its own message
};

// A forced reply of an owned-text export; none means the export answers NULL. Shared, so a call's plan holds it
// without copying a text of megabytes.
using ForcedReply = std::shared_ptr<const std::string>;

enum class FrameFault { Normal, Zero, Short };

struct Overrides {
    std::map<std::size_t, ForcedFailure> fail;
    std::map<std::size_t, ForcedReply> reply;
    std::map<std::size_t, int32_t> hangMs;
    FrameFault frame = FrameFault::Normal;
    bool strictGpu = false;
};

Overrides& overrides(const Held&);
// Drops every override; strict GPU mode comes back from env ZZ_STANDIN_STRICT_GPU.
void resetOverrides(const Held&);

}  // namespace zarurireruda
