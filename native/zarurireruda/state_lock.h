#pragma once

#include <mutex>

namespace zarurireruda {

// One mutex guards all of the library's state. Functions that take a `const Held&` expect it to be held.
// The state and its mutex are never destroyed, so a boot worker still inside the library while the process
// exits finds them intact.
using Held = std::unique_lock<std::mutex>;

Held lockState();

}  // namespace zarurireruda
