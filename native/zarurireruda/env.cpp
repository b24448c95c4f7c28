/*
 * Looks up an environment variable and returns a copy, which later environment changes leave
 * intact.
 */
#include "zarurireruda/env.h"

#include <cstdlib>

namespace zarurireruda {

std::optional<std::string> envText(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

}  // namespace zarurireruda
