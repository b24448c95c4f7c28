/*
 * Holds one set of overrides, built from the environment on first use and built again on reset.
 */
#include "zarurireruda/overrides.h"

#include "zarurireruda/env.h"

namespace zarurireruda {
namespace {

Overrides fromEnv() {
    Overrides fresh;
    // Only the exact text "1" enables it.
    fresh.strictGpu = envText("ZZ_STANDIN_STRICT_GPU") == "1";
    return fresh;
}

}  // namespace

Overrides& overrides(const Held&) {
    static Overrides& current = *new Overrides(fromEnv());
    return current;
}

void resetOverrides(const Held& held) {
    overrides(held) = fromEnv();
}

}  // namespace zarurireruda
