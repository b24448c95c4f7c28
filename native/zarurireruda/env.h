#pragma once

#include <optional>
#include <string>

namespace zarurireruda {

// The value of an environment switch; none when it is unset or empty.
std::optional<std::string> envText(const char* name);

}  // namespace zarurireruda
