#pragma once

#include <cstdint>
#include <string_view>

namespace zarurireruda {

// Applies a control request, a JSON object (see docs/standin-engine.md). All of it or nothing: 0 when applied;
// -1 with the global last error set when the text is not JSON, a key or export is unknown, or a value is malformed.
int32_t applyControl(std::string_view json);

// Applies the file named by env ZZ_STANDIN_CONTROL, if set; problems go to stderr and the global last error.
void applyControlFile();

}  // namespace zarurireruda
