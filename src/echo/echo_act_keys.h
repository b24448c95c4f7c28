#pragma once

#include <cstdint>

// The name an echo trait's key gives its act number (the first field of "act:hue:cue:biome:role"). The stand-in
// engine writes trait keys with it and the app reads and rewrites them with it, so both sides name acts alike; it
// uses the standard library only.
constexpr const char* echoActKeyName(std::int64_t act) {
    switch (act) {
        case 1:
            return "spin_x";
        case 2:
            return "anchor";
        case 3:
            return "pulse";
        default:
            return "emoji";
    }
}
